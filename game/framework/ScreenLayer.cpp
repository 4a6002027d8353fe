/*
 * Runs a screen's creation, then routes timers, touches and keys into hooks that subclasses
 * override. init() sets the layout factors before build(), then starts the banner poll, the touch
 * listener and the back key as traits_ asks. The poll passes from one timer to the next, reading
 * the shared scale_view in state() until the layer can be scaled. Event delivery is one game-wide
 * switch that init(), the lock-out pair and onExit() write, so a change to one has to fit the
 * others.
 */
#include "framework/ScreenLayer.h"

#include "core/AdmobHelper.h"
#include "core/Layout.h"
#include "core/Screens.h"
#include "core/State.h"

#include <algorithm>
#include <engine/Action.h>
#include <engine/Log.h>

namespace game {

ScreenLayer::ScreenLayer(const ScreenTraits& traits) : traits_(traits) {
    setName(traits.class_name);
}

ScreenLayer::~ScreenLayer() = default;

void ScreenLayer::onExit() {
    for (const std::string& method : lockout_methods_) {
        // One pending end is enough to switch delivery on, as all the names share one switch; with
        // none pending, delivery is left as it is.
        if (isScheduled(method)) {
            eng::director().events().setEnabled(true);
            break;
        }
    }
    eng::Layer::onExit();
}

bool ScreenLayer::init() {
    eng::Director& director = eng::director();
    if (traits_.input_on_at_creation) {
        director.events().setEnabled(true);
    }
    if (traits_.back_key == BackKey::AtCreation) {
        enable_back_key();
    }
    if (traits_.top_anchor) {
        setAnchorPoint({0.5f, 1.0f});
    }
    visible_size = director.visibleSize();
    sx = visible_size.width / kDesignWidth;
    sy = visible_size.height / kDesignHeight;

    // build() may use at(), which needs sx and sy from above. On false, create() drops the screen,
    // so none of the timers and listeners below are set up for it.
    if (!build()) {
        return false;
    }

    if (traits_.banner.enabled) {
        scheduleOnce(
            "delay_5_second", [this](float dt) { delay_5_second(dt); }, traits_.banner.poll_delay);
    }
    after_timers();
    if (traits_.touch_listener) {
        register_touch_listener();
    }
    if (traits_.back_key == BackKey::AtCreation) {
        enable_back_key();
    } else if (traits_.back_key == BackKey::AfterOneSecond) {
        scheduleOnce(
            "set_keypad_enable", [this](float dt) { set_keypad_enable(dt); }, 1.0);
    }
    return true;
}

void ScreenLayer::delay_5_second(float) {
    schedule("getscale_method", [this](float dt) { getscale_method(dt); });
}

void ScreenLayer::getscale_method(float) {
    const State& s = state();
    // A level of exactly 1 counts as no answer yet, so each run asks again. If state() already
    // holds 0.9, the first run skips the request and moves on to view_scale.
    if (s.scale_view == 1.0f) {
        AdmobHelper::getScale_View();
        eng::log::debug(kLogTag, "continues call= %f", static_cast<double>(s.scale_view));
        return;
    }
    unschedule("getscale_method");
    eng::log::debug(kLogTag, "not zero call= %f", static_cast<double>(s.scale_view));
    schedule("view_scale", [this](float dt) { view_scale(dt); });
}

void ScreenLayer::view_scale(float) {
    // The timer stays scheduled after this return, so the shrink is tried again until the layer's
    // vertical scale is exactly 1.
    if (scaleY() != 1.0f) {
        return;
    }
    const float level = state().scale_view;
    // The level enters the height only: with sy 1.2 and level 0.9 the target is 1.08 vertically
    // and plain sx across.
    runAction(eng::act::scaleTo(traits_.banner.shrink_duration, sx, sy * level));
    unschedule("view_scale");
    eng::log::debug(kLogTag, "trevan_VIEW_SCALE= %f", static_cast<double>(level));
}

void ScreenLayer::set_touch_enable(float) {
    eng::director().events().setEnabled(true);
}

void ScreenLayer::set_keypad_enable(float) {
    enable_back_key();
}

void ScreenLayer::input_lockout(float seconds, const char* method) {
    eng::director().events().setEnabled(false);
    // A name is stored once and stays after its timer has run; onExit() asks isScheduled which
    // ones are still pending.
    if (std::find(lockout_methods_.begin(), lockout_methods_.end(), method) == lockout_methods_.end()) {
        lockout_methods_.emplace_back(method);
    }
    scheduleOnce(
        method, [this](float dt) { set_touch_enable(dt); }, seconds);
}

eng::Vec2 ScreenLayer::correct_touch_point(eng::Vec2 p) const {
    // With sy 1.5 the shift is 60, so y 300 becomes 240; points above the scaled design height
    // pass unchanged.
    if (p.y <= kDesignHeight * sy && state().scale_view != 1.0f) {
        p.y -= 40.0f * sy;
    }
    return p;
}

void ScreenLayer::touch_began(eng::Vec2, const eng::Touch&) {}
void ScreenLayer::touch_moved(eng::Vec2, const eng::Touch&) {}
void ScreenLayer::touch_ended(eng::Vec2, const eng::Touch&) {}

void ScreenLayer::back_key_pressed() {
    press_back(traits_.class_name);
}

void ScreenLayer::dump_fields(Json&) const {}

void ScreenLayer::dump_as_panel(Json& panel) const {
    panel["class"] = name();
}

void ScreenLayer::dump_state(Json& screen) const {
    dump_fields(screen);
    Json timers = Json::array();
    for (const std::string& name : scheduledNames()) {
        timers.push_back(name);
    }
    screen["timers"] = std::move(timers);
    if (settings_panel_) {
        Json panel = Json::object();
        settings_panel_->dump_as_panel(panel);
        screen["panel"] = std::move(panel);
    }
}

void ScreenLayer::enable_back_key() {
    eng::KeyListener keys;
    keys.released = [this](eng::KeyCode key) {
        if (key != eng::KeyCode::Back) {
            return;
        }
        eng::log::debug(kLogTag, "You pressed back button");
        back_key_pressed();
    };
    setKeyListener(std::move(keys));
}

void ScreenLayer::register_touch_listener() {
    eng::TouchListener listener;
    listener.swallow = false;
    listener.began = [this](const eng::Touch& touch) {
        eng::Vec2 p = touch.location();
        if (traits_.touch_correction) {
            p = correct_touch_point(p);
        }
        touch_began(p, touch);
        return true;
    };
    // Moved and ended points go out uncorrected, so a handler that compares them with the began
    // point on a shrunk screen has to call correct_touch_point itself.
    listener.moved = [this](const eng::Touch& touch) { touch_moved(touch.location(), touch); };
    listener.ended = [this](const eng::Touch& touch) {
        const eng::Vec2 p = touch.location();
        const bool line_last = touch_end_line_last();
        if (!line_last) {
            eng::log::debug(kLogTag, "x= %f  y = %f", static_cast<double>(p.x), static_cast<double>(p.y));
        }
        touch_ended(p, touch);
        if (line_last) {
            eng::log::debug(kLogTag, "x= %f  y = %f", static_cast<double>(p.x), static_cast<double>(p.y));
        }
    };
    setTouchListener(std::move(listener));
}

Json point_json(eng::Vec2 p) {
    Json a = Json::array();
    a.push_back(p.x);
    a.push_back(p.y);
    return a;
}

} // namespace game
