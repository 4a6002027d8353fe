/*
 * Registers the native callback before the application object is built, so callCppMethod is
 * already known to the host when Game_app's constructor runs.
 */
#include "navigation/Startup.h"

#include "core/AdmobHelper.h"
#include "core/Game_app.h"
#include "navigation/Screens.h"

#include <engine/Host.h>
#include <engine/Log.h>

namespace game {

std::unique_ptr<Game_app> start_up() {
    eng::log::debug("main", "glimmerfall: start-up, creating the application");
    eng::host::registerNative("callCppMethod", [] { callCppMethod(); });
    return std::make_unique<Game_app>(screen_table());
}

} // namespace game
