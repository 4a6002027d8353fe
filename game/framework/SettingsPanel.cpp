/*
 * Builds five one-button menus on a single point and drives them from one callback. A button's
 * tag, 1 to 5, is also its index in panel_menus and its place in the fan, so the constants, the
 * array and the loops have to change together. A tap disables the menus, schedules their return,
 * plays the sound and then branches on the tag. The fan moves the menus while pulse() scales the
 * items inside them, so the two effects do not overwrite each other. The sound choice lives in
 * state(), where the next panel's build() picks it up.
 */
#include "framework/SettingsPanel.h"

#include "core/AdmobHelper.h"
#include "core/State.h"
#include "framework/Naming.h"

#include <engine/Action.h>
#include <engine/Audio.h>
#include <engine/Log.h>
#include <vector>

namespace game {
namespace {

constexpr int kSettingsTag = 1;
constexpr int kSecondTag = 2;
constexpr int kSoundTag = 3;
constexpr int kShareTag = 4;
constexpr int kMoreTag = 5;

constexpr const char* kTapSound = "tap_sound.mp3";
constexpr const char* kSoundOn = "Sound-On.png";
constexpr const char* kSoundOff = "Sound-Off.png";

// The menus lie on top of the screen's own elements.
constexpr int kMenuZ = 100;
// Taps are ignored this long after any tap.
constexpr double kTapLock = 1.0;
// Distance between two buttons of the fan, in design units.
constexpr float kFanStep = 120.0f;

} // namespace

SettingsPanel::SettingsPanel(const ScreenTraits& traits, const PanelTraits& panel)
    : ScreenLayer(traits), panel_(panel) {}

// Ownership of the item moves to its menu and that of the menu to the layer; the pointers kept
// here are for access only. The tag indexes an array of six, so it must stay within 1 to 5 here,
// and slot 0 remains null.
eng::Menu* SettingsPanel::add_item(int tag, const char* name, const char* image, float scale) {
    auto item = eng::MenuItem::create(image, image, [this](eng::MenuItem* sender) { panel_clicked(sender); });
    item->setTag(tag);
    item->setScale(scale);
    item->setName(name);
    auto menu = eng::Menu::create();
    eng::MenuItem* kept = menu->addChild(std::move(item));
    menu->setPosition(at(panel_.home_x, panel_.home_y));
    menu->setName(field_name("panel_menus", tag));
    eng::Menu* added = addChild(std::move(menu), kMenuZ);
    switch (tag) {
    case kSettingsTag:
        settings_item = kept;
        break;
    case kSecondTag:
        second_item = kept;
        break;
    case kSoundTag:
        sound_item = kept;
        break;
    case kShareTag:
        share_item = kept;
        break;
    case kMoreTag:
        more_item = kept;
        break;
    default:
        break;
    }
    panel_menus[static_cast<std::size_t>(tag)] = added;
    return added;
}

void SettingsPanel::dump_as_panel(Json& panel) const {
    ScreenLayer::dump_as_panel(panel);
    panel["is_open"] = open_state();
}

bool SettingsPanel::build() {
    item_count = 5;
    fan_direction = panel_.fan_direction;
    // With sx 1 and sy 1.5 the four fanned items get scale 1.25 and the settings button 1.2 times
    // that, 1.5.
    item_scale = (sx + sy) / 2.0f;

    // Added under the settings button, which ends up on top of the stack.
    add_item(kSecondTag, panel_.second_item_name, panel_.second_item_image, item_scale);
    add_item(kSoundTag, "sound_item", state().is_music_on ? kSoundOn : kSoundOff, item_scale);
    add_item(kShareTag, "share_item", "main_Share-Button.png", item_scale);
    add_item(kMoreTag, "more_item", "More.png", item_scale);
    add_item(kSettingsTag, "settings_item", "Setting-Button.png", 1.2f * item_scale);

    eng::Audio& audio = eng::audio();
    // The volumes are applied again by each new panel, so a muted game stays muted when a screen
    // with a panel is entered.
    if (!state().is_music_on) {
        audio.setEffectsVolume(0.0f);
        audio.setBackgroundMusicVolume(0.0f);
    } else {
        audio.setBackgroundMusicVolume(0.5f);
        audio.setEffectsVolume(1.0f);
        audio.resumeBackgroundMusic();
    }
    return true;
}

void SettingsPanel::panel_desable(float) {
    for (int i = 1; i <= item_count; ++i) {
        if (eng::Menu* m = panel_menus[static_cast<std::size_t>(i)]) {
            m->setEnabled(false);
        }
    }
}

void SettingsPanel::panel_enable(float) {
    for (int i = 1; i <= item_count; ++i) {
        if (eng::Menu* m = panel_menus[static_cast<std::size_t>(i)]) {
            m->setEnabled(true);
        }
    }
}

void SettingsPanel::pulse(eng::MenuItem* item, std::initializer_list<std::pair<float, float>> steps) const {
    std::vector<eng::ActionPtr> parts;
    for (const auto& [duration, factor] : steps) {
        // Factors are relative to item_scale: at 0.8, a factor of 1.2 gives 0.96. Callers end on
        // 1.0 to return the button to its resting size; the settings button rests at 1.2, so that
        // ending would leave it smaller.
        parts.push_back(eng::act::scaleTo(duration, factor * item_scale));
    }
    item->runAction(eng::act::sequence(std::move(parts)));
}

void SettingsPanel::panel_clicked(eng::MenuItem* sender) {
    if (!sender) {
        return;
    }
    const int tag = sender->tag();
    // The menus go off before the branch, so they are already disabled when the button's own
    // action starts. A direct call with settings_item does not pass through them and is handled
    // even during the lock.
    panel_desable(0.0f);
    scheduleOnce(
        "panel_enable", [this](float dt) { panel_enable(dt); }, kTapLock);
    eng::audio().playEffect(kTapSound);

    switch (tag) {
    case kSettingsTag:
        fan();
        break;
    case kSecondTag:
        second_item_clicked(sender);
        break;
    case kSoundTag:
        if (panel_.pulse_sound_item) {
            pulse(sender, {{0.3f, 0.5f}, {0.3f, 1.2f}, {0.2f, 1.0f}});
        }
        toggle_sound(sender);
        break;
    case kShareTag:
        if (panel_.repeat_share_sound) {
            eng::audio().playEffect(kTapSound);
        }
        pulse(sender, {{0.2f, 0.5f}, {0.2f, 1.0f}});
        AdmobHelper::shareApp();
        break;
    case kMoreTag:
        pulse(sender, {{0.3f, 0.5f}, {0.3f, panel_.more_item_peak}, {0.2f, 1.0f}});
        eng::log::debug(kLogTag, "More_games");
        AdmobHelper::moreGames();
        break;
    default:
        break;
    }
}

void SettingsPanel::toggle_sound(eng::MenuItem* item) {
    eng::Audio& audio = eng::audio();
    if (!state().is_music_on) {
        state().is_music_on = true;
        item->setNormalImage(kSoundOn);
        item->setSelectedImage(kSoundOn);
        audio.setEffectsVolume(1.0f);
        audio.setBackgroundMusicVolume(0.5f);
        // The tap sound started in panel_clicked() was played while the effects volume was 0, so
        // it is played again now that the volume is up.
        audio.playEffect(kTapSound);
    } else {
        // The music keeps running, silent.
        state().is_music_on = false;
        item->setNormalImage(kSoundOff);
        item->setSelectedImage(kSoundOff);
        audio.setEffectsVolume(0.0f);
        audio.setBackgroundMusicVolume(0.0f);
    }
}

// Opening gives menus 1 to 5 offsets of 0, 120, 240, 360 and 480 design units over 0.5, 0.7, 0.9,
// 1.1 and 1.3 seconds, so the settings button stays put and the last one arrives last. Closing
// runs the same times with negative offsets.
void SettingsPanel::fan() {
    float offset = 0.0f;
    double duration = 0.5;
    float step = kFanStep;
    if (is_open == 1) {
        is_open = 0;
        step = -kFanStep;
    } else {
        is_open = 1;
    }
    for (int i = 1; i <= item_count; ++i) {
        eng::Vec2 by;
        switch (fan_direction) {
        case 1:
            by = {0.0f, -offset * sy};
            break;
        case 2:
            by = {0.0f, offset * sy};
            break;
        case 3:
            by = {offset * sx, 0.0f};
            break;
        case 4:
            by = {-offset * sx, 0.0f};
            break;
        default:
            break;
        }
        if (eng::Menu* m = panel_menus[static_cast<std::size_t>(i)]) {
            // The moves are relative, so folding back relies on is_open alternating and on sx, sy
            // and fan_direction staying the same between the two taps.
            m->runAction(
                eng::act::seq(eng::act::wait(0.0), eng::act::easeBackOut(eng::act::moveBy(duration, by))));
        }
        offset += step;
        duration += 0.2;
    }
}

} // namespace game
