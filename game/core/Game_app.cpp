#include "core/Game_app.h"

#include "core/Layout.h"
#include "core/Screens.h"

#include <algorithm>
#include <engine/Audio.h>
#include <engine/Director.h>
#include <engine/Settings.h>
#include <stdexcept>

namespace game {

Game_app* Game_app::running() {
    return dynamic_cast<Game_app*>(eng::Application::instance());
}

State& state() {
    Game_app* app = Game_app::running();
    if (!app) {
        throw std::logic_error("the game's state is asked for while no game application runs");
    }
    return app->state();
}

void Game_app::initContextAttributes() {
    eng::ContextAttributes attrs;
    attrs.red = 8;
    attrs.green = 8;
    attrs.blue = 8;
    attrs.alpha = 8;
    attrs.depth = 24;
    attrs.stencil = 8;
    eng::Application::setContextAttributes(attrs);
}

bool Game_app::onLaunch() {
    eng::Director& director = eng::director();
    if (!director.view()) {
        director.setView(eng::View::create("glimmerfall"));
    }
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60.0);
    director.setDesignResolution(kDesignWidth, kDesignHeight, eng::ResolutionPolicy::ExactFit);

    eng::audio().playBackgroundMusic("WavelinSound.mp3", true);
    eng::audio().setBackgroundMusicVolume(0.5f);
    eng::audio().setEffectsVolume(1.0f);

    // Both markers compare with exactly 1: any other stored value counts as
    // "not initialised yet" and is overwritten.
    if (eng::settings().getInt(keys::kFirstRun) != 1) {
        state_.temp_lang = &eng::settings();
        state_.temp_lang->setInt(keys::kFirstRun, 1);
        state_.temp_lang->flush();
    }
    if (eng::settings().getInt(keys::kUnlockReset) != 1) {
        // The store's lines are in key order and the marker comes after the
        // unlock keys: a store with unlock keys and no marker lost its tail
        // to a cut after an earlier first run, and the reset keeps what the
        // store kept of them, as it kept the lines before the cut.
        const bool marker_cut =
            !eng::settings().contains(keys::kUnlockReset) &&
            std::any_of(kUnlockTable.begin(), kUnlockTable.end(),
                        [](const UnlockEntry& e) { return eng::settings().contains(e.unlock_key); });
        state_.temp = &eng::settings();
        state_.temp->setInt(keys::kUnlockReset, 1);
        state_.temp->flush();
        for (const UnlockEntry& e : kUnlockTable) {
            if (marker_cut && state_.temp->contains(e.unlock_key)) {
                continue;
            }
            state_.temp->setBool(e.unlock_key, false);
            state_.temp->flush();
        }
    }

    run_first_screen(ScreenId::Loading_Screen);
    return true;
}

void Game_app::onEnterBackground() {
    eng::director().stopAnimation();
    // Paused, not stopped, so that onEnterForeground can resume it.
    eng::audio().pauseBackgroundMusic();
}

void Game_app::onEnterForeground() {
    eng::director().startAnimation();
    eng::audio().resumeBackgroundMusic();
}

} // namespace game
