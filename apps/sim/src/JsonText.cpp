#include "sim/JsonText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <engine/Excerpt.h>

namespace sim {
namespace {

void newline(std::ostream& out, int depth) {
    out << '\n';
    for (int i = 0; i < depth; ++i) {
        out << "  ";
    }
}

void writeDouble(std::ostream& out, double d) {
    if (!std::isfinite(d)) {
        out << "null";
        return;
    }
    std::string s = fixedDecimals(d, 6);
    // Trailing zeros go, but one decimal stays so that the value reads as a
    // float.
    while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.') {
        s.pop_back();
    }
    out << (s == "-0.0" ? "0.0" : s);
}

// A short array of scalars stays on one line.
bool isFlat(const Json& array) {
    if (array.size() > 8) {
        return false;
    }
    for (const Json& v : array) {
        if (v.is_structured()) {
            return false;
        }
    }
    return true;
}

void writeScalar(std::ostream& out, const Json& v) {
    switch (v.type()) {
    case Json::value_t::number_float:
        writeDouble(out, v.get<double>());
        break;
    case Json::value_t::string:
        // Text that is not UTF-8 is written with replacement characters, so
        // that the dump stays JSON any reader takes.
        out << v.dump(-1, ' ', false, Json::error_handler_t::replace);
        break;
    default:
        out << v.dump();
        break;
    }
}

// A key that is not UTF-8 (one of a store file's, say) cannot be written as
// it is: with replacement characters two such keys would print alike. Its
// other bytes show as \xNN, a backslash in it as \\, and a blank and "(not
// UTF-8)" follow, so it prints unlike any other key and unlike every store
// key that is text (those have no blanks).
std::string shownKey(std::string_view key) {
    if (eng::isUtf8(key)) {
        return std::string(key);
    }
    std::string out;
    for (std::size_t i = 0; i < key.size();) {
        const std::size_t n = eng::utf8Length(key.substr(i));
        if (n == 0) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(key[i]));
            out += hex;
            ++i;
            continue;
        }
        out += key[i] == '\\' ? std::string_view("\\\\") : key.substr(i, n);
        i += n;
    }
    return out + " (not UTF-8)";
}

} // namespace

std::string fixedDecimals(double value, int decimals) {
    char buf[400];
    const double v = std::isfinite(value) ? value : 0.0;
#if defined(__EMSCRIPTEN__)
    // Emscripten's libc++ has no floating-point to_chars. Its C library's
    // printf gives the same digits: the exact value rounded half to even,
    // and its decimal point is '.' whatever the locale.
    const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return std::string(buf, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof buf) - 1)));
#else
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    return std::string(buf, r.ptr);
#endif
}

void writeJson(std::ostream& out, const Json& value, int depth) {
    if (value.is_object()) {
        ObjectWriter object(out, depth);
        for (const auto& [key, field] : value.items()) {
            object.field(key, field);
        }
        object.close();
    } else if (value.is_array() && !isFlat(value)) {
        ArrayWriter array(out, depth);
        for (const Json& v : value) {
            array.element(v);
        }
        array.close();
    } else if (value.is_array()) {
        out << '[';
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i) {
                out << ", ";
            }
            writeScalar(out, value[i]);
        }
        out << ']';
    } else {
        writeScalar(out, value);
    }
}

ObjectWriter::ObjectWriter(std::ostream& out, int depth) : out_(out), depth_(depth) {
    out_ << '{';
}

std::ostream& ObjectWriter::beginField(std::string_view key) {
    if (!empty_) {
        out_ << ',';
    }
    empty_ = false;
    newline(out_, depth_ + 1);
    writeScalar(out_, Json(shownKey(key)));
    out_ << ": ";
    return out_;
}

void ObjectWriter::field(std::string_view key, const Json& value) {
    writeJson(beginField(key), value, depth_ + 1);
}

void ObjectWriter::rawField(std::string_view key, std::string_view text) {
    beginField(key) << text;
}

void ObjectWriter::close() {
    if (!empty_) {
        newline(out_, depth_);
    }
    out_ << '}';
}

void ArrayWriter::element(const Json& value) {
    out_ << (empty_ ? "[" : ",");
    empty_ = false;
    newline(out_, depth_ + 1);
    writeJson(out_, value, depth_ + 1);
}

void ArrayWriter::close() {
    if (empty_) {
        out_ << "[]";
        return;
    }
    newline(out_, depth_);
    out_ << ']';
}

} // namespace sim
