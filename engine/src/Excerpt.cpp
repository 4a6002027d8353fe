#include "engine/Excerpt.h"

#include <cstdio>

namespace eng {
namespace {

void appendHex(std::string& out, unsigned char u) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", u);
    out += hex;
}

} // namespace

std::size_t utf8Length(std::string_view s) {
    if (s.empty()) {
        return 0;
    }
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char b = at(0);
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xbf; // the range of the second byte
    if (b < 0x80) {
        return 1;
    } else if (b >= 0xc2 && b <= 0xdf) {
        n = 2;
    } else if (b >= 0xe0 && b <= 0xef) {
        n = 3;
        lo = b == 0xe0 ? 0xa0 : 0x80;
        hi = b == 0xed ? 0x9f : 0xbf;
    } else if (b >= 0xf0 && b <= 0xf4) {
        n = 4;
        lo = b == 0xf0 ? 0x90 : 0x80;
        hi = b == 0xf4 ? 0x8f : 0xbf;
    } else {
        return 0;
    }
    if (s.size() < n || at(1) < lo || at(1) > hi) {
        return 0;
    }
    for (std::size_t i = 2; i < n; ++i) {
        if (at(i) < 0x80 || at(i) > 0xbf) {
            return 0;
        }
    }
    return n;
}

bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8Length(text.substr(i));
        if (n == 0) {
            return false;
        }
        i += n;
    }
    return true;
}

std::string excerpt(std::string_view text, std::size_t keep, char quote) {
    const bool cut = text.size() > keep;
    const std::string_view shown = cut ? text.substr(0, keep) : text;
    std::string out(1, quote);
    std::size_t i = 0;
    while (i < shown.size()) {
        const auto u = static_cast<unsigned char>(shown[i]);
        if (u >= 0x20 && u < 0x7f) {
            out += shown[i++];
            continue;
        }
        // A character is shown whole or not at all: the cut never splits one
        // into bytes that would read as broken text.
        const std::size_t n = u >= 0x80 ? utf8Length(text.substr(i)) : 0;
        if (n > 0 && i + n > shown.size()) {
            break;
        }
        // The C1 controls (U+0080 to U+009F, "\xc2\x80" to "\xc2\x9f") steer a
        // terminal as the C0 ones do.
        const bool c1 = n == 2 && u == 0xc2 && static_cast<unsigned char>(shown[i + 1]) <= 0x9f;
        if (n > 0 && !c1) {
            out.append(shown.substr(i, n));
            i += n;
            continue;
        }
        // A control byte, or a byte that is not part of well-formed UTF-8.
        for (const std::size_t end = i + (n > 0 ? n : 1); i < end; ++i) {
            appendHex(out, static_cast<unsigned char>(shown[i]));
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
