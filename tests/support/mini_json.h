// A small JSON reader for checking the runner's state dumps in tests.
//
// Values share their arrays and objects, so copies are cheap; a pointer or
// reference into a value lives only as long as that value: keep the parsed
// document in a variable, never look into a temporary one.
#pragma once

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace minijson {

// A recursive-descent reader turns JSON text into a tree of values. One read position moves
// forward through the text: whitespace is skipped before each token, the next character picks the
// kind of value, and arrays and objects call the same step again for their elements. Input that
// doesn't fit throws with the offset reached, so a caller gets a whole tree or an exception. The
// tree is then walked with the indexing operators and the typed getters, which throw on a missing
// key or a wrong kind.
struct Value;
using Array = std::vector<Value>;
// Keys in document order, for checking the order of fields.
using Object = std::vector<std::pair<std::string, Value>>;

// Null is the first alternative, so a default-made value is null. Arrays and objects sit behind
// shared pointers because this type is still incomplete where the variant names them.
struct Value {
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>, std::shared_ptr<Object>>
        v;

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(v); }
    bool isBool() const { return std::holds_alternative<bool>(v); }
    bool isNumber() const { return std::holds_alternative<double>(v); }
    bool isString() const { return std::holds_alternative<std::string>(v); }
    bool isArray() const { return std::holds_alternative<std::shared_ptr<Array>>(v); }
    bool isObject() const { return std::holds_alternative<std::shared_ptr<Object>>(v); }

    // This getter and the four below throw std::bad_variant_access when the value is of another
    // kind; nothing is converted, so num() on the string "1" throws.
    bool b() const { return std::get<bool>(v); }
    double num() const { return std::get<double>(v); }
    const std::string& str() const { return std::get<std::string>(v); }
    const Array& arr() const { return *std::get<std::shared_ptr<Array>>(v); }
    const Object& obj() const { return *std::get<std::shared_ptr<Object>>(v); }

    // Answers false for a value that isn't an object, where the key operator would throw.
    bool has(std::string_view key) const {
        if (!isObject()) {
            return false;
        }
        for (const auto& [k, _] : obj()) {
            if (k == key) {
                return true;
            }
        }
        return false;
    }
    // A linear search in document order; with a duplicate key the first one wins.
    const Value& operator[](std::string_view key) const {
        for (const auto& [k, val] : obj()) {
            if (k == key) {
                return val;
            }
        }
        throw std::out_of_range("no key " + std::string(key));
    }
    const Value& operator[](std::size_t i) const { return arr().at(i); }
};

class Parser {
  public:
    explicit Parser(std::string_view text) : s_(text) {}

    // Only whitespace may follow the one top-level value: "{} x" fails at offset 3, where the x
    // stands.
    Value document() {
        Value v = value();
        skip();
        if (i_ != s_.size()) {
            fail("trailing text");
        }
        return v;
    }

  private:
    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("json: " + what + " at offset " + std::to_string(i_));
    }
    void skip() {
        // The cast matters because isspace is undefined for negative values, which a plain char
        // can hold for bytes above 127.
        while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) {
            ++i_;
        }
    }
    // Skips whitespace even when the character then doesn't match, so a failed try can still move
    // the position, but never past a token.
    bool eat(char c) {
        skip();
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!eat(c)) {
            fail(std::string("expected '") + c + "'");
        }
    }
    std::string string() {
        expect('"');
        std::string out;
        // Stops at the closing quote or at the end of the text; the expect after the loop tells
        // the two apart and fails on an unterminated string.
        while (i_ < s_.size() && s_[i_] != '"') {
            char c = s_[i_++];
            if (c == '\\') {
                if (i_ >= s_.size()) {
                    fail("bad escape");
                }
                const char e = s_[i_++];
                switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'u': {
                    if (i_ + 4 > s_.size()) {
                        fail("bad escape");
                    }
                    const long code = std::strtol(std::string(s_.substr(i_, 4)).c_str(), nullptr, 16);
                    i_ += 4;
                    out += static_cast<char>(code); // ASCII is all the dumps escape
                    break;
                }
                default:
                    // Quote, backslash and slash stand for themselves after a backslash.
                    out += e;
                }
            } else {
                out += c;
            }
        }
        expect('"');
        return out;
    }
    Value value() {
        skip();
        if (i_ >= s_.size()) {
            fail("unexpected end");
        }
        const char c = s_[i_];
        if (c == '{') {
            ++i_;
            auto o = std::make_shared<Object>();
            if (!eat('}')) {
                do {
                    skip();
                    std::string k = string();
                    expect(':');
                    o->emplace_back(std::move(k), value());
                } while (eat(','));
                expect('}');
            }
            return Value{o};
        }
        if (c == '[') {
            ++i_;
            auto a = std::make_shared<Array>();
            // The empty array is settled first, so a comma must be followed by another element:
            // "[1,]" fails at the bracket with "bad value".
            if (!eat(']')) {
                do {
                    a->push_back(value());
                } while (eat(','));
                expect(']');
            }
            return Value{a};
        }
        if (c == '"') {
            return Value{string()};
        }
        for (auto [word, val] : {std::pair{"true", Value{true}}, std::pair{"false", Value{false}},
                                 std::pair{"null", Value{nullptr}}}) {
            if (s_.substr(i_, std::string_view(word).size()) == word) {
                i_ += std::string_view(word).size();
                return val;
            }
        }
        // strtod needs a terminating null, which a string_view doesn't promise, so a bounded piece
        // is copied out.
        const std::string rest(s_.substr(i_, 64));
        char* end = nullptr;
        const double d = std::strtod(rest.c_str(), &end);
        if (end == rest.c_str()) {
            fail("bad value");
        }
        // Moves on by what strtod consumed: for "12.5," that is 4, leaving the position on the
        // comma.
        i_ += static_cast<std::size_t>(end - rest.c_str());
        return Value{d};
    }

    // A view, not a copy: the text must outlive the parser. The values it returns own their
    // strings.
    std::string_view s_;
    std::size_t i_ = 0;
};

inline Value parse(std::string_view text) {
    return Parser(text).document();
}

} // namespace minijson
