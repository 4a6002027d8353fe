#include "engine/Excerpt.h"

#include <cstdio>

namespace eng {

std::string excerpt(std::string_view text, std::size_t keep, char quote) {
    const bool cut = text.size() > keep;
    const std::string_view shown = cut ? text.substr(0, keep) : text;
    std::string out(1, quote);
    for (const char c : shown) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        } else {
            out += c;
        }
    }
    if (cut) {
        out += "...";
    }
    out += quote;
    if (cut) {
        out += " (" + std::to_string(text.size()) + " bytes)";
    }
    return out;
}

} // namespace eng
