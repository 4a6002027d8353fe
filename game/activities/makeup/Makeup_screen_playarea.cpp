/*
 * Builds the makeup scene from the tables in the catalogue header and runs the bottom tool panel,
 * while the item panel handles the categories, thumbnails and locks. A touch is tested against the
 * two page buttons and then handed to the item panel. A page button changes the page counter,
 * looks up the matching row in the forward or back table and sets the listed nodes to their new
 * places at once. The counter and the places must agree, so build() starts with page 1 and the
 * icons' start places.
 */
#include "activities/makeup/Makeup_screen_playarea.h"

#include "framework/Naming.h"
#include "framework/Setting_Playarea.h"

#include <engine/Action.h>
#include <engine/Audio.h>

namespace game {

using namespace makeup;

namespace {

// Category values are the row numbers of kCatalogue, so the enum and the array must keep the same
// order: eyebrow gives 6, the seventh row.
constexpr int index_of(Category c) {
    return static_cast<int>(c);
}

// A missing node is never hit. The test uses the bounding box, so transparent corners of a picture
// count too.
bool hit(const eng::Node* node, eng::Vec2 p) {
    return node != nullptr && eng::rectContainsPoint(node->boundingBox(), p);
}

} // namespace

Makeup_screen_playarea::Makeup_screen_playarea()
    : Screen(kTraits),
      panel_(*this, kPanelStyle, kCatalogue, [this](float seconds) { input_lockout(seconds); }) {}

bool Makeup_screen_playarea::build() {
    tool_page_ = 1;
    panel_.set_factors(sx, sy);

    // The design scale is multiplied by both screen factors here. With z left at 0, creation order
    // decides what covers what.
    auto sprite = [this](const char* picture, const char* name, eng::Vec2 design, float scale, int z = 0) {
        auto s = eng::Sprite::create(picture);
        s->setPosition(at(design.x, design.y));
        s->setScale(scale * sx, scale * sy);
        return add_named(*this, std::move(s), name, z);
    };

    background_sprite = sprite("Makeup_Bg.png", "background_sprite", kBackgroundPlace, 1.0f);
    character_sprite = sprite("makeup_Character.png", "character_sprite", kCharacterPlace, 1.0f);

    // All layers but the earrings have z 0, so the tool panel created after them draws over them.
    for (const WornLayer& layer : kWornLayers) {
        panel_.add_worn_sprite(index_of(layer.category), layer.position, sx, sy, layer.z);
    }

    tool_panel = sprite("Penal.png", "tool_panel", kToolPanelPlace, 1.0f);
    tool_next_button =
        sprite("down_panal_next_button.png", "tool_next_button", kToolNextStart, kToolButtonScale);
    tool_back_button =
        sprite("down_panal_back_button.png", "tool_back_button", kToolBackStart, kToolButtonScale);

    for (const ToolIcon& tool : kToolIcons) {
        const ItemCategory& row = kCatalogue[tool.category];
        auto s = eng::Sprite::create(std::string(row.button_picture));
        s->setPosition(at(tool.start.x, tool.start.y));
        s->setScale(sx, sy);
        eng::Sprite* icon = add_named(*this, std::move(s), field_name("tool_icon", row.key));
        // Stored by category, not by creation order: hair is the fourth icon created but goes to
        // index 1.
        tool_icon[tool.category] = icon;
        panel_.set_category_button(index_of(tool.category), icon);
    }

    panel_.add_side_panel("Side-Penal.png", kSidePanelStart, kSidePanelScale * sx, kSidePanelScale * sy, 0);
    panel_.add_next_arrow("Next_Arrow.png", kNextArrowStart, sx, sy, 0);
    panel_.add_prev_arrow("Prew_Arrow.png", kPrevArrowStart, sx, sy, 0);

    // Parked thumbnails keep the height of their slot, so that they slide in
    // level with it.
    for (std::size_t c = 0; c < kCategoryCount; ++c) {
        const ItemCategory& row = kCatalogue[c];
        const float scale = row.scale.open_scale;
        for (int i = 1; i <= kItemsPerCategory; ++i) {
            eng::Sprite* t = panel_.add_thumbnail(static_cast<int>(c), i, kParkPoint, scale, 0);
            // The panel was given the plain scale; the screen factors are applied here. For hair,
            // 0.6 with an sx of 1.5 becomes 0.9.
            t->setScale(scale * sx, scale * sy);
            const auto slot = static_cast<std::size_t>((i - 1) % kSlots);
            // Items beyond kFreeItems take the heights of page1_y. For hair the top slot is then
            // 915 instead of 925.
            const float y = i > kFreeItems ? row.move.page1_y[slot] : row.move.page0_open_y[slot];
            t->setPosition(at(kPanelStyle.park_x, y));
        }
    }
    for (Category c : kMarkerOrder) {
        const ItemCategory& row = kCatalogue[c];
        for (int k = 1; k <= kSlots; ++k) {
            eng::Sprite* m =
                panel_.add_lock_marker(index_of(c), k, "getitem_free_1.png", kParkPoint, sx, sy, kMarkerZ);
            m->setTag(k);
            // Markers always use the page1_y heights, so the fifth necklace marker parks at 450,
            // not at the standard 465.
            m->setPosition(at(kPanelStyle.park_x, row.move.page1_y[static_cast<std::size_t>(k - 1)]));
        }
    }

    add_settings_panel<Setting_Playarea>(kSettingsZ);
    return true;
}

// The video button is added here rather than in build(); its z of 100 keeps it above the settings
// panel at 5 and the earrings at 10.
void Makeup_screen_playarea::after_timers() {
    auto item = eng::MenuItem::create("video_ads_button.png", "video_ads_button.png",
                                      [this](eng::MenuItem* sender) { VideoADS_clicked(sender); });
    item->setName("video_button");
    item->setTag(1);
    item->setScale((sx + sy) / 2.0f);
    item->runAction(
        eng::act::repeatForever(eng::act::seq(eng::act::scaleTo(0.8, 0.9f), eng::act::scaleTo(0.8, 1.0f))));
    // Taken before the move below, which leaves item empty.
    video_button = item.get();
    auto menu = eng::Menu::create(std::move(item));
    menu->setPosition(at(kVideoMenuPlace.x, kVideoMenuPlace.y));
    video_menu = add_named(*this, std::move(menu), "video_menu", kVideoMenuZ);

    schedule("lock_open", [this](float dt) { lock_open(dt); });
}

void Makeup_screen_playarea::touch_began(eng::Vec2 point, const eng::Touch&) {
    // The screen's own tests first, then the item panel's; every test runs,
    // whatever the earlier ones hit.
    if (hit(tool_next_button, point)) {
        tool_panel_forward();
    }
    // A forward step just above may already have moved this button, from x -40 to 40 on page 2,
    // and the test uses the new place.
    if (hit(tool_back_button, point)) {
        tool_panel_back();
    }
    panel_.handle_touch(point);
}

void Makeup_screen_playarea::set_tool_page_places(const ToolPageSwitch& page) {
    for (const ToolMove& move : page.moves) {
        // Rows for the two buttons carry lens only as a filler; the category is read just for
        // ToolNode::tool.
        eng::Node* node = move.node == ToolNode::next_button   ? tool_next_button
                          : move.node == ToolNode::back_button ? tool_back_button
                                                               : tool_icon[move.category];
        if (node != nullptr) {
            node->setPosition(at(move.place.x, move.place.y));
        }
    }
}

void Makeup_screen_playarea::tool_panel_forward() {
    eng::audio().playEffect("click.mp3");
    // The counter changes first because the table rows are keyed by the page being entered. A page
    // without a row moves nothing, but the click and the count still happen.
    tool_page_ += 1;
    for (const ToolPageSwitch& page : kToolForward) {
        if (page.new_page == tool_page_) {
            set_tool_page_places(page);
        }
    }
}

void Makeup_screen_playarea::tool_panel_back() {
    eng::audio().playEffect("click.mp3");
    tool_page_ -= 1;
    // Going back needs its own table, since page 2 entered from page 3 must bring the next button
    // back from x 7350 and send eyebrow, earring and necklace off to the right.
    for (const ToolPageSwitch& page : kToolBack) {
        if (page.new_page == tool_page_) {
            set_tool_page_places(page);
        }
    }
}

void Makeup_screen_playarea::VideoADS_clicked(eng::MenuItem*) {
    panel_.VideoADS_clicked();
}

void Makeup_screen_playarea::lock_open(float dt) {
    panel_.lock_open(dt);
}

void Makeup_screen_playarea::dump_fields(Json& screen) const {
    panel_.dump_state(screen);
    screen["tool_page"] = tool_page_;
    // The praise always goes to one fixed point in this activity.
    screen["praise_point"] = point_json(at(kPanelStyle.praise_point.x, kPanelStyle.praise_point.y));
}

} // namespace game
