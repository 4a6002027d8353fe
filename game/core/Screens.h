// The game's screens as the tools around the game see them (the runner's
// monkey and state dump): each screen class by name and by how it is shown.
// Declared here, at the bottom, so that a tool needs no concrete screen; the
// list is made where every screen is known (navigation/Screens.cpp).
#pragma once

#include <core/StateJson.h>
#include <engine/Node.h>
#include <span>
#include <string_view>

namespace game {

enum class ShownAs {
    Scene, // the running scene's only child (the trace's "scene")
    Popup, // a child layer of the screen that opens it
    Panel, // a settings panel inside a screen
};

struct ScreenInfo {
    std::string_view class_name;
    ShownAs shown_as;
};

// Every screen class of the game.
std::span<const ScreenInfo> screens();

// Whether name is the class of a screen that runs as a scene.
bool is_scene_screen(std::string_view name);

// The state dump's "screen" object of a layer: the fields of the game's
// screen that it is, with its timers and panel. False, and nothing written,
// for a node that is not one of the game's screens.
bool dump_screen(const eng::Node& layer, Json& out);

} // namespace game
