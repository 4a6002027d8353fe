/*
 * Puts together the dress-up scene and passes its input on to an item panel and a bubble field,
 * which do the actual work. build() gives the panel its scale factors, then the worn layers,
 * category buttons, arrows, thumbnails and lock markers it will manage. Timers, touches and the
 * video button are thin forwards to those two members. Ownership of the sprites created here moves
 * to the screen, so the stored pointers are only for later access.
 */
#include "activities/dressup/Dressup_playarea.h"

#include "framework/Naming.h"
#include "framework/Setting_Playarea.h"

#include <engine/Action.h>
#include <engine/Log.h>
#include <string>

namespace game {

using namespace dressup;

Dressup_playarea::Dressup_playarea()
    : Screen(kTraits),
      panel_(*this, kPanelStyle, kCatalogue, [this](float seconds) { input_lockout(seconds); }),
      bubbles(*this, kBubblePulses) {}

// The position is a design point that at() converts, but the scales are used as given, so callers
// multiply in sx and sy themselves.
eng::Sprite* Dressup_playarea::place(std::string_view picture, eng::Vec2 design, float scale_x, float scale_y,
                                     int z, std::string name) {
    auto sprite = eng::Sprite::create(std::string(picture));
    sprite->setPosition(at(design.x, design.y));
    sprite->setScale(scale_x, scale_y);
    return add_named(*this, std::move(sprite), std::move(name), z);
}

bool Dressup_playarea::build() {
    using namespace eng::act;
    eng::log::debug(kLogTag, "Main Dressup");
    panel_.set_factors(sx, sy);

    background_sprite = place(kBackground, kBackgroundAt, sx, sy, kBackgroundZ, "background_sprite");
    eng::log::debug(kLogTag, "D1");
    // The character, face overlays and worn layers share kDressZ, and equal z-orders draw in order
    // of arrival. The order of these calls is therefore the stacking order: moving the overlays
    // above this line would put them behind the character.
    character_sprite = place(kCharacter, kCharacterAt, sx, sy, kDressZ, "character_sprite");
    eng::log::debug(kLogTag, "D2");

    for (std::size_t k = 0; k < kFaceOverlays.size(); ++k) {
        const FaceOverlay& f = kFaceOverlays[k];
        face_overlays[k] = place(f.picture, f.at, f.scale * sx, f.scale * sy, kDressZ,
                                 field_name("face_overlays", static_cast<int>(k)));
        eng::log::debug(kLogTag, "D%d", static_cast<int>(k) + 3);
    }
    eng::log::debug(kLogTag, "Main lash");

    eng::log::debug(kLogTag, "Main useitem");
    for (const WornPlace& w : kWornLayers) {
        panel_.add_worn_sprite(w.category, w.at, sx, sy, kDressZ);
    }
    eng::log::debug(kLogTag, "D9");

    for (const ButtonPlace& b : kButtons) {
        // The category number is the index into both kCatalogue and category_button, so kButtons
        // may list the buttons in another order.
        const ItemCategory& row = kCatalogue[static_cast<std::size_t>(b.category)];
        eng::Sprite* button =
            place(row.button_picture, b.start, sx, sy, b.z, field_name("category_button", row.key));
        // The button is created at its start place and slides to its rest place, so its position
        // is not final until kButtonSlideTime has passed.
        button->runAction(moveTo(kButtonSlideTime, at(b.rest.x, b.rest.y)));
        category_button[static_cast<std::size_t>(b.category)] = button;
        panel_.set_category_button(b.category, button);
    }
    eng::log::debug(kLogTag, "D10");

    eng::log::debug(kLogTag, "Main panel");
    panel_.add_side_panel(kSidePanel, kSidePanelAt, kSidePanelScale * sx, kSidePanelScale * sy, kDressZ);
    eng::log::debug(kLogTag, "D11");
    panel_.add_next_arrow(kNextArrow, kNextArrowAt, sx, sy, kDressZ);
    panel_.add_prev_arrow(kPrevArrow, kPrevArrowAt, sx, sy, kDressZ);
    eng::log::debug(kLogTag, "D12");

    for (int c = 0; c < kCategoryCount; ++c) {
        for (int i = 1; i <= kItemsPerCategory; ++i) {
            // Items count from 1 and slots from 0, and the column repeats after kSlots items: item
            // 1 and item kSlots + 1 both get slot 0.
            const float y = kSlotY[static_cast<std::size_t>((i - 1) % kSlots)];
            // Scale 0 keeps the thumbnail invisible although it already stands in its slot.
            panel_.add_thumbnail(c, i, {kSlotX, y}, 0.0f, kDressZ);
        }
    }
    eng::log::debug(kLogTag, "D13");
    // Markers belong to a slot, not to an item, so each category has kSlots of them, also created
    // at scale 0.
    for (int c = 0; c < kCategoryCount; ++c) {
        for (int k = 1; k <= kSlots; ++k) {
            panel_.add_lock_marker(c, k, kLockMarker, {kSlotX, kSlotY[static_cast<std::size_t>(k - 1)]}, 0.0f,
                                   0.0f, kDressZ);
        }
    }
    eng::log::debug(kLogTag, "D15");

    auto item = eng::MenuItem::create(kVideoButton, kVideoButton,
                                      [this](eng::MenuItem* sender) { VideoADS_clicked(sender); });
    item->setScale((sx + sy) / 2.0f);
    item->setTag(1);
    item->runAction(repeatForever(seq(scaleTo(0.8, 0.9f), scaleTo(0.8, 1.0f))));
    item->setName("video_button");
    // The plain pointer has to be taken before the item is moved into the menu on the next line.
    video_button = item.get();
    auto menu = eng::Menu::create(std::move(item));
    menu->setPosition(at(kVideoMenuAt.x, kVideoMenuAt.y));
    video_menu = add_named(*this, std::move(menu), "video_menu", kVideoMenuZ);

    add_settings_panel<Setting_Playarea>(kSettingsPanelZ);
    eng::log::debug(kLogTag, "Main Setting_Playarea");
    return true;
}

void Dressup_playarea::after_timers() {
    schedule("lock_open", [this](float dt) { lock_open(dt); });
    schedule(
        "tag_genarate", [this](float dt) { tag_genarate(dt); }, 0.5);
}

void Dressup_playarea::touch_began(eng::Vec2 p, const eng::Touch&) {
    eng::log::debug(kLogTag, "onTouchBegan pressed back button");
    // A popped bubble does not shield what lies below it.
    bubbles.pop_test(p);
    panel_.handle_touch(p);
}

// Drags do nothing on this screen; bubbles and panel react to the start of a touch.
void Dressup_playarea::touch_moved(eng::Vec2, const eng::Touch&) {}

void Dressup_playarea::finel_particle(float dt) {
    panel_.finel_particle(dt);
}

void Dressup_playarea::lock_open(float dt) {
    panel_.lock_open(dt);
}

void Dressup_playarea::tag_genarate(float dt) {
    bubbles.tag_genarate(dt);
}

void Dressup_playarea::VideoADS_clicked(eng::MenuItem*) {
    panel_.VideoADS_clicked();
}

void Dressup_playarea::dump_fields(Json& screen) const {
    panel_.dump_state(screen);
    bubbles.dump_fields(screen);
}

} // namespace game
