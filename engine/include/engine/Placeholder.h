// Placeholder pictures: the pixels of a picture that has no file, made from
// its manifest entry (assets' "pictures.tsv": size, colour, kind, caption).
//
// A placeholder is shaped by its kind so that a screen can be told without
// reading: characters as figures with a head and eyes, buttons bright and
// glossy, thumbnails as cards with a swatch, worn items as ovals or rings at
// their place. Placeholders carry no text: the labels are drawn upright over
// the frame (engine/Labels.h), so a mirrored sprite does not mirror its
// label. Every renderer shows the same pixels, since the core paints them.
#pragma once

#include "engine/Image.h"
#include "engine/Texture.h"

#include <optional>
#include <string>
#include <string_view>

namespace eng {

enum class PlaceholderStyle {
    Flat,      // backgrounds: flat colour, thin border
    Figure,    // characters: head with eyes above a body, clear corners
    Button,    // buttons: bright, thick border, glossy upper half
    Thumbnail, // item thumbnails: light card with a swatch of the item's colour
    Worn,      // worn items: ovals or a ring in the item's colour, the rest clear
    Soft,      // decorations and effects: a pill or oval
    Disc,      // markers: a disc
    Panel,     // panels and tools: rounded box
    Plain,     // anything else: box with a medium border
};

PlaceholderStyle placeholderStyle(std::string_view kind);

// Whether a placeholder of this kind gets a label: what a player looks at
// and taps (buttons, thumbnails, tools, text) and worn items.
bool placeholderLabelled(std::string_view kind);
// The label's text: the manifest's caption, else the file name without its
// extension.
std::string placeholderLabel(const Texture& picture);

// Largest side of a placeholder image; bigger pictures are drawn from a
// reduced image (they are stretched onto their quad anyway).
inline constexpr int kMaxPlaceholderSide = 2048;

// The placeholder of a picture, of at most maxSide pixels a side; nullopt
// for a picture of size 0.
std::optional<Image> makePlaceholder(const Texture& picture, int maxSide = kMaxPlaceholderSide);

// A particle's picture when its file has none: a soft white dot, 64 pixels
// across (particles are tinted per quad).
Image particleDot();

} // namespace eng
