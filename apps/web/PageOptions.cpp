/*
 * Copies the page's JavaScript settings into Options, each fetched by name as text. A missing or
 * unusable value leaves the default in place.
 */
#include "PageOptions.h"

#include <charconv>
#include <emscripten.h>

namespace page {
namespace {

// clang-format off
EM_JS(void, gf_page_option, (const char* name, char* out, int size), {
    const options = Module.gfOptions || {};
    const value = options[UTF8ToString(name)];
    stringToUTF8(value === undefined || value === null ? "" : String(value), out, size);
});
// clang-format on

std::string option(const char* name) {
    // A longer value is cut to fit, terminator included.
    char text[256] = {};
    gf_page_option(name, text, static_cast<int>(sizeof text));
    return text;
}

} // namespace

Options readOptions() {
    Options o;
    if (const std::string mode = option("mode"); mode == "session") {
        o.mode = mode;
    }
    o.debugLines = option("debug") == "true";
    const std::string seed = option("seed");
    std::uint32_t n = 0;
    const auto [end, error] = std::from_chars(seed.data(), seed.data() + seed.size(), n);
    // The whole text must be a number in range: "12" is taken, while "12x", "-1" and 4294967296
    // keep the default seed.
    if (error == std::errc() && end == seed.data() + seed.size() && !seed.empty()) {
        o.seed = n;
    }
    if (const std::string lang = option("lang"); !lang.empty()) {
        o.lang = lang;
    }
    return o;
}

} // namespace page
