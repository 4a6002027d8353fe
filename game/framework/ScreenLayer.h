// The skeleton every screen, popup and settings panel is built on: creation
// in a fixed order, the layout factors, touch and back-key wiring, banner
// scaling, the input lock-out and the state dump. A screen states only what
// it adds (its build() and hooks) and its ScreenTraits row.
#pragma once

#include "core/Dumpable.h"
#include "framework/ScreenTraits.h"

#include <core/StateJson.h>
#include <engine/Director.h>
#include <engine/Geometry.h>
#include <engine/Input.h>
#include <engine/Layer.h>
#include <memory>
#include <string>
#include <vector>

namespace game {

class ScreenLayer : public eng::Layer, public Dumpable {
  public:
    explicit ScreenLayer(const ScreenTraits& traits);
    ~ScreenLayer() override;

    // The creation hook: runs the skeleton's steps around build(); false
    // when the screen could not be built.
    bool init();

    // A lock-out still pending when the screen goes would never end (its
    // set_touch_enable goes with the screen, and the next screen may not
    // switch delivery on at creation), leaving the game without touches and
    // back key for good. It ends here instead: every name input_lockout
    // scheduled an end under is checked.
    void onExit() override;

    const ScreenTraits& traits() const { return traits_; }

    // Scheduled methods of the skeleton (the elapsed time is ignored).
    // Banner scaling: delay_5_second starts the poll getscale_method, which
    // hands over to the shrink view_scale once the host gave a level.
    void delay_5_second(float dt);
    void getscale_method(float dt);
    void view_scale(float dt);
    // Ends an input lock-out.
    void set_touch_enable(float dt);
    // Makes the back key live (screens whose back key waits a second).
    void set_keypad_enable(float dt);

    // The name a lock-out's end is scheduled under unless the screen names
    // another.
    static constexpr const char* kLockoutMethod = "set_touch_enable";

    // Switches game-wide event delivery off (touches, menu items, keys) and
    // schedules `method` (set_touch_enable unless the screen names another)
    // once after `seconds` to switch it on again. A lock-out already pending
    // under that name keeps its delay.
    void input_lockout(float seconds, const char* method = kLockoutMethod);

    // The touch-point correction that goes with banner scaling: while
    // scale_view is not 1, a point inside the design height is lowered by
    // 40 design units. Applied in the touch-began hook of screens whose
    // traits ask for it; offered here for screens that need it elsewhere.
    eng::Vec2 correct_touch_point(eng::Vec2 p) const;

    // The state dump: the screen's own fields (dump_fields), then "timers"
    // and, when the screen carries a settings panel, "panel".
    void dump_state(Json& screen) const final;

  protected:
    // Design point (x, y) in the screen's space: (x * sx, y * sy).
    eng::Vec2 at(float x, float y) const { return {x * sx, y * sy}; }

    // Step 6 of creation: the screen's pictures, menus, actions and timers.
    virtual bool build() = 0;
    // Right after the banner-scaling timer is scheduled and before the
    // touch listener is registered: for timers and children that come last.
    virtual void after_timers() {}

    // Touch hooks with the touch's location in engine coordinates. The
    // began point is already corrected on screens with the correction; the
    // touch is always claimed.
    virtual void touch_began(eng::Vec2 point, const eng::Touch& touch);
    virtual void touch_moved(eng::Vec2 point, const eng::Touch& touch);
    // Runs after the debug line "x= %f  y = %f" (before it when the screen's
    // touch_end_line_last says so).
    virtual void touch_ended(eng::Vec2 point, const eng::Touch& touch);
    // True for a screen whose touch-ended handler writes its own lines before
    // "x= %f  y = %f" (the spa).
    virtual bool touch_end_line_last() const { return false; }

    // After "You pressed back button": by default what the table of screens
    // gives as this screen's back (core/Screens.h).
    virtual void back_key_pressed();

    // Adds the screen's scalar fields to its dump.
    virtual void dump_fields(Json& screen) const;

    // The settings panel this screen carries, for the dump's "panel".
    void set_settings_panel(const ScreenLayer* panel) { settings_panel_ = panel; }

    // What a settings panel shows of itself in its screen's dump ("panel"):
    // by default its class.
    virtual void dump_as_panel(Json& panel) const;

    // Creates a settings panel of class P, adds it at z-order z and makes it
    // the screen's panel for the dump; null when the panel could not be made.
    template <class P> P* add_settings_panel(int z) {
        auto panel = P::create();
        if (!panel) {
            return nullptr;
        }
        P* added = addChild(std::move(panel), z);
        set_settings_panel(added);
        return added;
    }

    // Visible size W x H read at creation, and the layout factors.
    eng::Size visible_size;
    float sx = 1.0f;
    float sy = 1.0f;

  private:
    void enable_back_key();
    void register_touch_listener();

    const ScreenTraits traits_;
    // Every name input_lockout has scheduled a lock-out's end under.
    std::vector<std::string> lockout_methods_;
    const ScreenLayer* settings_panel_ = nullptr;
};

// Factory and scene factory for screen Derived (built on Base, a
// ScreenLayer). The factory returns null when creation fails; the scene
// factory then returns no scene.
template <class Derived, class Base = ScreenLayer> class Screen : public Base {
  public:
    using Base::Base;

    static std::unique_ptr<Derived> create() {
        auto screen = std::make_unique<Derived>();
        if (!screen->init()) {
            return nullptr;
        }
        return screen;
    }

    static std::unique_ptr<eng::Scene> createScene() {
        auto screen = create();
        if (!screen) {
            return nullptr;
        }
        auto scene = eng::Scene::create();
        scene->setTraceName(screen->name());
        scene->addChild(std::move(screen));
        return scene;
    }
};

// [x, y] for the dump.
Json point_json(eng::Vec2 p);

} // namespace game
