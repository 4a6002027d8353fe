// The settings-store parser. It accepts exactly what a flush writes, so any
// text it accepts is written back byte for byte; and whatever values a flush
// writes (here made from the input too) read back the same.
#include "check.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <engine/Settings.h>
#include <map>
#include <string>
#include <string_view>

namespace {

using eng::SettingsStore;
using Values = std::map<std::string, SettingsStore::Value, std::less<>>;

void roundTrip(const Values& values) {
    const std::string text = SettingsStore::serialize(values);
    Values back;
    std::string error;
    FUZZ_CHECK(SettingsStore::parse(text, back, error));
    FUZZ_CHECK(back == values);
}

// Values made from the input bytes: a key of 1 to 16 bytes that the store
// accepts (no blanks or control characters, anything else allowed), then an
// int or a bool.
Values valuesFrom(std::string_view bytes) {
    Values values;
    while (bytes.size() >= 3) {
        const std::size_t keyLength = 1 + static_cast<unsigned char>(bytes[0]) % 16;
        bytes.remove_prefix(1);
        std::string key;
        for (std::size_t i = 0; i < keyLength && !bytes.empty(); ++i) {
            const auto c = static_cast<unsigned char>(bytes.front());
            bytes.remove_prefix(1);
            key += c <= 0x20 || c == 0x7f ? static_cast<char>('a' + c % 26) : static_cast<char>(c);
        }
        if (bytes.size() < 5) {
            break;
        }
        std::int32_t number = 0;
        std::memcpy(&number, bytes.data() + 1, sizeof number);
        const bool isInt = (bytes.front() & 1) != 0;
        bytes.remove_prefix(5);
        if (isInt) {
            values[key] = static_cast<int>(number);
        } else {
            values[key] = (number & 1) != 0;
        }
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Values values;
    std::string error;
    if (SettingsStore::parse(text, values, error)) {
        FUZZ_CHECK(SettingsStore::serialize(values) == text);
        roundTrip(values);
    } else {
        // Nothing of a refused file is kept, and the reason is short however
        // long the bad text.
        FUZZ_CHECK(values.empty());
        FUZZ_CHECK(!error.empty() && error.size() <= 300);
    }
    roundTrip(valuesFrom(text));
    return 0;
}
