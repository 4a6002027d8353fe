// Labels over placeholder pictures: where they go and what they look like.
//
// What a player taps or wears carries an upright label, drawn over the
// finished frame. These are the rules every renderer shares: which label
// goes where without overlapping another, how a label's text breaks into
// lines, and the plate it sits on. A renderer supplies only the text itself
// (the letters' widths and their pixels, from its own text facility).
//
// Label geometry is in output pixels, origin top left, y down: a Rect's
// origin is then its top left corner.
#pragma once

#include "engine/Geometry.h"
#include "engine/Image.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LabelRole {
    Control,   // a button or tool: the label in the middle of its picture
    Title,     // a text picture: like Control, in letters half as large again
    Thumbnail, // an item thumbnail: the label at the foot of its picture
    Worn,      // a worn item: the label once, near its picture, off other labels
};

struct LabelSpot {
    Rect box;            // the picture, in output pixels
    float width, height; // the label's size in pixels
    LabelRole role;
};

// Where each label's top left corner goes (in the order given, which is the
// drawing order); nullopt where it has no room or nothing to show. The
// labels of what a player taps come first, topmost first, each at its
// picture (moved inward where the screen's edge cuts it, while its middle
// stays on what is shown of the picture); then each worn item's label once,
// at the first place near its picture where it collides with no other label,
// no tapped picture and no other worn picture, and does not crowd: no
// square of 100 pixels ever holds more than five worn labels. Worn items
// piled on a face show what they are by shape and colour; a label goes only
// to a free place beside its picture (what finds none is left out).
std::vector<std::optional<Vec2>> placeLabels(const std::vector<LabelSpot>& spots, const Rect& screen);

namespace labels {

// The colour of a label's letters.
inline constexpr Color4B kInk{255, 255, 255, 255};

// A label's lines: no wider than maxWidth pixels, broken after '_', '-' or a
// space where it can, and inside a word only when a word alone is too wide
// (then *cut is set; never inside a UTF-8 character). width measures a
// piece of text in the renderer's letters.
std::vector<std::string> wrap(std::string_view text, int maxWidth,
                              const std::function<int(const std::string&)>& width, bool* cut = nullptr);

// The plate under the letters: white text on a dark, see-through rounded
// plate is readable on any colour. The plate is the letters' size plus
// padding(points) on the left and right and half of it above and below;
// the letters go at (padding, padding / 2).
int padding(int points);
Image plate(int inkWidth, int inkHeight, int points);

} // namespace labels
} // namespace eng
