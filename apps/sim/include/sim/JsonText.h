// The text layout of the runner's dumps, for JSON values: two spaces of
// indent a level, one field a line, short arrays of scalars on one line
// ("[0.5, 1.0]", boxes), numbers with up to six decimals and at least one
// ("1.0", "12.35"), text escaped as JSON. The dump's readers rely on this
// layout to the byte, so it is written here rather than by the library's own
// serializer (which writes the shortest round-trip digits of a number).
#pragma once

#include <core/StateJson.h>
#include <ostream>
#include <string>
#include <string_view>

namespace sim {

using Json = game::Json;

// Writes value as it appears at the given depth of nesting (its closing
// bracket is indented by depth levels).
void writeJson(std::ostream& out, const Json& value, int depth = 0);

// A number with exactly `decimals` digits after the point ("12.350"); a value
// that is not finite is written as 0. Never depends on the process's locale.
std::string fixedDecimals(double value, int decimals);

// Writes one JSON object field by field, so that a large field can be
// streamed instead of built as a value first.
class ObjectWriter {
  public:
    // Writes the opening brace; the object is at the given depth.
    ObjectWriter(std::ostream& out, int depth);
    ObjectWriter(const ObjectWriter&) = delete;
    ObjectWriter& operator=(const ObjectWriter&) = delete;

    void field(std::string_view key, const Json& value);
    // A field whose value is already JSON text (a number with fixed decimals).
    void rawField(std::string_view key, std::string_view text);
    // Starts a field and returns the stream for its value, which the caller
    // writes at depth() + 1.
    std::ostream& beginField(std::string_view key);
    // Writes the closing brace.
    void close();

    int depth() const { return depth_; }

  private:
    std::ostream& out_;
    int depth_;
    bool empty_ = true;
};

// Writes one JSON array element by element; the elements are objects or
// arrays (the layout with one element a line).
class ArrayWriter {
  public:
    ArrayWriter(std::ostream& out, int depth) : out_(out), depth_(depth) {}
    ArrayWriter(const ArrayWriter&) = delete;
    ArrayWriter& operator=(const ArrayWriter&) = delete;

    void element(const Json& value);
    // Writes the brackets of an empty array, or the closing one.
    void close();

  private:
    std::ostream& out_;
    int depth_;
    bool empty_ = true;
};

} // namespace sim
