// What sets one screen's skeleton apart from another's. Each screen class
// keeps its own row beside it (its static kTraits), so a new screen brings its
// row along and this file does not change.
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

// The banner row of screens that do not shrink for the banner (the panels).
inline constexpr BannerScaling kNoBanner{false, 0.0f, 0.0f};

} // namespace game
