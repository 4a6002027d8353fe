/*
 * Checks an RGBA buffer for full alpha; an empty one counts as opaque.
 */
#include "engine/Image.h"

namespace eng {

bool Image::opaque() const {
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        if (rgba[i] != 255) {
            return false;
        }
    }
    return true;
}

} // namespace eng
