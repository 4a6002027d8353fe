// The moves between screens (core/Navigation.h): with the list of screens
// (Screens.cpp) the only code that knows every screen class, above the
// screens and the activities, which reach each other only through these
// functions.
#include "core/Navigation.h"

#include "activities/dressup/Dressup_playarea.h"
#include "activities/makeup/Makeup_screen_playarea.h"
#include "activities/spa/spa_screen_playarea.h"
#include "screens/Home_screen.h"
#include "screens/Loading_Screen.h"
#include "screens/level_screen.h"

namespace game {

void run_loading_screen() {
    eng::director().runWithScene(Loading_Screen::createScene());
}

void goto_main_menu() {
    replace_scene<Home_screen>();
}

void goto_level_screen() {
    replace_scene<level_screen>();
}

// ---- HUB TILE TARGETS ---------------------------------------------------
// The activities the hub's tiles lead to, one second after the tap.
void goto_spa_screen() {
    replace_scene<spa_screen_playarea>();
}
void goto_makeup_screen() {
    replace_scene<Makeup_screen_playarea>();
}
void goto_dressup_screen() {
    replace_scene<Dressup_playarea>();
}
// ---- end of hub tile targets ----------------------------------------------

} // namespace game
