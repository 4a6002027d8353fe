// A small JSON value for state dumps: objects keep their insertion order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace eng {

class Json {
  public:
    using Array = std::vector<Json>;
    using Object = std::vector<std::pair<std::string, Json>>;

    Json() : v_(nullptr) {}
    Json(std::nullptr_t) : v_(nullptr) {}
    Json(bool b) : v_(b) {}
    Json(int i) : v_(static_cast<std::int64_t>(i)) {}
    Json(unsigned i) : v_(static_cast<std::int64_t>(i)) {}
    Json(long i) : v_(static_cast<std::int64_t>(i)) {}
    Json(long long i) : v_(static_cast<std::int64_t>(i)) {}
    Json(unsigned long i) : v_(static_cast<std::int64_t>(i)) {}
    Json(unsigned long long i) : v_(static_cast<std::int64_t>(i)) {}
    Json(float f) : v_(static_cast<double>(f)) {}
    Json(double d) : v_(d) {}
    Json(const char* s) : v_(std::string(s)) {}
    Json(std::string s) : v_(std::move(s)) {}
    Json(std::string_view s) : v_(std::string(s)) {}
    Json(Array a) : v_(std::move(a)) {}
    Json(Object o) : v_(std::move(o)) {}

    // A number written with exactly `decimals` digits after the point.
    static Json fixed(double v, int decimals);
    static Json array() { return Json(Array{}); }
    static Json object() { return Json(Object{}); }

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(v_); }
    bool isObject() const { return std::holds_alternative<Object>(v_); }
    bool isArray() const { return std::holds_alternative<Array>(v_); }

    // Object access: inserts the key when absent (the value becomes an
    // object when it was null).
    Json& operator[](std::string_view key);
    // Array append (the value becomes an array when it was null).
    Json& push(Json v);

    const Object* object_items() const { return std::get_if<Object>(&v_); }
    const Array* array_items() const { return std::get_if<Array>(&v_); }

    // Serialises; floats with up to six significant decimals after the point
    // trimmed ("1.0", "12.35"), indent < 0 means one line.
    std::string dump(int indent = 2) const;

  private:
    void write(std::string& out, int indent, int depth) const;
    struct Raw {
        std::string text;
    };
    explicit Json(Raw r) : v_(std::move(r)) {}
    std::variant<std::nullptr_t, bool, std::int64_t, double, std::string, Array, Object, Raw> v_;
};

} // namespace eng
