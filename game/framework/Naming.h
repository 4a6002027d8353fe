// Node names for the state dump: a node kept in a field carries the field's
// name; an entry of a table is "field[i]", "field[key]" or "field[key][i]".
#pragma once

#include <engine/Node.h>
#include <memory>
#include <string>
#include <string_view>

namespace game {

std::string field_name(std::string_view field, int index);
std::string field_name(std::string_view field, std::string_view key);
std::string field_name(std::string_view field, std::string_view key, int index);

// Names node, adds it to parent at z-order z and returns it.
template <class T> T* add_named(eng::Node& parent, std::unique_ptr<T> node, std::string name, int z = 0) {
    node->setName(std::move(name));
    return parent.addChild(std::move(node), z);
}

} // namespace game
