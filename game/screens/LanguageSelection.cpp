/*
 * Builds the popup in which the player picks a language, and handles its taps in one method.
 * build() gives each item a tag and the same handler; Button_TouchMethod() reads the tag to tell
 * close, language and backdrop apart. A language tap writes the shared state and the stored
 * setting, then switches to a new main menu, which reads that setting. Closing only moves the
 * popup away, so its nodes live on.
 */
#include "screens/LanguageSelection.h"

#include "core/Screens.h"
#include "core/State.h"
#include "framework/Naming.h"

#include <cstdio>
#include <engine/Action.h>
#include <engine/Audio.h>
#include <engine/Log.h>
#include <engine/Settings.h>
#include <string>

namespace game {
namespace {

using namespace eng::act;

// Both tags must stay outside 0 to 10, the range of the language tags. The backdrop's 1000 matches
// no branch of the handler, so a tap on it does nothing.
constexpr int kBackdropTag = 1000;
constexpr int kCloseTag = 420;

// Menu positions of the language buttons, by tag.
constexpr std::array<eng::Vec2, 11> kLanguagePlaces{{
    {180.0f, 740.0f},
    {380.0f, 740.0f},
    {580.0f, 740.0f},
    {180.0f, 570.0f},
    {380.0f, 570.0f},
    {580.0f, 570.0f},
    {180.0f, 400.0f},
    {380.0f, 400.0f},
    {580.0f, 400.0f},
    {180.0f, 235.0f},
    {380.0f, 235.0f},
}};

// Far outside the visible area: where a closed popup is parked.
constexpr eng::Vec2 kParked{564654592.0f, 56456456.0f};

std::string language_picture(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "Language_%d.png", number);
    return name;
}

} // namespace

bool LanguageSelection::build() {
    auto handler = [this](eng::MenuItem* sender) { Button_TouchMethod(sender); };

    auto backdrop = eng::MenuItem::create("black_bg.png", "black_bg.png", handler);
    backdrop->setTag(kBackdropTag);
    backdrop->setScale(sx, sy);
    backdrop->setName("backdrop_item");
    // Taken before the item is moved into its menu; the menu then owns it and this pointer only
    // refers to it.
    backdrop_item = backdrop.get();
    auto backdrop_menu = eng::Menu::create(std::move(backdrop));
    backdrop_menu->setPosition(visible_size.width / 2.0f, visible_size.height / 2.0f);
    addChild(std::move(backdrop_menu), 0);

    // In the backdrop item's own coordinates: slides in to its centre.
    const eng::Size backdrop_size = backdrop_item->contentSize();
    const eng::Vec2 centre{backdrop_size.width / 2.0f, backdrop_size.height / 2.0f};
    popup_sprite = add_named(*backdrop_item, eng::Sprite::create("popup_dunerose.png"), "popup_sprite");
    popup_sprite->setPosition(centre.x - 500.0f, centre.y);
    popup_sprite->runAction(moveTo(1.0, centre));

    const float s = (sx + sy) / 2.0f;
    auto close = eng::MenuItem::create("Setting_close.png", "Setting_close.png", handler);
    close->setTag(kCloseTag);
    close->setScale(s);
    close->setAnchorPoint({0.5f, 1.0f});
    close->setName("close_item");
    close->runAction(repeatForever(seq(scaleTo(1.0, 0.9f), scaleTo(1.0, 0.8f))));
    close_item = close.get();
    auto close_menu = eng::Menu::create(std::move(close));
    close_menu->setVisible(false);
    close_menu->setPosition(at(-670.0f, 860.0f));
    // Usable two seconds after creation.
    close_menu->runAction(seq(moveTo(1.0, at(670.0f, 860.0f)), wait(1.0), show()));
    addChild(std::move(close_menu), 100);

    // Index i links four things: place i, tag i, picture i + 1 and slot i. For i = 4 that is tag 4
    // at (380, 570) with Language_5.png.
    for (int i = 0; i < static_cast<int>(kLanguagePlaces.size()); ++i) {
        const std::string picture = language_picture(i + 1);
        auto item = eng::MenuItem::create(picture, picture, handler);
        item->setScale(0.7f * s);
        // Hidden for the first second, the time popup_sprite needs to slide in, so the buttons
        // don't appear ahead of their panel.
        item->setVisible(false);
        item->runAction(seq(wait(1.0), show()));
        item->runAction(repeatForever(seq(scaleTo(1.0, 0.7f), scaleTo(1.0, 0.6f))));
        item->setTag(i);
        item->setName(field_name("language_items", i));
        language_items[static_cast<std::size_t>(i)] = item.get();
        auto menu = eng::Menu::create(std::move(item));
        const eng::Vec2 place = kLanguagePlaces[static_cast<std::size_t>(i)];
        menu->setPosition(at(place.x, place.y));
        addChild(std::move(menu), 0);
    }
    return true;
}

void LanguageSelection::Button_TouchMethod(eng::MenuItem* sender) {
    if (!sender) {
        return;
    }
    const int tag = sender->tag();
    if (tag == kCloseTag) {
        eng::audio().playEffect("click.mp3");
        setPosition(kParked);
        return;
    }
    if (tag >= 0 && tag < static_cast<int>(language_items.size())) {
        // The state keeps the tag, counting from 0, while the setting counts from 1 and
        // Home_screen takes 0 as no choice. Tag 4 is stored as 5, which title_number() returns
        // unchanged. The write has to come before go_to(), because the new menu reads the setting
        // while it builds.
        State& s = state();
        s.LanguageID = tag;
        eng::log::debug(kLogTag, "lang_id%d", s.LanguageID);
        s.set_language = &eng::settings();
        s.set_language->setInt(keys::kLanguage, tag + 1);
        s.set_language->flush();
        go_to(ScreenId::Home_screen);
    }
}

} // namespace game
