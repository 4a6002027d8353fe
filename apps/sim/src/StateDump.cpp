#include "sim/StateDump.h"

#include "sim/TraceWriter.h"

#include <core/Startup.h>
#include <engine/Audio.h>
#include <engine/Director.h>
#include <engine/Layer.h>
#include <engine/Node.h>
#include <engine/Settings.h>
#include <framework/Dumpable.h>
#include <fstream>
#include <stdexcept>
#include <variant>

namespace sim {
namespace {

eng::Json box(const eng::Rect& r) {
    return eng::Json(eng::Json::Array{r.origin.x, r.origin.y, r.size.width, r.size.height});
}

void walk(const eng::Node& node, const std::string& label, const std::string& path, eng::Json& out) {
    out.push(describeNode(node, label, path));
    const auto& kids = node.children();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const std::string child = nodeLabel(*kids[i], i);
        walk(*kids[i], child, path + "/" + child, out);
    }
}

} // namespace

std::string nodeLabel(const eng::Node& node, std::size_t indexInParent) {
    if (!node.name().empty()) {
        return node.name();
    }
    return std::string(node.typeName()) + "#" + std::to_string(indexInParent);
}

eng::Json describeNode(const eng::Node& n, const std::string& label, const std::string& path) {
    eng::Json j = eng::Json::object();
    j["path"] = path;
    j["name"] = label;
    j["type"] = n.typeName();
    const std::string picture = n.pictureName();
    j["picture"] = picture.empty() ? eng::Json() : eng::Json(picture);
    j["x"] = n.positionX();
    j["y"] = n.positionY();
    j["anchor"] = eng::Json(eng::Json::Array{n.anchorPoint().x, n.anchorPoint().y});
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

eng::Json describeNodes(const eng::Scene& scene) {
    eng::Json out = eng::Json::array();
    const auto& kids = scene.children();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const std::string label = nodeLabel(*kids[i], i);
        walk(*kids[i], label, label, out);
    }
    return out;
}

eng::Json dumpState() {
    auto& director = eng::director();
    const eng::Scene* scene = director.runningScene();
    const eng::Node* screen = scene && !scene->children().empty() ? scene->children().front().get() : nullptr;

    eng::Json d = eng::Json::object();
    d["time"] = eng::Json::fixed(static_cast<double>(director.frameCount()) * kFrameSeconds, 3);
    d["frame"] = director.frameCount();
    d["scene"] = screen ? eng::Json(screen->name()) : eng::Json();
    d["input_enabled"] = director.events().isEnabled();

    eng::Json state = eng::Json::object();
    game::dump_process_state(state);
    d["state"] = std::move(state);

    eng::Json store = eng::Json::object();
    for (const auto& [key, value] : eng::settings().snapshot()) {
        store[key] = std::visit([](auto v) { return eng::Json(v); }, value);
    }
    d["store"] = std::move(store);

    const eng::Audio& audio = eng::audio();
    eng::Json a = eng::Json::object();
    a["music"] = audio.music().empty() ? eng::Json() : eng::Json(audio.music());
    a["music_loop"] = audio.musicLoop();
    a["music_paused"] = audio.musicPaused();
    a["music_volume"] = audio.musicVolume();
    a["effects_volume"] = audio.effectsVolume();
    eng::Json looping = eng::Json::array();
    for (const std::string& f : audio.loopingEffects()) {
        looping.push(f);
    }
    a["looping_effects"] = std::move(looping);
    d["audio"] = std::move(a);

    eng::Json screenState = eng::Json::object();
    if (const auto* dumpable = dynamic_cast<const game::Dumpable*>(screen)) {
        dumpable->dump_state(screenState);
    }
    d["screen"] = std::move(screenState);

    d["nodes"] = scene ? describeNodes(*scene) : eng::Json::array();
    return d;
}

void writeDump(const std::filesystem::path& path) {
    const std::string text = dumpState().dump(2) + "\n";
    // A missing folder is made, as the player's screenshots do.
    std::error_code ec;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) {
        out << text;
        out.flush();
    }
    if (!out) {
        throw std::runtime_error("cannot write the dump " + path.string());
    }
}

} // namespace sim
