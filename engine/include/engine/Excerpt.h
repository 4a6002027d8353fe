// Bad input shown in a message: quoted, cut to a short prefix, and with its
// length when it was cut, so a huge bad value never makes a huge message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

inline constexpr std::size_t kExcerptLength = 40;

// "'abc'" for short text; "'abcdef...' (12345 bytes)" once it is longer than
// keep. Control bytes (also the C1 controls U+0080 to U+009F) and bytes that
// are not part of well-formed UTF-8 show as \xNN, so the message stays one
// readable line in any terminal; well-formed UTF-8 shows as it is, and the
// cut never splits a character.
std::string excerpt(std::string_view text, std::size_t keep = kExcerptLength, char quote = '\'');

// The length of the well-formed UTF-8 sequence at the start of text (1 to 4),
// or 0 when it does not start one (a stray continuation byte, a sequence cut
// short, an overlong form, a surrogate, a code point above U+10FFFF).
// Plain ASCII is a sequence of 1.
std::size_t utf8Length(std::string_view text);
// Every byte of text is part of well-formed UTF-8.
bool isUtf8(std::string_view text);

} // namespace eng
