// One row of an activity's item catalogue, and the activity-wide look of its
// item panel. Both activities describe their panel with these types alone:
// the panel's flow (ItemPanel) never names an activity.
#pragma once

#include "core/Layout.h"
#include "core/State.h"

#include <array>
#include <engine/Geometry.h>
#include <string_view>

namespace game {

// The panel shows five thumbnails at a time and locks the upper five.
inline constexpr int kItemsPerCategory = 10;
inline constexpr int kSlots = 5;
inline constexpr int kFreeItems = 5;

// How the panel makes thumbnails and markers appear and disappear.
enum class ShowHide {
    // They stay on their slots and grow from / shrink to scale 0.
    Scale,
    // They slide between their slots and places off screen.
    Move,
};

// What made the panel show or hide something; the look may differ by cause.
enum class PanelEvent { Open, PageForward, PageBack };

// Presentation values of a category shown by scales (absolute node scales).
struct ScaleLook {
    float open_scale = 0.0f;   // thumbnails 1-5 when the category opens
    float page_scale = 0.0f;   // thumbnails after any page turn
    float marker_scale = 0.0f; // lock markers on the second page
};

// Presentation values of a category shown by moves. Heights are design y of
// the five slots, top to bottom.
struct MoveLook {
    std::array<float, kSlots> page0_open_y{}; // items 1-5 when the category opens
    std::array<float, kSlots> page0_back_y{}; // items 1-5 after paging back
    std::array<float, kSlots> page1_y{};      // items 6-10 and the markers
    // Where thumbnails 6-10 go when paging back (x; y is kept).
    float back_park_x = 0.0f;
    // The thumbnails jump away at once, instead of sliding, whenever another
    // category opens.
    bool jump_when_other_opens = false;
    // ... or only when the category with this key opens (empty: never).
    std::string_view jump_when_opens{};
};

struct ItemCategory {
    // Key of the category in state dumps and node names ("hair", "top", ...).
    std::string_view key;
    std::string_view button_picture;
    // File-name formats with one "%d" for the item index 1..10.
    std::string_view thumbnail_pattern;
    std::string_view worn_picture_at_creation;
    std::string_view worn_pattern;
    // The category's entry in the unlock table: its settings-store boolean
    // (true once items 6-10 can be applied) and its video-requested flag (set
    // to 1 when a rewarded video is requested for this category).
    const UnlockEntry* unlock = nullptr;
    std::string_view open_sound;
    // Written when the category opens / when one of its thumbnails is
    // tapped; empty: no line.
    std::string_view open_debug_line{};
    std::string_view select_debug_line{};
    // y of the next arrow's rest place when this category opens.
    float next_arrow_rest_y = 0.0f;
    // The apply bounce: f1 then f2 times (sx + sy) / 2.
    float bounce_f1 = 0.0f;
    float bounce_f2 = 0.0f;
    // The worn sprite is shown before its picture changes (false for worn
    // sprites that are always visible).
    bool show_worn_on_apply = true;
    ScaleLook scale{};
    MoveLook move{};
};

// Activity-wide values of the panel. Points are design points unless said
// otherwise.
struct PanelStyle {
    ShowHide show_hide = ShowHide::Scale;
    // Input lock-outs after opening a category and after the praise.
    float open_lockout = 0.0f;
    float praise_lockout = 0.0f;
    float video_lockout = 0.8f;
    std::string_view page_forward_sound{};
    std::string_view page_back_sound{};
    std::string_view apply_sound{};
    std::string_view video_sound{};
    // Category button feedback: a turn by this many degrees (0: none).
    float button_turn = 0.0f;
    float button_turn_time = 0.5f;
    // Panel and arrows; every one of these moves takes arrow_time.
    float arrow_time = 0.5f;
    eng::Vec2 side_panel_open{};
    float next_arrow_open_x = 0.0f;  // with the category's rest y
    eng::Vec2 next_arrow_back{};     // after paging back
    eng::Vec2 next_arrow_off{};      // after paging forward
    eng::Vec2 prev_arrow_on{};       // after paging forward
    eng::Vec2 prev_arrow_off_open{}; // when a category opens
    eng::Vec2 prev_arrow_off_back{}; // after paging back
    // Scale show/hide: show = wait, then scale over show_time; hide = wait
    // hide_delay, then scale to 0 over hide_time.
    float show_delay_open = 0.0f;
    float show_delay_page = 0.0f;
    float show_time = 0.0f;
    float hide_delay = 0.0f;
    float hide_time = 0.0f;
    // Move show/hide: slot column x, slide time, park x of hidden nodes,
    // park x of markers after paging back, and where the markers of the
    // other categories are put at once when a category opens.
    float slot_x = 0.0f;
    float slide_time = 0.0f;
    float park_x = 0.0f;
    float marker_back_park_x = 0.0f;
    eng::Vec2 marker_park_on_open{};
    // Praise: at the tapped category's worn sprite (its position truncated
    // toward zero, recorded when the thumbnail is tapped), or at a fixed point.
    bool praise_at_worn_sprite = false;
    eng::Vec2 praise_point{};
    int praise_z = 0;
    // Raw screen point (not scaled) where lock_open sends the markers of an
    // unlocked category.
    eng::Vec2 unlocked_marker_place = kParkPoint;
};

} // namespace game
