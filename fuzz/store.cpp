// The settings-store parser. The strict read accepts exactly what a flush
// writes, so any text it accepts is written back byte for byte. The read
// that keeps what a cut file holds keeps exactly its whole lines before the
// cut: the text is what a flush of those keys writes up to its end line,
// then at most part of one line. Whatever values a flush writes (here made
// from the input too) read back the same, and that text cut anywhere keeps
// the keys of the lines before the cut.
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
using Parsed = SettingsStore::Parsed;
using Values = SettingsStore::Map;

// What a flush of values writes before its end line.
std::string keyLines(const Values& values) {
    std::string text = SettingsStore::serialize(values);
    text.erase(text.rfind('\n', text.size() - 2) + 1);
    return text;
}

const std::string& header() {
    static const std::string text = keyLines({});
    return text;
}

// text cut at `at`: the keys of the whole lines before the cut, and nothing
// of a line the cut goes through.
void checkCut(const Values& values, const std::string& text, std::size_t at) {
    Values kept;
    std::string error;
    const Parsed parsed = SettingsStore::parseUpToCut(text.substr(0, at), kept, error);
    if (at == text.size()) {
        FUZZ_CHECK(parsed == Parsed::Whole && kept == values);
        return;
    }
    if (at == 0) {
        FUZZ_CHECK(parsed == Parsed::Damaged && kept.empty());
        return;
    }
    FUZZ_CHECK(parsed == Parsed::Cut);
    Values expected;
    std::size_t lineEnd = header().size();
    for (const auto& entry : values) {
        lineEnd += keyLines({entry}).size() - header().size();
        if (lineEnd > at) {
            break;
        }
        expected.insert(entry);
    }
    FUZZ_CHECK(kept == expected);
}

void roundTrip(const Values& values, std::size_t cutSeed) {
    const std::string text = SettingsStore::serialize(values);
    Values back;
    std::string error;
    FUZZ_CHECK(SettingsStore::parse(text, back, error));
    FUZZ_CHECK(back == values);
    checkCut(values, text, cutSeed % (text.size() + 1));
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
    const bool accepted = SettingsStore::parse(text, values, error);
    if (accepted) {
        FUZZ_CHECK(SettingsStore::serialize(values) == text);
    } else {
        // Nothing of a refused file is kept, and the reason is short however
        // long the bad text.
        FUZZ_CHECK(values.empty());
        FUZZ_CHECK(!error.empty() && error.size() <= 300);
    }

    Values kept;
    std::string why;
    const Parsed parsed = SettingsStore::parseUpToCut(text, kept, why);
    FUZZ_CHECK((parsed == Parsed::Whole) == accepted);
    if (parsed == Parsed::Whole) {
        FUZZ_CHECK(kept == values);
    } else {
        FUZZ_CHECK(!why.empty() && why.size() <= 300);
    }
    if (parsed == Parsed::Cut) {
        // A cut inside the header keeps nothing; otherwise the text is the
        // kept keys' lines, then no newline.
        const std::string lines = keyLines(kept);
        FUZZ_CHECK(
            (text.size() < header().size() && std::string_view(header()).starts_with(text) && kept.empty()) ||
            (text.starts_with(lines) && text.find('\n', lines.size()) == std::string_view::npos));
    }
    if (parsed == Parsed::Damaged) {
        FUZZ_CHECK(kept.empty());
    }

    std::size_t cutSeed = 0;
    for (std::size_t i = 0; i < size && i < 4; ++i) {
        cutSeed = cutSeed * 256 + data[size - 1 - i];
    }
    roundTrip(valuesFrom(text), cutSeed);
    if (accepted) {
        checkCut(values, std::string(text), cutSeed % (size + 1));
    }
    return 0;
}
