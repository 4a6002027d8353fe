/*
 * Turns the page's Module.gfOptions into an Options value: each setting crosses from JavaScript as
 * text, then is compared or parsed here. A missing or unusable setting leaves the default from
 * Options.
 */
#include "PageOptions.h"

#include <charconv>
#include <emscripten.h>
#include <optional>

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
    char text[256] = {};
    // The size counts the terminating zero, so longer values are cut to at most 255 bytes.
    gf_page_option(name, text, static_cast<int>(sizeof text));
    return text;
}

// A whole number written in full; nullopt for anything else.
template <typename N> std::optional<N> whole(const std::string& text) {
    N n = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Parsing stops at the first non-digit, so "12px" fails the end check; "-1" or a number too
    // large for N sets error.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return n;
}

} // namespace

Options readOptions() {
    Options o;
    if (const std::string mode = option("mode"); mode == "session") {
        o.mode = mode;
    }
    o.debugLines = option("debug") == "true";
    if (const auto seed = whole<std::uint32_t>(option("seed"))) {
        o.seed = *seed;
    }
    // In megabytes, up to a million; anything else keeps the default.
    if (const auto budget = whole<std::uint64_t>(option("pictureBudget")); budget && *budget <= (1u << 20)) {
        // The limit keeps the shift within 64 bits: 64 becomes 67108864 bytes, and 0 gives a
        // budget of 0.
        o.pictureBudgetBytes = *budget << 20;
    }
    if (const std::string lang = option("lang"); !lang.empty()) {
        o.lang = lang;
    }
    return o;
}

} // namespace page
