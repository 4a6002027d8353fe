// What sets one screen's skeleton apart from another's. Each screen class
// keeps its own row beside it (its static kTraits), so a new screen brings its
// row along and this file does not change. Every field defaults to what an
// activity screen does, so a row names its class and only what differs.
#pragma once

namespace game {

// When the back key starts to be heard.
enum class BackKey {
    None,          // no handler: the owner's handler runs
    AtCreation,    // live from creation on
    AfterOneSecond // enabled by set_keypad_enable, one second after creation
};

struct BannerScaling {
    bool enabled = true;
    // delay_5_second runs this long after creation and starts the poll.
    float poll_delay = 0.0f;
    // view_scale shrinks the layer over this time (0: at once).
    float shrink_duration = 0.0f;
};

struct ScreenTraits {
    // The layer is named after its class (state dumps, trace "scene").
    const char* class_name = nullptr;
    // Anchor (0.5, 1): banner scaling shrinks the screen about its top edge.
    bool top_anchor = true;
    // Switches game-wide event delivery on at creation, ending any lock-out
    // a previous screen left behind.
    bool input_on_at_creation = false;
    BackKey back_key = BackKey::AtCreation;
    bool touch_listener = true;
    BannerScaling banner{};
    // Lowers touch points by 40 design units while the screen is shrunk.
    bool touch_correction = true;
};

// The banner row of screens that do not shrink for the banner (the panels).
inline constexpr BannerScaling kNoBanner{.enabled = false};

// The row of a panel that lives inside a screen and is worked through its
// menu items only: no anchor, no touch listener, no back key, no banner.
constexpr ScreenTraits panel_traits(const char* class_name) {
    return {.class_name = class_name,
            .top_anchor = false,
            .back_key = BackKey::None,
            .touch_listener = false,
            .banner = kNoBanner,
            .touch_correction = false};
}

} // namespace game
