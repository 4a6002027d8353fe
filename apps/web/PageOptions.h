// What the page asked for before the module loaded (page.js sets
// Module.gfOptions from the page's address and its own settings).
#pragma once

#include <cstdint>
#include <engine/Texture.h>
#include <string>

namespace page {

struct Options {
    // "game": the game plays in the page; "session": the page plays the
    // runner's scripts when asked (glimmerfall.playSession), one fresh game
    // each.
    std::string mode = "game";
    // The game's debug lines in the console too.
    bool debugLines = false;
    std::uint32_t seed = 1;
    std::string lang = "en";
    // What the pictures decoded from files may take at once (?picture-budget=MB).
    std::uint64_t pictureBudgetBytes = eng::assets::kDecodedPictureBudgetBytes;
};

Options readOptions();

} // namespace page
