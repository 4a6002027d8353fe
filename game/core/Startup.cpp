/*
 * Creates the application object and writes the process variables out as JSON.
 */
#include "core/Startup.h"

#include "core/AdmobHelper.h"
#include "core/GameState.h"
#include "core/Game_app.h"

#include <engine/Host.h>
#include <engine/Log.h>

namespace game {

std::unique_ptr<Game_app> start_up() {
    eng::log::debug("main", "glimmerfall: start-up, creating the application");
    // callCppMethod uses only global state and the settings store, so it can be registered before
    // the application object exists.
    eng::host::registerNative("callCppMethod", [] { callCppMethod(); });
    return std::make_unique<Game_app>();
}

void dump_process_state(Json& out) {
    out["scale_view"] = state::scale_view;
    out["get_rateus_item"] = state::get_rateus_item;
    out["FullScreen_ad"] = state::FullScreen_ad;
    out["is_music_on"] = state::is_music_on;
    out["LanguageID"] = state::LanguageID;
    out["isAdShowing"] = AdmobHelper::isAdShowing;
    for (const state::UnlockEntry& e : state::kUnlockTable) {
        // Keyed by the flag variable's own name, in kUnlockTable order.
        out[e.flag_name] = e.flag->load();
    }
}

} // namespace game
