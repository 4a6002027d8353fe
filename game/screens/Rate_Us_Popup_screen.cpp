/*
 * Puts up the rating popup and records the player's decision to rate. build() adds the backdrop,
 * the two pictures and the two buttons, each item with its own handler. Rating opens the host's
 * page, saves level 2 and sets the same value in the shared state, where level_screen looks for
 * it; closing changes neither. Both paths end in hide_popup(), which moves the parts away without
 * destroying them.
 */
#include "screens/Rate_Us_Popup_screen.h"

#include "core/AdmobHelper.h"
#include "core/Layout.h"
#include "core/State.h"
#include "framework/Naming.h"

#include <engine/Action.h>
#include <engine/Audio.h>
#include <engine/Settings.h>
#include <utility>

namespace game {
namespace {

using namespace eng::act;

constexpr int kZ = 0;
constexpr int kBackdropTag = 1000;
constexpr int kRateTag = 2000;
constexpr int kCloseTag = 3000;

} // namespace

bool Rate_Us_Popup_screen::build() {
    // Each button sits alone in its own menu.
    auto add_button = [this](const char* picture, int tag, const char* name, eng::MenuCallback callback,
                             eng::Vec2 menu_point, const char* menu_name, eng::Menu** menu_out) {
        auto item = eng::MenuItem::create(picture, picture, std::move(callback));
        item->setTag(tag);
        item->setName(name);
        auto menu = eng::Menu::create();
        // The pointer is taken while the menu is still held here; afterwards the screen owns the
        // menu and the menu owns the item.
        eng::MenuItem* kept = menu->addChild(std::move(item));
        menu->setPosition(menu_point);
        *menu_out = add_named(*this, std::move(menu), menu_name, kZ);
        return kept;
    };

    backdrop_item = add_button(
        "black_bg.png", kBackdropTag, "backdrop_item",
        [this](eng::MenuItem* sender) { Button_TouchMethod(sender); }, at(384.0f, 512.0f), "backdrop_menu",
        &backdrop_menu);
    backdrop_item->setScale(sx, sy);

    auto popup = eng::Sprite::create("rate_popup.png");
    popup->setPosition(at(384.0f, 512.0f));
    popup->setScale(sx, sy);
    popup_sprite = add_named(*this, std::move(popup), "popup_sprite", kZ);

    auto title = eng::Sprite::create("rate_title.png");
    title->setPosition(at(385.00f, 555.86f));
    title->setScale(0.9f * sx, 0.9f * sy);
    title_sprite = add_named(*this, std::move(title), "title_sprite", kZ);

    // Held only locally: hide_popup() moves the rate and close items inside their menus, and needs
    // a menu pointer only for the backdrop.
    eng::Menu* rate_menu = nullptr;
    rate_item = add_button(
        "Rate-Us.png", kRateTag, "rate_item", [this](eng::MenuItem* sender) { rate_TouchMethod(sender); },
        at(293.14f, 405.20f), "rate_menu", &rate_menu);
    rate_item->setScale(1.1f * sx, 1.1f * sy);

    eng::Menu* close_menu = nullptr;
    close_item = add_button(
        "Setting_close.png", kCloseTag, "close_item",
        [this](eng::MenuItem* sender) { cancel_TouchMethod(sender); }, at(481.84f, 405.20f), "close_menu",
        &close_menu);
    close_item->setScale(sx, sy);
    close_menu->setScale(sx, sy);

    rate_item->runAction(repeatForever(seq(scaleTo(0.5, 0.8f), scaleTo(0.5, 1.1f))));
    return true;
}

void Rate_Us_Popup_screen::Button_TouchMethod(eng::MenuItem*) {}

void Rate_Us_Popup_screen::rate_TouchMethod(eng::MenuItem*) {
    eng::audio().playEffect("click.mp3");
    AdmobHelper::rateUs();
    // Level 2 is recorded as soon as rateUs() returns, whatever the player does on the page. The
    // stored setting outlives the run; get_rateus_item lets the hub open its tile in this one.
    State& s = state();
    s.chack_lock = &eng::settings();
    s.chack_lock->setInt(keys::kRateLevel, 2);
    s.chack_lock->flush();
    s.get_rateus_item = 2;
    hide_popup();
}

void Rate_Us_Popup_screen::cancel_TouchMethod(eng::MenuItem*) {
    eng::audio().playEffect("click.mp3");
    hide_popup();
}

// All five parts have to move. A backdrop left in place would go on catching taps meant for the
// hub below.
void Rate_Us_Popup_screen::hide_popup() {
    backdrop_menu->setPosition(kParkPoint);
    popup_sprite->setPosition(kParkPoint);
    title_sprite->setPosition(kParkPoint);
    rate_item->setPosition(kParkPoint);
    close_item->setPosition(kParkPoint);
}

} // namespace game
