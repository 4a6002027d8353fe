// Everything the makeup screen places, in one spot: its item catalogue in
// catalogue order (the order in which touches test tools and thumbnails),
// the worn layers, the three-page tool panel and the side-panel geometry.
// The thumbnail and worn file names are spelled differently for the same
// category on purpose: the asset files carry these names.
#pragma once

#include "core/Layout.h"
#include "core/State.h"
#include "framework/ItemCategory.h"

#include <array>
#include <cstddef>
#include <engine/Geometry.h>

namespace game::makeup {

// Catalogue order.
enum Category : std::size_t { lens, hair, eyelash, eye_shadow, lips, blush, eyebrow, earring, necklace };
inline constexpr std::size_t kCategoryCount = 9;

// Slot heights of the thumbnail column, top to bottom.
inline constexpr std::array<float, kSlots> kSlotY{925.0f, 810.0f, 695.0f, 580.0f, 465.0f};

namespace detail {

// A category with the standard column everywhere; rows below adjust it.
constexpr ItemCategory row(std::string_view key, std::string_view tool, std::string_view thumbnail,
                           std::string_view worn_first, std::string_view worn, Unlock unlock,
                           std::string_view sound, float f1, float f2) {
    ItemCategory c{};
    c.key = key;
    c.button_picture = tool;
    c.thumbnail_pattern = thumbnail;
    c.worn_picture_at_creation = worn_first;
    c.worn_pattern = worn;
    c.unlock = &unlock_entry(unlock);
    c.open_sound = sound;
    c.next_arrow_rest_y = 365.0f;
    c.bounce_f1 = f1;
    c.bounce_f2 = f2;
    // Every worn layer is visible from creation on.
    c.show_worn_on_apply = true;
    // The thumbnail's own size, also where the bounce ends.
    c.scale.open_scale = f2;
    c.scale.page_scale = f2;
    c.scale.marker_scale = 1.0f;
    c.move.page0_open_y = kSlotY;
    c.move.page0_back_y = kSlotY;
    c.move.page1_y = kSlotY;
    c.move.back_park_x = 1500.0f;
    return c;
}

constexpr ItemCategory with_first_slots(ItemCategory c, float page0, float page0_back, float page1) {
    c.move.page0_open_y[0] = page0;
    c.move.page0_back_y[0] = page0_back;
    c.move.page1_y[0] = page1;
    return c;
}

constexpr ItemCategory lens_row() {
    ItemCategory c = row("lens", "Lence-Tool.png", "Lence %d_Penal.png", "Lence 1_Use.png",
                         "Lence %d_Use.png", Unlock::makeup_lens, "tap_sound.mp3", 0.8f, 1.0f);
    c.move.back_park_x = 7150.0f;
    return c;
}

constexpr ItemCategory hair_row() {
    ItemCategory c = row("hair", "Comb-Tool.png", "Hair %d_Penal.png", "makeupHair 3_Use.png",
                         "makeupHair %d_Use.png", Unlock::makeup_hair, "tap_sound.mp3", 0.5f, 0.6f);
    c.move.page1_y = {915.0f, 800.0f, 685.0f, 570.0f, 455.0f};
    c.move.jump_when_other_opens = true;
    return c;
}

constexpr ItemCategory eyelash_row() {
    ItemCategory c = row("eyelash", "Eye-Lash-Tool.png", "Eye Lash %d_Penal.png", "Eye Lash 1_Use.png",
                         "Eye Lash %d_Use.png", Unlock::makeup_lash, "tap_sound.mp3", 0.5f, 0.8f);
    c = with_first_slots(c, 915.0f, 915.0f, 920.0f);
    c.move.jump_when_opens = "hair";
    return c;
}

constexpr ItemCategory necklace_row() {
    ItemCategory c = row("necklace", "Neckless-Tool.png", "Neckless %d_Penal.png", "Neckless 3_Use.png",
                         "Neckless %d_Use.png", Unlock::makeup_necklace, "tap_sound.mp3", 0.3f, 0.5f);
    c = with_first_slots(c, 925.0f, 920.0f, 915.0f);
    c.move.page1_y[4] = 450.0f;
    return c;
}

} // namespace detail

// clang-format off
inline constexpr std::array<ItemCategory, kCategoryCount> kCatalogue{
    detail::lens_row(),
    detail::hair_row(),
    detail::eyelash_row(),
    detail::row("eye_shadow", "Eye-Shadow-Tool.png", "Eye Shadow %d_Penal.png", "Eye-Shadow-1_Use.png",
                "Eye-Shadow-%d_Use.png", Unlock::makeup_shadow, "tap_sound.mp3", 0.5f, 0.7f),
    detail::row("lips", "Lipstick-tool.png", "Lip %d_Penal.png", "Lips-1_Use.png",
                "Lips-%d_Use.png", Unlock::makeup_lips, "tap_sound.mp3", 0.5f, 1.0f),
    detail::row("blush", "Blusher-Tool-Penal.png", "Blusher %d_Penal.png", "Blusher 1_Use.png",
                "Blusher %d_Use.png", Unlock::makeup_blush, "tap_sound.mp3", 0.5f, 1.0f),
    detail::row("eyebrow", "Eye-Brow-Tool.png", "Eye Brow %d_Penal.png", "Eye-Brow-1_Use.png",
                "Eye-Brow-%d_Use.png", Unlock::makeup_eyebrow, "click.mp3", 0.5f, 1.0f),
    detail::row("earring", "Earing-Tool-Penal.png", "Earing %d_Penal.png", "Earing 10_Use.png",
                "Earing %d_Use.png", Unlock::makeup_earring, "click.mp3", 0.5f, 1.0f),
    detail::necklace_row(),
};
// clang-format on

// The side panel's makeup look: everything slides (0.8 s for thumbnails
// and markers, 0.5 s for the panel and its arrows); praise at one fixed point.
inline constexpr PanelStyle kPanelStyle = [] {
    PanelStyle s{};
    s.show_hide = ShowHide::Move;
    s.open_lockout = 0.7f;
    s.praise_lockout = 0.7f;
    s.video_lockout = 0.8f;
    s.page_forward_sound = "click.mp3";
    s.page_back_sound = "click.mp3";
    s.apply_sound = "texture_change.mp3";
    s.video_sound = "click.mp3";
    s.button_turn = 0.0f;
    s.arrow_time = 0.5f;
    s.side_panel_open = {700.0f, 680.0f};
    s.next_arrow_open_x = 725.437134f;
    // One unit further right than where opening a category puts it.
    s.next_arrow_back = {726.437134f, 365.0f};
    s.next_arrow_off = {1500.0f, 170.0f};
    s.prev_arrow_on = {716.0f, 990.0f};
    s.prev_arrow_off_open = {1500.0f, 980.0f};
    s.prev_arrow_off_back = {1500.0f, 990.0f};
    s.slot_x = 715.0f;
    s.slide_time = 0.8f;
    s.park_x = 1500.0f;
    s.marker_back_park_x = 7150.0f;
    s.marker_park_on_open = {1500.0f, 710.0f};
    s.praise_at_worn_sprite = false;
    s.praise_point = {358.0f, 560.0f};
    s.praise_z = 5;
    s.unlocked_marker_place = kParkPoint;
    return s;
}();

// Worn layers in the order they are added: equal z-orders draw in order of
// arrival, so the eyebrows lie lowest and the earrings (z 10) above the
// settings panel.
struct WornLayer {
    Category category;
    eng::Vec2 position;
    int z;
};

// clang-format off
inline constexpr std::array<WornLayer, kCategoryCount> kWornLayers{{
    {eyebrow,    {363.035675f, 734.634338f}, 0},
    {lens,       {363.034027f, 665.747437f}, 0},
    {eye_shadow, {370.022552f, 674.732727f}, 0},
    {eyelash,    {363.034515f, 674.732178f}, 0},
    {necklace,   {360.039459f, 255.422272f}, 0},
    {earring,    {370.019257f, 540.957397f}, 10},
    {hair,       {351.05423f,  567.907959f}, 0},
    {lips,       {364.03241f,  511.001617f}, 0},
    {blush,      {366.027466f, 567.909851f}, 0},
}};
// clang-format on

// Tool icons in the order they are created, with the place on their own page
// and the place at creation (tools of pages 2 and 3 start off screen).
struct ToolIcon {
    Category category;
    int page;
    eng::Vec2 page_place;
    eng::Vec2 start;
};

// clang-format off
inline constexpr std::array<ToolIcon, kCategoryCount> kToolIcons{{
    {lens,       1, {150.0f,        101.673973f}, {150.0f,        101.673973f}},
    {eyelash,    1, {381.004486f,   132.623138f}, {381.004486f,   132.623138f}},
    {eye_shadow, 1, {624.604431f,   126.632988f}, {624.604431f,   126.632988f}},
    {hair,       2, {150.0f,        101.673973f}, {1650.0f,       200.0f}},
    {lips,       2, {380.0f,        132.623138f}, {1500.0f,       150.0f}},
    {blush,      2, {650.0f,        126.632988f}, {1500.0f,       150.0f}},
    {eyebrow,    3, {150.0f,        101.0f},      {1500.0f,       150.0f}},
    {earring,    3, {380.0f,        101.0f},      {1500.0f,       150.0f}},
    {necklace,   3, {620.0f,        126.0f},      {1500.0f,       150.0f}},
}};
// clang-format on

constexpr const ToolIcon& tool_of(Category c) {
    for (const ToolIcon& t : kToolIcons) {
        if (t.category == c) {
            return t;
        }
    }
    return kToolIcons[0];
}

// Lock markers are created in this order (eyebrow last).
inline constexpr std::array<Category, kCategoryCount> kMarkerOrder{lens,  hair,    eyelash,  eye_shadow, lips,
                                                                   blush, earring, necklace, eyebrow};

// The tool panel's page switches: what is set at once (no slide) when the
// panel arrives on a page. Positions are design points.
enum class ToolNode { next_button, back_button, tool };

struct ToolMove {
    ToolNode node;
    Category category; // for ToolNode::tool
    eng::Vec2 place;
};

struct ToolPageSwitch {
    int new_page;
    std::array<ToolMove, 7> moves;
};

// clang-format off
inline constexpr std::array<ToolPageSwitch, 2> kToolForward{{
    {2, {{{ToolNode::back_button, lens, {40.0f, 260.0f}},
          {ToolNode::tool, lens,       {-1500.0f, 200.0f}},
          {ToolNode::tool, eyelash,    {-370.0f, 230.0f}},
          {ToolNode::tool, eye_shadow, {-650.0f, 200.0f}},
          {ToolNode::tool, hair,       {150.0f, 101.673973f}},
          {ToolNode::tool, lips,       {380.0f, 132.623138f}},
          {ToolNode::tool, blush,      {650.0f, 126.632988f}}}}},
    {3, {{{ToolNode::next_button, lens, {7350.422363f, 260.0f}},
          {ToolNode::tool, hair,       {-1500.0f, 200.0f}},
          {ToolNode::tool, lips,       {-3800.0f, 230.0f}},
          {ToolNode::tool, blush,      {-6500.0f, 200.0f}},
          {ToolNode::tool, eyebrow,    {150.0f, 101.0f}},
          {ToolNode::tool, earring,    {380.0f, 101.0f}},
          {ToolNode::tool, necklace,   {620.0f, 126.0f}}}}},
}};

inline constexpr std::array<ToolPageSwitch, 2> kToolBack{{
    {2, {{{ToolNode::next_button, lens, {725.422363f, 260.0f}},
          {ToolNode::tool, eyebrow,    {1500.0f, 101.0f}},
          {ToolNode::tool, earring,    {3800.0f, 101.0f}},
          {ToolNode::tool, necklace,   {6200.0f, 126.0f}},
          {ToolNode::tool, hair,       tool_of(hair).page_place},
          {ToolNode::tool, lips,       tool_of(lips).page_place},
          {ToolNode::tool, blush,      tool_of(blush).page_place}}}},
    {1, {{{ToolNode::back_button, lens, {-40.0f, 260.0f}},
          {ToolNode::tool, hair,       {1500.0f, 200.0f}},
          {ToolNode::tool, lips,       {3700.0f, 230.0f}},
          {ToolNode::tool, blush,      {6500.0f, 200.0f}},
          {ToolNode::tool, lens,       tool_of(lens).page_place},
          {ToolNode::tool, eyelash,    tool_of(eyelash).page_place},
          {ToolNode::tool, eye_shadow, tool_of(eye_shadow).page_place}}}},
}};
// clang-format on

// Fixed places of the screen, design points.
inline constexpr eng::Vec2 kBackgroundPlace{384.0f, 512.0f};
inline constexpr eng::Vec2 kCharacterPlace{365.0f, 523.0f};
inline constexpr eng::Vec2 kToolPanelPlace{384.997955f, 89.693642f};
inline constexpr eng::Vec2 kToolNextStart{725.422363f, 260.334534f};
// Partly past the left edge on page 1.
inline constexpr eng::Vec2 kToolBackStart{-40.0f, 260.334534f};
inline constexpr float kToolButtonScale = 0.85f;
inline constexpr eng::Vec2 kSidePanelStart{1500.0f, 510.0f};
inline constexpr float kSidePanelScale = 0.9f;
inline constexpr eng::Vec2 kNextArrowStart{1500.0f, 130.0f};
inline constexpr eng::Vec2 kPrevArrowStart{1500.0f, 910.0f};
inline constexpr eng::Vec2 kVideoMenuPlace{60.430603f, 850.25061f};

inline constexpr int kMarkerZ = 1;
inline constexpr int kSettingsZ = 5;
inline constexpr int kVideoMenuZ = 100;

} // namespace game::makeup
