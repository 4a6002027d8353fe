// Strict, locale-free reading of decimal numbers.
//
// The accepted text is exactly what std::from_chars accepts in its general
// format and consumes whole: an optional '-', digits with an optional '.'
// and an optional exponent ("12", "-3.5", ".5", "1.", "2e-3"), or "inf",
// "infinity", "nan", "nan(chars)" in any case. No leading '+', no white
// space, no hexadecimal, nothing after the number. The value is the nearest
// one of the type; a number whose value overflows to infinity, or rounds to
// zero though it has a non-zero digit, is refused. The result never depends
// on the process's locale.
#pragma once

#include <optional>
#include <string_view>

namespace eng {

std::optional<double> parseDouble(std::string_view text);
std::optional<float> parseFloat(std::string_view text);

} // namespace eng
