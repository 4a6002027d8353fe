// Decimal reading: the accepted and refused texts, the same in every locale,
// and (where the standard library has it) the same as std::from_chars.
#include "engine/Decimal.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#if defined(__cpp_lib_to_chars) || (defined(__GLIBCXX__) && defined(_GLIBCXX_HAVE_USELOCALE))
#include <charconv>
#define GF_HAVE_FLOAT_FROM_CHARS 1
#endif

namespace {

struct Case {
    const char* text;
    std::optional<double> asDouble; // nullopt: refused
    std::optional<float> asFloat;
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kInfF = std::numeric_limits<float>::infinity();

// NaN results are checked separately (they compare unequal).
const std::vector<Case>& cases() {
    static const std::vector<Case> table = {
        {"0", 0.0, 0.0f},
        {"12", 12.0, 12.0f},
        {"-3.5", -3.5, -3.5f},
        {".5", 0.5, 0.5f},
        {"-.5", -0.5, -0.5f},
        {"1.", 1.0, 1.0f},
        {"00012", 12.0, 12.0f},
        {"1.5e3", 1500.0, 1500.0f},
        {"2E-3", 2e-3, 2e-3f},
        {"1e+2", 100.0, 100.0f},
        {"0.1", 0.1, 0.1f},
        {"0.9", 0.9, 0.9f},
        {"123456789012345678901234567890", 123456789012345678901234567890.0,
         123456789012345678901234567890.0f},
        {"3.4028235e38", 3.4028235e38, 3.4028235e38f},
        {"1e-40", 1e-40, 1e-40f}, // a float subnormal
        {"0e-999", 0.0, 0.0f},    // zero stays zero, whatever its exponent
        {"inf", kInf, kInfF},
        {"-Infinity", -kInf, -kInfF},
        {"1e39", 1e39, std::nullopt},   // overflows a float only
        {"1e-46", 1e-46, std::nullopt}, // rounds to zero as a float only
        {"1e400", std::nullopt, std::nullopt},
        {"-1e400", std::nullopt, std::nullopt},
        {"1e-400", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {".", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"+1", std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt},
        {"1 ", std::nullopt, std::nullopt},
        {"1,5", std::nullopt, std::nullopt},
        {"1e", std::nullopt, std::nullopt},
        {"1e+", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"1.2.3", std::nullopt, std::nullopt},
        {"infx", std::nullopt, std::nullopt},
        {"in", std::nullopt, std::nullopt},
        {"nan(", std::nullopt, std::nullopt},
        {"nan(a-b)", std::nullopt, std::nullopt},
        {"--1", std::nullopt, std::nullopt},
        {"e5", std::nullopt, std::nullopt},
    };
    return table;
}

void expectTable() {
    for (const Case& c : cases()) {
        EXPECT_EQ(eng::parseDouble(c.text), c.asDouble) << '"' << c.text << '"';
        EXPECT_EQ(eng::parseFloat(c.text), c.asFloat) << '"' << c.text << '"';
    }
    for (const char* text : {"nan", "NaN", "-nan", "nan(0x_1)", "nan()"}) {
        const auto d = eng::parseDouble(text);
        const auto f = eng::parseFloat(text);
        ASSERT_TRUE(d && f) << text;
        EXPECT_TRUE(std::isnan(*d) && std::isnan(*f)) << text;
    }
}

TEST(Decimal, AcceptsAndRefusesTheFromCharsForms) {
    expectTable();
}

// A locale with a decimal comma changes nothing: "1,5" stays refused and
// "1.5" reads as 1.5.
// CTest runs this with a locale of its own making (LOCPATH) and
// GF_REQUIRE_COMMA_LOCALE set, so there it cannot be skipped.
TEST(Decimal, SameInEveryLocale) {
    const std::string before = std::setlocale(LC_ALL, nullptr);
    bool comma = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) && std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
            comma = true;
            expectTable();
        }
    }
    std::setlocale(LC_ALL, before.c_str());
    if (!comma) {
        if (std::getenv("GF_REQUIRE_COMMA_LOCALE")) {
            FAIL() << "no locale with a decimal comma could be set";
        }
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
}

#ifdef GF_HAVE_FLOAT_FROM_CHARS
template <typename T> std::optional<T> fromChars(const std::string& s) {
    T v{};
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) {
        return std::nullopt;
    }
    return v;
}

template <typename T> bool sameOutcome(std::optional<T> a, std::optional<T> b) {
    if (a.has_value() != b.has_value()) {
        return false;
    }
    if (!a) {
        return true;
    }
    return (std::isnan(*a) && std::isnan(*b)) || std::memcmp(&*a, &*b, sizeof(T)) == 0;
}

// Every text built from a small alphabet, up to four characters, plus the
// table: the outcome matches std::from_chars bit for bit.
TEST(Decimal, MatchesFromCharsOnEveryShortText) {
    std::vector<std::string> texts;
    for (const Case& c : cases()) {
        texts.emplace_back(c.text);
    }
    const std::string alphabet = "0159.-+eE";
    std::vector<std::string> layer{""};
    for (int len = 1; len <= 4; ++len) {
        std::vector<std::string> next;
        for (const std::string& prefix : layer) {
            for (const char c : alphabet) {
                next.push_back(prefix + c);
            }
        }
        texts.insert(texts.end(), next.begin(), next.end());
        layer = std::move(next);
    }
    for (const char* extra : {"1e38", "3.4028236e38", "1.17549435e-38", "1.4e-45", "7e-46", "2.5e-324",
                              "4.9e-324", "1.7976931348623157e308", "1.7976931348623159e308",
                              "0.30000000000000004", "9007199254740993", "1.00000005960464477539"}) {
        texts.emplace_back(extra);
    }
    for (const std::string& t : texts) {
        EXPECT_TRUE(sameOutcome(eng::parseDouble(t), fromChars<double>(t))) << '"' << t << '"';
        EXPECT_TRUE(sameOutcome(eng::parseFloat(t), fromChars<float>(t))) << '"' << t << '"';
    }
}
#endif

} // namespace
