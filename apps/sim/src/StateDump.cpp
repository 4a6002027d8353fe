/*
 * Turns the running scene, the settings store, the audio and the game's own state into one JSON
 * document, as a string, on standard output or in a file. writeState produces the text for all
 * three ways out and leaves it to its caller to check the stream. The node walk is shared:
 * forEachNode labels the nodes and builds their paths, and describeNode turns one node into JSON.
 */
#include "sim/StateDump.h"

#include "sim/TraceWriter.h"

#include <core/StateDump.h>
#include <engine/Audio.h>
#include <engine/Director.h>
#include <engine/Layer.h>
#include <engine/Node.h>
#include <engine/Settings.h>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <variant>

namespace sim {
namespace {

// Origin and size, not two corners: a 30 by 40 box at (10, 20) gives [10, 20, 30, 40].
Json box(const eng::Rect& r) {
    return Json::array({r.origin.x, r.origin.y, r.size.width, r.size.height});
}

// Parent first, then its children in order, so a child "ok" under "menu" is visited after it, as
// "menu/ok".
void walk(const eng::Node& node, const std::string& label, const std::string& path,
          const NodeVisitor& visit) {
    visit(node, label, path);
    const auto& kids = node.children();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const std::string child = nodeLabel(*kids[i], i);
        walk(*kids[i], child, path + "/" + child, visit);
    }
}

Json audioState() {
    const eng::Audio& audio = eng::audio();
    Json a = Json::object();
    // No music is written as null, not as an empty string.
    a["music"] = audio.music().empty() ? Json() : Json(audio.music());
    a["music_loop"] = audio.musicLoop();
    a["music_paused"] = audio.musicPaused();
    a["music_volume"] = audio.musicVolume();
    a["effects_volume"] = audio.effectsVolume();
    a["looping_effects"] = Json::array();
    for (const std::string& f : audio.loopingEffects()) {
        a["looping_effects"].push_back(f);
    }
    return a;
}

} // namespace

// An unnamed node is labelled by its type and place, counted from 0 among all siblings, named ones
// included: "Sprite#2" is the third child. Siblings with the same name share a label, so paths
// need not be unique.
std::string nodeLabel(const eng::Node& node, std::size_t indexInParent) {
    if (!node.name().empty()) {
        return node.name();
    }
    return std::string(node.typeName()) + "#" + std::to_string(indexInParent);
}

// The label comes from the caller because an unnamed node's depends on its index in the parent;
// "name" holds that label, not the bare node name.
Json describeNode(const eng::Node& n, const std::string& label, const std::string& path) {
    Json j = Json::object();
    j["path"] = path;
    j["name"] = label;
    j["type"] = n.typeName();
    const std::string picture = n.pictureName();
    j["picture"] = picture.empty() ? Json() : Json(picture);
    j["x"] = n.positionX();
    j["y"] = n.positionY();
    j["anchor"] = Json::array({n.anchorPoint().x, n.anchorPoint().y});
    j["scale_x"] = n.scaleX();
    j["scale_y"] = n.scaleY();
    j["rotation"] = n.rotation();
    j["opacity"] = n.opacity();
    j["visible"] = n.isVisible();
    j["z"] = n.localZOrder();
    j["tag"] = n.tag();
    j["box"] = box(n.boundingBox());
    j["world_box"] = box(n.worldBoundingBox());
    j["actions"] = n.numberOfRunningActions();
    return j;
}

// The scene itself is not visited, and paths start at its children without a leading slash.
void forEachNode(const eng::Scene& scene, const NodeVisitor& visit) {
    const auto& kids = scene.children();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const std::string label = nodeLabel(*kids[i], i);
        walk(*kids[i], label, label, visit);
    }
}

Json describeNodes(const eng::Scene& scene) {
    Json out = Json::array();
    forEachNode(scene, [&](const eng::Node& node, const std::string& label, const std::string& path) {
        out.push_back(describeNode(node, label, path));
    });
    return out;
}

void writeState(std::ostream& out) {
    auto& director = eng::director();
    const eng::Scene* scene = director.runningScene();
    // The scene's first child counts as the screen. Without one, "scene" is null and "screen" an
    // empty object.
    const eng::Node* screen = scene && !scene->children().empty() ? scene->children().front().get() : nullptr;

    ObjectWriter d(out, 0);
    // Time is counted in frames, not read from a clock.
    d.rawField("time", fixedDecimals(static_cast<double>(director.frameCount()) * kFrameSeconds, 3));
    d.field("frame", director.frameCount());
    d.field("scene", screen ? Json(screen->name()) : Json());
    d.field("input_enabled", director.events().isEnabled());

    Json state = Json::object();
    game::dump_process_state(state);
    d.field("state", state);

    Json store = Json::object();
    for (const auto& [key, value] : eng::settings().snapshot()) {
        // Each stored type picks its own Json constructor, so numbers and strings stay distinct.
        store[key] = std::visit([](auto v) { return Json(v); }, value);
    }
    d.field("store", store);
    d.field("audio", audioState());

    Json screenState = Json::object();
    if (screen) {
        game::dump_screen(*screen, screenState);
    }
    d.field("screen", screenState);

    // Each node is described, written and let go before the next one.
    ArrayWriter nodes(d.beginField("nodes"), d.depth() + 1);
    // Without a scene the array is still opened and closed, and so comes out empty.
    if (scene) {
        forEachNode(*scene, [&](const eng::Node& node, const std::string& label, const std::string& path) {
            nodes.element(describeNode(node, label, path));
        });
    }
    nodes.close();
    d.close();
    out << '\n';
}

std::string stateText() {
    std::ostringstream out;
    writeState(out);
    return out.str();
}

namespace {

// Writes the state to path; false when the file could not be written whole.
bool writeStateTo(const std::filesystem::path& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) {
        writeState(out);
        // Flushed before the stream is tested: otherwise a failure on the last buffered bytes
        // would show only in the destructor, after the result was returned.
        out.flush();
    }
    return static_cast<bool>(out);
}

} // namespace

void writeDump(const std::filesystem::path& path) {
    if (path == kDumpToStandardOutput) {
        // Whatever was written there before (a screenshot's path) comes first.
        std::fflush(stdout);
        writeState(std::cout);
        std::cout.flush();
        if (!std::cout) {
            // The error state would otherwise make every later write to std::cout fail.
            std::cout.clear();
            throw std::runtime_error("cannot write the dump to standard output");
        }
        return;
    }
    // A missing folder is made, as the player's screenshots do.
    std::error_code ec;
    // A bare file name has no parent to create. An error here is not reported at once; opening the
    // file then fails.
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    // The dump is streamed, so a plain file goes to a name beside PATH first
    // and takes PATH's name only once it is whole: a failed write leaves
    // neither half a dump nor a lost earlier one. A device, a pipe or a link
    // at PATH is written as it is, since replacing it would change what it is.
    const auto status = std::filesystem::symlink_status(path, ec);
    // symlink_status does not follow links, so a link to a regular file is not plain.
    const bool plain = status.type() == std::filesystem::file_type::not_found ||
                       status.type() == std::filesystem::file_type::regular;
    bool written = false;
    if (!plain) {
        written = writeStateTo(path);
    } else {
        std::filesystem::path partial = path;
        // Appends to the file name, "a.json" becoming "a.json.partial", where /= would add a path
        // component.
        partial += ".partial";
        written = writeStateTo(partial);
        if (written) {
            std::filesystem::rename(partial, path, ec);
            written = !ec;
        }
        // Reached after a failed write or a failed rename; ec is not read again, as the throw
        // below reports the failure.
        if (!written) {
            std::filesystem::remove(partial, ec);
        }
    }
    if (!written) {
        throw std::runtime_error("cannot write the dump " + path.string());
    }
}

} // namespace sim
