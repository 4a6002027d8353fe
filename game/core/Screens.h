// The game's screens by id, the form of a row of the table of screens (which
// class a screen is, how it is shown, how its scene is made and what the back
// key does on it), and the moves between screens. A screen names where it
// goes (go_to(ScreenId::level_screen)) without knowing the screen it goes to;
// the running application holds the table (Game_app::screens), which is made
// where every screen class is known, above the screens and the activities
// (navigation/Screens.cpp). A tool (the runner's monkey and state dump) needs
// no concrete screen either.
#pragma once

#include <cstddef>
#include <engine/Layer.h>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

namespace game {

// Every screen of the game, named as its class is; one row each in the table.
enum class ScreenId {
    Loading_Screen,
    Home_screen,
    LanguageSelection,
    level_screen,
    Rate_Us_Popup_screen,
    spa_screen_playarea,
    Makeup_screen_playarea,
    Dressup_playarea,
    Setting_Playarea,
    Baby_setting_panel,
    Count // not a screen: how many there are
};

inline constexpr std::size_t kScreenCount = static_cast<std::size_t>(ScreenId::Count);

enum class ShownAs {
    Scene, // the running scene's only child (the trace's "scene")
    Popup, // a child layer of the screen that opens it
    Panel, // a settings panel inside a screen
};

// What the back key does on a screen once it is heard (after "You pressed
// back button"): a move to another screen, a host call, or nothing.
struct Back {
    std::optional<ScreenId> to{};
    void (*calls)() = nullptr;

    friend constexpr bool operator==(const Back&, const Back&) = default;
};

// One row of the table of screens.
struct ScreenInfo {
    ScreenId id;
    // The layer's name in dumps and the trace: its traits' class_name.
    std::string_view class_name;
    ShownAs shown_as;
    // A new scene with the screen as its only child; null for popups and
    // panels, which the screen that shows them makes.
    std::unique_ptr<eng::Scene> (*make_scene)() = nullptr;
    Back back{};
};

// The running game's table of screens, a row for every ScreenId in its order.
// Like the game's state, it exists only while a game application runs: these
// functions throw std::logic_error otherwise.
std::span<const ScreenInfo> screens();

// The row of a screen.
const ScreenInfo& screen(ScreenId id);

// Whether name is the class of a screen that runs as a scene.
bool is_scene_screen(std::string_view name);

// The launch: a new scene of screen id as the first scene.
void run_first_screen(ScreenId id);

// Replaces the running scene with a new scene of screen id, at the end of
// the frame (no transition). A screen whose creation fails yields no scene,
// and the running one stays; a popup or a panel is no scene to go to.
void go_to(ScreenId id);

// What the back key does on the screen of class name (its row's back).
void press_back(std::string_view class_name);

} // namespace game
