/*
 * Reads a float or double from text under one strict grammar, whatever the process locale. The
 * text is first classified by hand, and only a finite number that matches to its last character
 * goes on to the C library's conversion. Infinities and NaNs are built directly from
 * numeric_limits, and text that does not fit gives nullopt. A finite number too large or too small
 * for the target type is refused too, instead of coming back as infinity or zero.
 */
#include "engine/Decimal.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>

#if !defined(__ANDROID__)
#include <clocale>
#if defined(__APPLE__)
#include <xlocale.h>
#endif
#endif

namespace eng {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Folds ASCII letters only, so the result does not depend on a locale.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

enum class Kind { Bad, Finite, Infinite, NotANumber };

struct Shape {
    Kind kind = Kind::Bad;
    bool negative = false;
    // Looks at the digits before the exponent only, so parse can tell a real zero ("0e5") from an
    // underflow ("1e-999").
    bool nonZeroDigit = false;
};

// "nan" or "nan(" [A-Za-z0-9_]* ")".
bool isNanText(std::string_view s) {
    if (s.size() < 3 || !equalsNoCase(s.substr(0, 3), "nan")) {
        return false;
    }
    s.remove_prefix(3);
    if (s.empty()) {
        return true;
    }
    if (s.front() != '(' || s.back() != ')') {
        return false;
    }
    // A lone "(" has already failed the back() test, so the size is at least 2 and the subtraction
    // cannot wrap. "nan()" leaves nothing to check and passes.
    for (const char c : s.substr(1, s.size() - 2)) {
        if (!isDigit(c) && !(lower(c) >= 'a' && lower(c) <= 'z') && c != '_') {
            return false;
        }
    }
    return true;
}

// The kind stays Bad until a whole form has matched. Leading spaces, a '+' sign, hex digits and
// trailing text are refused because no step consumes them.
Shape shapeOf(std::string_view s) {
    Shape shape;
    if (!s.empty() && s.front() == '-') {
        shape.negative = true;
        s.remove_prefix(1);
    }
    if (equalsNoCase(s, "inf") || equalsNoCase(s, "infinity")) {
        shape.kind = Kind::Infinite;
        return shape;
    }
    if (isNanText(s)) {
        shape.kind = Kind::NotANumber;
        return shape;
    }
    std::size_t i = 0;
    std::size_t digits = 0;
    const auto takeDigits = [&] {
        while (i < s.size() && isDigit(s[i])) {
            shape.nonZeroDigit = shape.nonZeroDigit || s[i] != '0';
            ++i;
            ++digits;
        }
    };
    takeDigits();
    if (i < s.size() && s[i] == '.') {
        ++i;
        takeDigits();
    }
    // Both runs add to one count, so "5." and ".5" pass while "." alone does not.
    if (digits == 0) {
        return shape;
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            ++i;
        }
        const std::size_t expStart = i;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
        }
        // "1e" and "1e+" are refused here; strtod alone would read the 1 and stop before the 'e'.
        if (i == expStart) {
            return shape;
        }
    }
    if (i == s.size()) {
        shape.kind = Kind::Finite;
    }
    return shape;
}

#if !defined(__ANDROID__)
// The "C" locale, made once and never freed: its decimal point is always '.'.
locale_t cLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}
#endif

template <typename T> T convert(const std::string& text) {
#if defined(__ANDROID__)
    // Bionic's numeric conversions ignore the locale: '.' is the point.
    if constexpr (std::is_same_v<T, float>) {
        return std::strtof(text.c_str(), nullptr);
    } else {
        return std::strtod(text.c_str(), nullptr);
    }
#else
    if constexpr (std::is_same_v<T, float>) {
        return strtof_l(text.c_str(), nullptr, cLocale());
    } else {
        return strtod_l(text.c_str(), nullptr, cLocale());
    }
#endif
}

template <typename T> std::optional<T> parse(std::string_view text) {
    const Shape shape = shapeOf(text);
    switch (shape.kind) {
    case Kind::Bad:
        return std::nullopt;
    case Kind::Infinite:
        return shape.negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    case Kind::NotANumber:
        return shape.negative ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
    case Kind::Finite:
        break;
    }
    // The copy supplies the terminating null that a string_view need not have.
    const T v = convert<T>(std::string(text));
    // "1e39" overflows a float and is refused, yet parses as a double. "-0.0" has no non-zero
    // digit, so it comes back as negative zero.
    if (std::isinf(v) || (v == T(0) && shape.nonZeroDigit)) {
        return std::nullopt;
    }
    return v;
}

} // namespace

std::optional<double> parseDouble(std::string_view text) {
    return parse<double>(text);
}

std::optional<float> parseFloat(std::string_view text) {
    return parse<float>(text);
}

} // namespace eng
