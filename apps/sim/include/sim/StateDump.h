// The runner's state dump: one JSON object describing the running game.
#pragma once

#include "sim/JsonText.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

namespace eng {
class Node;
class Scene;
} // namespace eng

namespace sim {

// How a node is shown in "nodes" and "path": its name, or "Type#k" (k its
// index among its parent's children) when it has none.
std::string nodeLabel(const eng::Node& node, std::size_t indexInParent);

// One "nodes" entry; label is the node's nodeLabel(), shown as its "name".
Json describeNode(const eng::Node& node, const std::string& label, const std::string& path);

// Calls visit for every node below the scene (not the scene itself), depth
// first: a node, then its children in drawing order; the screen layer comes
// first.
using NodeVisitor =
    std::function<void(const eng::Node& node, const std::string& label, const std::string& path)>;
void forEachNode(const eng::Scene& scene, const NodeVisitor& visit);

// The "nodes" array of forEachNode's order, as one value.
Json describeNodes(const eng::Scene& scene);

// Writes the whole dump (time, frame, scene, input_enabled, state, store,
// audio, screen, nodes) to out, the nodes one by one as they are visited, so
// that a large scene is never held as one value.
void writeState(std::ostream& out);

// writeState's text.
std::string stateText();

// "dump -" writes to standard output, as "-" for a script is standard input
// (a file of that name is "./-").
inline constexpr std::string_view kDumpToStandardOutput = "-";

// Writes the dump to path (its folder is made when missing), or to standard
// output for kDumpToStandardOutput; throws std::runtime_error when it cannot.
void writeDump(const std::filesystem::path& path);

} // namespace sim
