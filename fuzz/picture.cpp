// The picture check that decides whether a file is handed to a decoder: on
// any bytes it refuses with a short reason, or accepts a PNG within the
// limits whose header gave its size; it never reads outside the bytes.
#include "check.h"

#include <cstddef>
#include <cstdint>
#include <engine/Texture.h>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace eng::assets;
    const PictureFile f = inspectPicture(std::span<const std::uint8_t>(data, size));
    FUZZ_CHECK(f.bytes == size);
    FUZZ_CHECK(f.refusal.size() < 120);
    if (f.refusal.empty()) {
        FUZZ_CHECK(f.size.has_value());
        FUZZ_CHECK(f.size->width >= 1 && f.size->height >= 1);
        FUZZ_CHECK(f.size->width <= kMaxPictureSide && f.size->height <= kMaxPictureSide);
        FUZZ_CHECK(static_cast<std::uint64_t>(f.size->width) * static_cast<std::uint64_t>(f.size->height) <=
                   kMaxPicturePixels);
        FUZZ_CHECK(size <= kMaxPictureFileBytes);
    }
    return 0;
}
