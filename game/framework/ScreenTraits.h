// What sets one screen's skeleton apart from another's: one row per screen
// class, all in one table so the differences can be read side by side.
#pragma once

namespace game {

// When the back key starts to be heard.
enum class BackKey {
    None,          // no handler: the owner's handler runs
    AtCreation,    // live from creation on
    AfterOneSecond // enabled by set_keypad_enable, one second after creation
};

// What the back key does (after "You pressed back button").
enum class BackTarget {
    None,
    ExitDialog,  // asks the host for its exit dialog
    MainMenu,    // a new Home_screen
    ActivityHub, // a new level_screen
};

struct BannerScaling {
    bool enabled;
    // delay_5_second runs this long after creation and starts the poll.
    float poll_delay;
    // view_scale shrinks the layer over this time (0: at once).
    float shrink_duration;
};

struct ScreenTraits {
    // The layer is named after its class (state dumps, trace "scene").
    const char* class_name;
    // Anchor (0.5, 1): banner scaling shrinks the screen about its top edge.
    bool top_anchor;
    // Switches game-wide event delivery on at creation, ending any lock-out
    // a previous screen left behind.
    bool input_on_at_creation;
    BackKey back_key;
    bool touch_listener;
    BannerScaling banner;
    // Lowers touch points by 40 design units while the screen is shrunk.
    bool touch_correction;
    BackTarget back_target;
};

namespace screen_traits {

inline constexpr BannerScaling kNoBanner{false, 0.0f, 0.0f};

// clang-format off
//                                              name                     anchor input-on back key                  listener banner                   correct back target
inline constexpr ScreenTraits Loading_Screen        {"Loading_Screen",         true,  true,  BackKey::AtCreation,     true,  {true, 5.0f, 1.0f}, false, BackTarget::ExitDialog};
inline constexpr ScreenTraits Home_screen           {"Home_screen",            true,  false, BackKey::AfterOneSecond, true,  {true, 0.0f, 0.5f}, true,  BackTarget::ExitDialog};
inline constexpr ScreenTraits LanguageSelection     {"LanguageSelection",      true,  true,  BackKey::None,           false, {true, 0.0f, 0.0f}, false, BackTarget::None};
inline constexpr ScreenTraits level_screen          {"level_screen",           true,  false, BackKey::AtCreation,     true,  {true, 0.0f, 0.0f}, true,  BackTarget::MainMenu};
inline constexpr ScreenTraits spa_screen_playarea   {"spa_screen_playarea",    true,  true,  BackKey::AtCreation,     true,  {true, 0.0f, 0.0f}, true,  BackTarget::ActivityHub};
inline constexpr ScreenTraits Makeup_screen_playarea{"Makeup_screen_playarea", true,  false, BackKey::AtCreation,     true,  {true, 0.0f, 0.0f}, true,  BackTarget::ActivityHub};
inline constexpr ScreenTraits Dressup_playarea      {"Dressup_playarea",       true,  false, BackKey::AtCreation,     true,  {true, 0.0f, 0.0f}, true,  BackTarget::ActivityHub};
inline constexpr ScreenTraits Rate_Us_Popup_screen  {"Rate_Us_Popup_screen",   true,  true,  BackKey::AtCreation,     true,  {true, 0.0f, 0.0f}, false, BackTarget::MainMenu};
inline constexpr ScreenTraits Setting_Playarea      {"Setting_Playarea",       false, false, BackKey::None,           false, kNoBanner,          false, BackTarget::None};
inline constexpr ScreenTraits Baby_setting_panel    {"Baby_setting_panel",     false, false, BackKey::None,           false, kNoBanner,          false, BackTarget::None};
// clang-format on

} // namespace screen_traits
} // namespace game
