// The dump's text layout: what readers of the dumps rely on to the byte.
#include "sim/JsonText.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>

namespace {

using sim::Json;

// Every expectation on writeJson goes through here. Depth is the nesting level the value is
// written at; 0 is the outermost.
std::string text(const Json& v, int depth = 0) {
    std::ostringstream out;
    sim::writeJson(out, v, depth);
    return out.str();
}

TEST(JsonText, NumbersHaveUpToSixDecimalsAndAtLeastOne) {
    struct Case {
        // The literal's C++ type sets the kind of number stored, and that picks the format: 1.0
        // gives "1.0", while the int 0 gives "0".
        Json value;
        const char* text;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The value is rounded to six decimals, then trailing zeros are dropped until one decimal is
    // left: 2.0000004 becomes 2.000000, then "2.0". A negative number that rounds to zero loses
    // its sign too. JSON has no NaN or infinity, so both become null.
    const Case cases[] = {
        {1.0, "1.0"},
        {12.35, "12.35"},
        {0.9f, "0.9"}, // a float widened to double: its noise is past the sixth decimal
        {374.239828, "374.239828"},
        {1234567.0, "1234567.0"},
        {2.0000004, "2.0"},
        {0.0078125, "0.007812"}, // an exact tie rounds to even, as printf does
        {-3.25, "-3.25"},
        {-0.0, "0.0"},
        {-0.0000001, "0.0"},
        {nan, "null"},
        {inf, "null"},
        {0, "0"},
        {-7, "-7"},
        {255u, "255"},
        {true, "true"},
        {nullptr, "null"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(c.value), c.text) << c.text;
    }
}

TEST(JsonText, FixedDecimals) {
    // Unlike writeJson, this keeps the trailing zeros, so the width after the point is constant.
    EXPECT_EQ(sim::fixedDecimals(12.35, 3), "12.350");
    // 26908 / 60 is 448.4666..., so the third decimal is rounded up, not cut.
    EXPECT_EQ(sim::fixedDecimals(26908 / 60.0, 3), "448.467");
    EXPECT_EQ(sim::fixedDecimals(0.0, 3), "0.000");
    // Here NaN becomes a zero, where writeJson gives null.
    EXPECT_EQ(sim::fixedDecimals(std::numeric_limits<double>::quiet_NaN(), 3), "0.000");
}

TEST(JsonText, TextIsEscapedAndAlwaysValidJson) {
    EXPECT_EQ(text("a\"b\\c\nd\te\x01"), R"("a\"b\\c\nd\te\u0001")");
    EXPECT_EQ(text("Dressup Necklace 7_Use.png"), R"("Dressup Necklace 7_Use.png")");
    // A byte that is not UTF-8 becomes the replacement character.
    EXPECT_EQ(text("x\xff"), "\"x\xef\xbf\xbd\"");
}

TEST(JsonText, LayoutOfObjectsAndArrays) {
    Json v = Json::object();
    // Keys come out in the order they were added, not sorted: "name" stays ahead of "anchor".
    v["name"] = "a";
    v["anchor"] = Json::array({0.5f, 1.0f});
    v["empty_list"] = Json::array();
    v["empty_object"] = Json::object();
    // Nine numbers go one to a line, while the two of "anchor" share one.
    v["nine"] = Json::array({1, 2, 3, 4, 5, 6, 7, 8, 9});
    // One element is enough to break the line when it is a filled object.
    v["nested"] = Json::array({Json::object({{"k", 1}})});
    EXPECT_EQ(text(v), "{\n"
                       "  \"name\": \"a\",\n"
                       "  \"anchor\": [0.5, 1.0],\n"
                       "  \"empty_list\": [],\n"
                       "  \"empty_object\": {},\n"
                       "  \"nine\": [\n"
                       "    1,\n"
                       "    2,\n"
                       "    3,\n"
                       "    4,\n"
                       "    5,\n"
                       "    6,\n"
                       "    7,\n"
                       "    8,\n"
                       "    9\n"
                       "  ],\n"
                       "  \"nested\": [\n"
                       "    {\n"
                       "      \"k\": 1\n"
                       "    }\n"
                       "  ]\n"
                       "}");
}

// Writing field by field gives the text of the whole value.
TEST(JsonText, StreamedObjectMatchesTheWholeValue) {
    Json whole = Json::object();
    whole["first"] = 1;
    whole["list"] = Json::array({Json::object({{"a", 0.5}}), Json::object({{"b", "x"}})});
    // An array whose only element is an empty object is an edge case both ways of writing must lay
    // out alike.
    whole["none"] = Json::array({Json::object()});
    const std::string expected = text(whole);

    std::ostringstream out;
    sim::ObjectWriter object(out, 0);
    // rawField takes text that is already JSON: "1" comes out as the number 1, without quotes.
    object.rawField("first", "1");
    // The nested writer shares the object's stream and sits one level deeper, here 1, which sets
    // its indent. It has to be closed before the object's next field begins, or the two would mix
    // their output.
    sim::ArrayWriter list(object.beginField("list"), object.depth() + 1);
    list.element(Json::object({{"a", 0.5}}));
    list.element(Json::object({{"b", "x"}}));
    list.close();
    sim::ArrayWriter none(object.beginField("none"), object.depth() + 1);
    none.element(Json::object());
    none.close();
    object.close();
    // Compared only after close(), which writes the final brace.
    EXPECT_EQ(out.str(), expected);

    std::ostringstream empty;
    // With no element written, close() gives "[]" without a line break, even at depth 1, as
    // writeJson does for "empty_list".
    sim::ArrayWriter nothing(empty, 1);
    nothing.close();
    EXPECT_EQ(empty.str(), "[]");
}

// Keys that are not UTF-8 (a store file may hold any bytes) print unlike each
// other and unlike every key that is text; values keep replacement characters.
TEST(JsonText, KeysThatAreNotUtf8PrintApart) {
    Json store = Json::object();
    for (const char* key : {"a\xff", "a\xfe", "a\\xff", "a\xef\xbf\xbd", "a\\\xff", "caf\xc3\xa9"}) {
        store[key] = true;
    }
    store["value"] = "b\xff";
    // In the order they were added: a key that is text prints as it is.
    EXPECT_EQ(text(store), R"json({
  "a\\xff (not UTF-8)": true,
  "a\\xfe (not UTF-8)": true,
  "a\\xff": true,
  "a�": true,
  "a\\\\\\xff (not UTF-8)": true,
  "café": true,
  "value": "b�"
})json");
}

} // namespace
