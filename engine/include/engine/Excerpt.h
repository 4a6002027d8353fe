// Bad input shown in a message: quoted, cut to a short prefix, and with its
// length when it was cut, so a huge bad value never makes a huge message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

inline constexpr std::size_t kExcerptLength = 40;

// "'abc'" for short text; "'abcdef...' (12345 bytes)" once it is longer than
// keep. Control bytes show as \xNN so the message stays one readable line.
std::string excerpt(std::string_view text, std::size_t keep = kExcerptLength, char quote = '\'');

} // namespace eng
