/*
 * Joins a field name with bracketed indices or keys: field_name("panel_menus", 3) gives
 * "panel_menus[3]", and the key-and-index form appends to the key form's result.
 */
#include "framework/Naming.h"

namespace game {

std::string field_name(std::string_view field, int index) {
    return std::string(field) + "[" + std::to_string(index) + "]";
}

std::string field_name(std::string_view field, std::string_view key) {
    return std::string(field) + "[" + std::string(key) + "]";
}

std::string field_name(std::string_view field, std::string_view key, int index) {
    return field_name(field, key) + "[" + std::to_string(index) + "]";
}

} // namespace game
