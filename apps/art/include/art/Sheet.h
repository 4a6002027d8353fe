// The contact sheet: one HTML page of every screen of the tour with the
// art beside the same screen with placeholders, and below each screen every
// picture it holds: the art, its placeholder, the manifest's size drawn as
// an outline over the art, and the picture's faults in red.
#pragma once

#include "art/ArtCheck.h"

#include <engine/Image.h>
#include <filesystem>
#include <string>
#include <string_view>

namespace art {

struct SheetOptions {
    std::filesystem::path out;              // the sheet's folder, made when missing
    std::filesystem::path artShots;         // the tour's screenshots with the art
    std::filesystem::path placeholderShots; // and without
    std::filesystem::path gameAssets;       // for the placeholders' looks
};

// Writes out/index.html with the pictures it shows beside it; returns the
// page's height in CSS pixels at its width of kSheetWidth.
int writeSheet(const Report& report, const SheetOptions& opts);
inline constexpr int kSheetWidth = 1480;

// Text for HTML: &, <, >, " and ' as entities.
std::string htmlEscaped(std::string_view text);

// An image as a PNG file (8-bit RGBA); throws std::runtime_error when it
// cannot be written.
void writePng(const eng::Image& image, const std::filesystem::path& file);

} // namespace art
