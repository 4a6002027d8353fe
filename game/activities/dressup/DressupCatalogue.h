// The dress-up activity's item catalogue and every place, scale and z-order
// of its screen, in one place.
#pragma once

#include "core/State.h"
#include "framework/ItemCategory.h"

#include <array>
#include <engine/Geometry.h>
#include <string_view>

namespace game::dressup {

// Catalogue order: the order in which the touch handler tests buttons and
// thumbnails, and the order of the catalogue rows below.
enum Category : int { hair, top, earrings, necklace, bracelet, prop, tail, kCategoryCount };

// Shared by the open_sound of every catalogue row and the page_back_sound of kPanelStyle, so a new
// file here changes both.
inline constexpr const char* kTapSound = "tap_sound.mp3";
// Six catalogue rows rest the arrow here; top has its own height, one point lower. The
// next_arrow_back of kPanelStyle uses this value too, so a change moves both places.
inline constexpr float kArrowRestY = 171.559189f;

// clang-format off
inline constexpr std::array<ItemCategory, kCategoryCount> kCatalogue{{
    {.key = "hair", .button_picture = "Hair Button.png", .thumbnail_pattern = "DressupHair %d_Penal.png",
     .worn_picture_at_creation = "DressupHair 3_Use.png", .worn_pattern = "DressupHair %d_Use.png",
     .unlock = &unlock_entry(Unlock::hair), .open_sound = kTapSound,
     .open_debug_line = "Main hair_btn", .select_debug_line = "Main sidepanel_hair",
     .next_arrow_rest_y = kArrowRestY, .bounce_f1 = 0.5f, .bounce_f2 = 0.6f, .show_worn_on_apply = false,
     .scale = {0.7f, 0.7f, 0.7f}},
    {.key = "top", .button_picture = "Top Button.png", .thumbnail_pattern = "Top %d_Penal.png",
     .worn_picture_at_creation = "Top 1_Use.png", .worn_pattern = "Top %d_Use.png",
     .unlock = &unlock_entry(Unlock::dress), .open_sound = kTapSound,
     .open_debug_line = "Main dress_btn",
     .next_arrow_rest_y = 170.559189f, .bounce_f1 = 0.5f, .bounce_f2 = 0.6f, .show_worn_on_apply = false,
     .scale = {0.7f, 0.7f, 0.7f}},
    {.key = "earrings", .button_picture = "Earings Button.png", .thumbnail_pattern = "Dressupearing %d_Penal.png",
     .worn_picture_at_creation = "Dressupearings 1_Use.png", .worn_pattern = "Dressupearings %d_Use.png",
     .unlock = &unlock_entry(Unlock::earring), .open_sound = kTapSound,
     .open_debug_line = "Main earing_btn",
     .next_arrow_rest_y = kArrowRestY, .bounce_f1 = 0.5f, .bounce_f2 = 0.6f,
     .scale = {0.7f, 0.7f, 0.7f}},
    {.key = "necklace", .button_picture = "Necklace Button.png", .thumbnail_pattern = "Dressupnecklace %d_Penal.png",
     .worn_picture_at_creation = "DressupNecklace 1_Use.png", .worn_pattern = "DressupNecklace %d_Use.png",
     .unlock = &unlock_entry(Unlock::necklace), .open_sound = kTapSound,
     .open_debug_line = "Main neckless_btn",
     .next_arrow_rest_y = kArrowRestY, .bounce_f1 = 0.5f, .bounce_f2 = 0.6f,
     .scale = {0.7f, 0.7f, 0.7f}},
    {.key = "bracelet", .button_picture = "Bracelet Button.png", .thumbnail_pattern = "Braclate %d_Penal.png",
     .worn_picture_at_creation = "Braclate 1_Use.png", .worn_pattern = "Braclate %d_Use.png",
     .unlock = &unlock_entry(Unlock::bracelet), .open_sound = kTapSound,
     .open_debug_line = "Main Braclate_btn",
     .next_arrow_rest_y = kArrowRestY, .bounce_f1 = 0.5f, .bounce_f2 = 0.6f,
     .scale = {0.7f, 0.7f, 0.7f}},
    {.key = "prop", .button_picture = "Prop Button.png", .thumbnail_pattern = "Prop %d_Penal.png",
     .worn_picture_at_creation = "Prop 1_Use.png", .worn_pattern = "Prop %d_Use.png",
     .unlock = &unlock_entry(Unlock::prop), .open_sound = kTapSound,
     .open_debug_line = "Main shoes_btn",
     .next_arrow_rest_y = kArrowRestY, .bounce_f1 = 0.5f, .bounce_f2 = 0.6f,
     .scale = {0.7f, 0.6f, 0.6f}},
    {.key = "tail", .button_picture = "Tail Button.png", .thumbnail_pattern = "Tail %d_Penal.png",
     .worn_picture_at_creation = "Tail 1_Use.png", .worn_pattern = "Tail %d_Use.png",
     .unlock = &unlock_entry(Unlock::tail), .open_sound = kTapSound,
     .open_debug_line = "Main shoes_btn",
     .next_arrow_rest_y = kArrowRestY, .bounce_f1 = 0.4f, .bounce_f2 = 0.5f,
     .scale = {0.8f, 0.8f, 0.5f}},
}};
// clang-format on

inline constexpr PanelStyle kPanelStyle{
    .show_hide = ShowHide::Scale,
    .open_lockout = 1.0f,
    .praise_lockout = 1.0f,
    .video_lockout = 0.8f,
    .page_forward_sound = "click.mp3",
    .page_back_sound = kTapSound,
    .apply_sound = "texture_change.mp3",
    .video_sound = "click.mp3",
    .button_turn = -360.0f,
    .button_turn_time = 0.5f,
    .arrow_time = 0.5f,
    .side_panel_open = {700.0f, 500.0f},
    .next_arrow_open_x = 726.437134f,
    .next_arrow_back = {726.437134f, kArrowRestY},
    .next_arrow_off = {1500.0f, 170.0f},
    .prev_arrow_on = {716.0f, 839.46051f},
    .prev_arrow_off_open = {1500.0f, 820.0f},
    .prev_arrow_off_back = {1500.0f, 820.0f},
    .show_delay_open = 0.8f,
    .show_delay_page = 0.5f,
    .show_time = 0.5f,
    .hide_delay = 0.5f,
    .hide_time = 0.5f,
    .praise_at_worn_sprite = true,
    .praise_z = 25,
};

// Fixed face pictures over the character (z 10), in drawing order.
struct FaceOverlay {
    const char* picture;
    eng::Vec2 at;
    // At 1.0 the picture is drawn at (sx, sy) itself, at 0.23 at 23 percent of it.
    float scale; // times (sx, sy)
};
// The overlays share one z, so the row order alone decides what covers what: the lashes lie over
// the eye shadow, the eyes over both. The size is written by hand; a row removed without lowering
// it leaves a last entry with a null picture.
inline constexpr std::array<FaceOverlay, 6> kFaceOverlays{{
    {"Eye-Brow-1_Use.png", {412.952057f, 840.46051f}, 0.23f},
    {"Eye-Shadow-8_Use.png", {413.950409f, 827.481873f}, 0.23f},
    {"Eye Lash 1_Use.png", {411.953674f, 827.481873f}, 0.23f},
    {"Blusher 1_Use.png", {411.953674f, 799.52771f}, 0.23f},
    {"Dressupeyes_Use.png", {412.952057f, 826.483459f}, 1.0f},
    {"Dressuplips_Use.png", {411.953674f, 788.545776f}, 1.0f},
}};

// Worn sprites (z 10) in layering order, bottom first.
struct WornPlace {
    // The enum value is also the category's row in kCatalogue, from 0 for hair to 6 for tail.
    Category category;
    eng::Vec2 at;
};
// This order is separate from the catalogue's: top comes first here, so necklace and hair are
// drawn over it, though hair is catalogue row 0. Each category needs exactly one row. A missing
// one would still compile, its zero-filled entry reading as a second hair at (0, 0).
inline constexpr std::array<WornPlace, kCategoryCount> kWornLayers{{
    {top, {403.967163f, 678.725647f}},
    {necklace, {409.957275f, 736.63031f}},
    {hair, {408.958923f, 800.525208f}},
    {earrings, {412.952362f, 794.535034f}},
    {bracelet, {561.70752f, 677.727234f}},
    {prop, {204.295761f, 560.919495f}},
    {tail, {324.098572f, 337.287506f}},
}};

// Category buttons slide in from the left to their rest places.
struct ButtonPlace {
    Category category;
    // The start height differs from the rest height, so the slide is slanted: top rises from 750
    // to 820 while it crosses the screen.
    eng::Vec2 start;
    eng::Vec2 rest;
    int z;
};
// One time for all buttons, whose paths across are nearly equal: 1570 points, or 1569 for tail.
// They therefore arrive together if started together.
inline constexpr float kButtonSlideTime = 0.5f;
// Rows run from the top of the screen down, at rest 106 to 113 points apart, and not in the
// catalogue order used for touch tests. Look a button up by its category field, never by its index
// here.
inline constexpr std::array<ButtonPlace, kCategoryCount> kButtons{{
    {top, {-1500.0f, 750.0f}, {70.0f, 820.0f}, 10},
    {earrings, {-1500.0f, 600.0f}, {70.0f, 713.668762f}, 10},
    {hair, {-1500.0f, 470.0f}, {70.0f, 606.844238f}, 10},
    // The only button below the clothes and the bubbles that cross it.
    {necklace, {-1500.0f, 340.0f}, {70.0f, 494.029541f}, 0},
    {bracelet, {-1500.0f, 210.0f}, {70.0f, 384.2099f}, 10},
    {prop, {-1500.0f, 80.0f}, {70.0f, 276.387024f}, 10},
    {tail, {-1500.0f, 80.0f}, {69.0f, 170.0f}, 10},
}};

// The thumbnail column: thumbnail i on slot ((i - 1) mod 5) + 1, marker k on slot k.
inline constexpr float kSlotX = 715.0f;
// Slots count from 1 but the array from 0, so slot s is kSlotY[s - 1]. Thumbnail 7 gives ((7 - 1)
// mod 5) + 1 = slot 2, at height 650. The gaps are uneven, from 105 to 130 points, so a height
// can't be computed from a fixed step.
inline constexpr std::array<float, 5> kSlotY{755.0f, 650.0f, 530.0f, 400.0f, 280.0f};

inline constexpr const char* kBackground = "Dressup_bg.png";
// The middle of the 768 x 1024 design space.
inline constexpr eng::Vec2 kBackgroundAt{384.0f, 512.0f};
inline constexpr const char* kCharacter = "dress_Character.png";
inline constexpr eng::Vec2 kCharacterAt{408.958588f, 685.714722f};
inline constexpr const char* kLockMarker = "getitem_free_1.png";
inline constexpr const char* kSidePanel = "Side-Penal.png";
// Starts beyond the right edge; side_panel_open in kPanelStyle is the on-screen place, 20 points
// lower.
inline constexpr eng::Vec2 kSidePanelAt{1500.0f, 520.0f};
inline constexpr float kSidePanelScale = 0.9f;
inline constexpr const char* kNextArrow = "Next_Arrow.png";
// The starting place only. Later exits go to next_arrow_off at height 170, and the on-screen
// height comes from the open category's next_arrow_rest_y.
inline constexpr eng::Vec2 kNextArrowAt{1500.0f, 150.0f};
inline constexpr const char* kPrevArrow = "Prew_Arrow.png";
// Higher than both prev_arrow_off places, which are at 820. From here the way to prev_arrow_on
// leads down about 65 points, from there up about 19.
inline constexpr eng::Vec2 kPrevArrowAt{1500.0f, 905.0f};
inline constexpr const char* kVideoButton = "video_ads_button.png";
inline constexpr eng::Vec2 kVideoMenuAt{200.0f, 820.0f};

inline constexpr int kBackgroundZ = 0;
// The same z as the face overlays, the worn sprites and six of the category buttons, so z does not
// separate these from one another.
inline constexpr int kDressZ = 10;
// Above the clothes at 10 and the praise at 25.
inline constexpr int kVideoMenuZ = 100;
// The highest z in this header, so a new layer meant to stay under the settings panel must be
// below it.
inline constexpr int kSettingsPanelZ = 550;

} // namespace game::dressup
