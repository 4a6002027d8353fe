// Bad input quoted in messages: short, one line, and never raw bytes that a
// terminal would take for broken text or for commands.
#include <engine/Excerpt.h>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Excerpt, EscapesControlsAndBytesThatAreNotUtf8) {
    struct Case {
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", "'plain'"},
        {"tab\there", "'tab\\x09here'"},
        {"\x1b[2J", "'\\x1b[2J'"},
        {"del\x7f", "'del\\x7f'"},
        // Well-formed UTF-8 stays as it is: two, three and four bytes.
        {"gr\xc3\xbc\xc3\x9f", "'gr\xc3\xbc\xc3\x9f'"},
        {"\xe2\x82\xac 5", "'\xe2\x82\xac 5'"},
        {"\xf0\x9f\x90\x92", "'\xf0\x9f\x90\x92'"},
        // Bytes that do not form UTF-8 are escaped one by one.
        {"\xff\xfe", "'\\xff\\xfe'"},
        {"a\x80z", "'a\\x80z'"},      // a continuation byte alone
        {"\xc3", "'\\xc3'"},          // a sequence cut short at the end
        {"\xc3z", "'\\xc3z'"},        // ... and in the middle
        {"\xc0\xaf", "'\\xc0\\xaf'"}, // an overlong '/'
        {"\xe0\x80\xaf", "'\\xe0\\x80\\xaf'"},
        {"\xed\xa0\x80", "'\\xed\\xa0\\x80'"},          // a surrogate
        {"\xf4\x90\x80\x80", "'\\xf4\\x90\\x80\\x80'"}, // above U+10FFFF
        // The C1 controls are controls too (U+009B starts a terminal command).
        {"\xc2\x9b"
         "2J",
         "'\\xc2\\x9b2J'"},
        {"\xc2\xa0", "'\xc2\xa0'"}, // a no-break space is text
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::excerpt(c.text), c.shown) << c.shown;
    }
}

TEST(Excerpt, LongTextIsCutBeforeACharacterNotInsideIt) {
    EXPECT_EQ(eng::excerpt(std::string(50, 'x'), 4), "'xxxx...' (50 bytes)");
    // "\xc3\xa9" (e acute) would straddle the cut at 4 bytes: it is left out whole.
    EXPECT_EQ(eng::excerpt("abc\xc3\xa9"
                           "defgh",
                           4),
              "'abc...' (10 bytes)");
    EXPECT_EQ(eng::excerpt("ab\xc3\xa9"
                           "defgh",
                           4),
              "'ab\xc3\xa9...' (9 bytes)");
    // A byte that is not UTF-8 at the cut is escaped, as anywhere else.
    EXPECT_EQ(eng::excerpt("abc\xff"
                           "defgh",
                           4),
              "'abc\\xff...' (9 bytes)");
}

TEST(Excerpt, TellsWellFormedUtf8) {
    struct Case {
        const char* text;
        bool utf8;
    };
    const Case cases[] = {
        {"", true},
        {"plain", true},
        {"caf\xc3\xa9", true},
        {"\xf0\x9f\x98\x80", true},
        {"caf\xe9", false},
        {"\xc3", false},
        {"\xc0\xaf", false},
        {"\xed\xa0\x80", false},
        {"\x80", false},
        {"\xf4\x90\x80\x80", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::isUtf8(c.text), c.utf8) << eng::excerpt(c.text);
    }
}

} // namespace
