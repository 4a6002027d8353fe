// The runner's state dump: one JSON object describing the running game.
#pragma once

#include <cstddef>
#include <engine/Json.h>
#include <filesystem>
#include <string>

namespace eng {
class Node;
class Scene;
} // namespace eng

namespace sim {

// How a node is shown in "nodes" and "path": its name, or "Type#k" (k its
// index among its parent's children) when it has none.
std::string nodeLabel(const eng::Node& node, std::size_t indexInParent);

// One "nodes" entry; label is the node's nodeLabel(), shown as its "name".
eng::Json describeNode(const eng::Node& node, const std::string& label, const std::string& path);

// Every node below the scene (not the scene itself), depth first: a node,
// then its children in drawing order; the screen layer comes first.
eng::Json describeNodes(const eng::Scene& scene);

// The whole dump: time, frame, scene, input_enabled, state, store, audio,
// screen, nodes.
eng::Json dumpState();

// Writes dumpState() to path; throws std::runtime_error when it cannot.
void writeDump(const std::filesystem::path& path);

} // namespace sim
