// Moving between screens: the running scene is replaced at once (no
// transition) by a new scene made by the target's scene factory. Declared
// here, at the bottom, so that the application object and the screens can
// start another screen without knowing it; navigation/Navigation.cpp, above
// the screens and the activities, defines these functions.
#pragma once

#include <engine/Director.h>

namespace game {

// Replaces the running scene with a new scene of screen T. A screen whose
// creation fails yields no scene, and the running one stays.
template <class T> void replace_scene() {
    eng::director().replaceScene(T::createScene());
}

// The launch: a new loading screen (Loading_Screen) as the first scene.
void run_loading_screen();
// A new main menu (Home_screen).
void goto_main_menu();
// A new activity hub (level_screen).
void goto_level_screen();

// The activities behind the hub's three tiles (spa_screen_playarea,
// Makeup_screen_playarea, Dressup_playarea).
void goto_spa_screen();
void goto_makeup_screen();
void goto_dressup_screen();

} // namespace game
