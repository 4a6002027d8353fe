/*
 * Builds a tree of JSON values and writes it out as text. A null value becomes an object or an
 * array when it is first indexed or pushed to, so nested data needs no setup. dump starts write at
 * depth 0, and write recurses through the containers, passing the indent along. A negative indent
 * puts everything on one line.
 */
#include "engine/Json.h"

#include <cmath>
#include <cstdio>

namespace eng {

// The digits are stored as raw text, so trailing zeros survive: 1.5 with two decimals is written
// as 1.50. NaN and infinity become zero.
Json Json::fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::isfinite(v) ? v : 0.0);
    return Json(Raw{buf});
}

// Finds the key by linear search and appends a null member if it is absent, so members keep their
// insertion order. A value that is neither null nor an object makes std::get throw.
Json& Json::operator[](std::string_view key) {
    if (isNull()) {
        v_ = Object{};
    }
    auto& obj = std::get<Object>(v_);
    for (auto& [k, val] : obj) {
        if (k == key) {
            return val;
        }
    }
    obj.emplace_back(std::string(key), Json());
    return obj.back().second;
}

// Throws through std::get when the value is neither null nor an array.
Json& Json::push(Json v) {
    if (isNull()) {
        v_ = Array{};
    }
    auto& arr = std::get<Array>(v_);
    arr.push_back(std::move(v));
    return arr.back();
}

std::string Json::dump(int indent) const {
    std::string out;
    write(out, indent, 0);
    return out;
}

namespace {

void writeString(std::string& out, const std::string& s) {
    out += '"';
    // Read as unsigned so that bytes from 0x80 up stay above the control range and UTF-8 text
    // passes through unchanged. A signed char would make them negative and send them to the escape
    // branch.
    for (unsigned char ch : s) {
        switch (ch) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (ch < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", ch);
                out += buf;
            } else {
                out += static_cast<char>(ch);
            }
        }
    }
    out += '"';
}

void writeDouble(std::string& out, double d) {
    // JSON has no form for NaN or infinity.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    char buf[64];
    // Six decimals are the limit: 0.5 prints as "0.500000" and is trimmed to "0.5", 2 ends as
    // "2.0", and 0.0000001 becomes "0.0".
    std::snprintf(buf, sizeof buf, "%.6f", d);
    std::string s = buf;
    // Trim trailing zeros but keep one decimal so the value reads as a float.
    while (s.size() > 1 && s.back() == '0' && s[s.size() - 2] != '.') {
        s.pop_back();
    }
    // A tiny negative such as -0.0000001 rounds to "-0.000000" and is trimmed to "-0.0"; the sign
    // is dropped.
    if (s == "-0.0") {
        s = "0.0";
    }
    out += s;
}

void newline(std::string& out, int indent, int depth) {
    // Only a negative indent suppresses the break; an indent of 0 still starts a new line, without
    // leading spaces.
    if (indent < 0) {
        return;
    }
    out += '\n';
    out.append(static_cast<std::size_t>(indent * depth), ' ');
}

} // namespace

void Json::write(std::string& out, int indent, int depth) const {
    struct Visitor {
        std::string& out;
        int indent;
        int depth;
        void operator()(std::nullptr_t) const { out += "null"; }
        void operator()(bool b) const { out += b ? "true" : "false"; }
        void operator()(std::int64_t i) const { out += std::to_string(i); }
        void operator()(double d) const { writeDouble(out, d); }
        void operator()(const std::string& s) const { writeString(out, s); }
        // Written without quotes or escapes, so the text must already be valid JSON.
        void operator()(const Raw& r) const { out += r.text; }
        void operator()(const Array& a) const {
            if (a.empty()) {
                out += "[]";
                return;
            }
            // Short arrays of scalars stay on one line ([x, y], boxes).
            bool flat = a.size() <= 8;
            // One nested container is enough to break the lines: [[1, 2], [3, 4]] puts each pair
            // on its own line when indented, while each pair stays flat.
            for (const Json& v : a) {
                flat = flat && !v.isArray() && !v.isObject();
            }
            out += '[';
            for (std::size_t i = 0; i < a.size(); ++i) {
                if (i) {
                    // The space is left out when a line break follows, which avoids trailing
                    // blanks.
                    out += flat || indent < 0 ? ", " : ",";
                }
                if (!flat) {
                    newline(out, indent, depth + 1);
                }
                a[i].write(out, flat ? -1 : indent, depth + 1);
            }
            if (!flat) {
                newline(out, indent, depth);
            }
            out += ']';
        }
        void operator()(const Object& o) const {
            if (o.empty()) {
                out += "{}";
                return;
            }
            out += '{';
            for (std::size_t i = 0; i < o.size(); ++i) {
                if (i) {
                    out += indent < 0 ? ", " : ",";
                }
                newline(out, indent, depth + 1);
                writeString(out, o[i].first);
                out += ": ";
                o[i].second.write(out, indent, depth + 1);
            }
            // The closing brace goes back to the depth of the object itself, one level less than
            // its members.
            newline(out, indent, depth);
            out += '}';
        }
    };
    std::visit(Visitor{out, indent, depth}, v_);
}

} // namespace eng
