/*
 * Builds the animated main menu and routes taps on its three buttons. build() starts two timers,
 * then adds the sprites, background first, and keeps plain pointers to them in the fields;
 * touch_began() later hit-tests three of those pointers. The title picture comes from the stored
 * language setting or, without a usable one, from the device language. Music changes by timer: one
 * track starts with the screen and a looping one replaces it 20 seconds later.
 */
#include "screens/Home_screen.h"

#include "core/AdmobHelper.h"
#include "core/Screens.h"
#include "core/State.h"
#include "framework/Naming.h"
#include "screens/Baby_setting_panel.h"
#include "screens/LanguageSelection.h"

#include <array>
#include <cstdio>
#include <engine/Action.h>
#include <engine/Application.h>
#include <engine/Audio.h>
#include <engine/Log.h>
#include <engine/Settings.h>
#include <string>

namespace game {
namespace {

using namespace eng::act;

// The code is compared in full, so only the bare form matches: "fr" gives 4, while "fr-CA" finds
// no row and falls back to kDefaultTitle.
struct DeviceTitle {
    std::string_view code;
    int number;
};

// Numbers 6 and 7 are never chosen by the device language.
constexpr std::array<DeviceTitle, 9> kDeviceTitles{{
    {"ar", 1},
    {"zh", 2},
    {"en", 3},
    {"fr", 4},
    {"de", 5},
    {"ja", 8},
    {"ko", 9},
    {"ru", 10},
    {"es", 11},
}};
constexpr int kDefaultTitle = 3;
constexpr int kLanguageCount = 11;

// Sprites go in at z 0, the settings panel at 5 and the language popup at 5000, so the popup has
// to keep the largest value to cover both.
constexpr int kPanelZ = 5;
constexpr int kLanguagePopupZ = 5000;
constexpr float kVideoLockout = 0.8f;

std::string title_picture(int number) {
    char name[64];
    std::snprintf(name, sizeof name, "Language_title_%d.png", number);
    return name;
}

} // namespace

// The device code matters only when the stored number is out of range. Stored 7 returns 7 although
// no device code maps to it; stored 0 with "ko" returns 9; stored 12 with "it" returns 3.
int Home_screen::title_number(int stored_language, std::string_view device_language) {
    if (stored_language >= 1 && stored_language <= kLanguageCount) {
        return stored_language;
    }
    for (const DeviceTitle& t : kDeviceTitles) {
        if (t.code == device_language) {
            return t.number;
        }
    }
    return kDefaultTitle;
}

bool Home_screen::build() {
    scheduleOnce(
        "moreapps", [this](float dt) { moreapps(dt); }, 1.0);
    eng::audio().playBackgroundMusic("SeaSide (1).mp3", false);
    scheduleOnce(
        "Sound_method", [this](float dt) { Sound_method(dt); }, 20.0);

    auto place = [this](const char* picture, float x, float y, std::string name) {
        auto sprite = eng::Sprite::create(picture);
        sprite->setPosition(at(x, y));
        sprite->setScale(sx, sy);
        return add_named(*this, std::move(sprite), std::move(name), 0);
    };

    background_sprite = place("main_bg.png", 384.0f, 512.0f, "background_sprite");

    std::unique_ptr<eng::Sprite> title;
    // Only a stored choice goes through lockopen(); otherwise 0 is passed as the stored number,
    // which fails the range test and forces the device lookup.
    const int stored = eng::settings().getInt(keys::kLanguage);
    if (stored >= 1 && stored <= kLanguageCount) {
        title = lockopen(stored);
    } else {
        title = eng::Sprite::create(title_picture(title_number(0, eng::Application::languageCode())));
    }
    // Without a picture the screen still builds, and title_sprite stays null.
    if (title) {
        title->setPosition(at(362.035675f, 880.337524f));
        title->setScale(0.8f * sx, 0.8f * sy);
        title->runAction(repeatForever(seq(rotateTo(0.5, -3.0f), rotateTo(0.5, 3.0f))));
        title_sprite = add_named(*this, std::move(title), "title_sprite", 0);
    }

    character_sprite = place("Character-1.png", 240.257965f, 495.027954f, "character_sprite");

    tail_sprite = place("tail-1.png", 148.387772f, 338.285889f, "tail_sprite");
    tail_sprite->runAction(animateForever({"tail-2.png", "tail-3.png", "tail-1.png"}, 1.0));

    water_sprite = place("Water.png", 382.002869f, 238.441116f, "water_sprite");
    water_sprite->setScale(sx, 1.2f * sy);
    water_sprite->runAction(repeatForever(seq(scaleTo(0.8, 1.3f), scaleTo(0.8, 1.4f))));

    play_button = place("Play_Button_Anim_1.png", 384.0f, 200.0f, "play_button");
    // Grows from nothing in 0.5 s; the frame animation waits the same 0.5 s, so it begins once the
    // button has its full size. Change both times together.
    play_button->setScale(0.0f);
    play_button->runAction(scaleTo(0.5, 1.0f));
    play_button->runAction(seq(wait(0.5), animate({"Play_Button_Anim_2.png", "Play_Button_Anim_3.png",
                                                   "Play_Button_Anim_4.png", "Play_Button_Anim_5.png"},
                                                  0.5)));

    language_button = place("Multi_Button.png", 700.0f, 100.0f, "language_button");
    language_button->setScale(0.0f);
    language_button->runAction(scaleTo(0.5, 0.9f));

    video_button = place("video_ads_button.png", 100.0f, 200.0f, "video_button");
    video_button->runAction(repeatForever(seq(scaleTo(0.7, 1.0f), scaleTo(0.7, 1.1f))));
    return true;
}

void Home_screen::after_timers() {
    add_settings_panel<Baby_setting_panel>(kPanelZ);
}

// Logs the LanguageID held in the shared state, not the argument. That ID counts from 0 and the
// argument from 1, so right after picking the third language the log reads ID2 while the picture
// is number 3.
std::unique_ptr<eng::Sprite> Home_screen::lockopen(int language) {
    eng::log::debug(kLogTag, "ID%d", state().LanguageID);
    return eng::Sprite::create(title_picture(language));
}

void Home_screen::moreapps(float) {
    AdmobHelper::moreGames();
}

void Home_screen::Sound_method(float) {
    eng::audio().playBackgroundMusic("WavelinSound.mp3", true);
}

void Home_screen::touch_began(eng::Vec2 p, const eng::Touch&) {
    if (eng::rectContainsPoint(play_button->boundingBox(), p)) {
        eng::audio().playEffect("play_btn.mp3");
        go_to(ScreenId::level_screen);
    }
    if (eng::rectContainsPoint(video_button->boundingBox(), p)) {
        eng::audio().playEffect("click.mp3");
        AdmobHelper::showVideo();
        input_lockout(kVideoLockout);
    }
    if (eng::rectContainsPoint(language_button->boundingBox(), p)) {
        eng::audio().playEffect("play_btn.mp3");
        if (auto popup = LanguageSelection::create()) {
            addChild(std::move(popup), kLanguagePopupZ);
        }
    }
}

} // namespace game
