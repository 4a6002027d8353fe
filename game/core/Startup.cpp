#include "core/Startup.h"

#include "core/AdmobHelper.h"
#include "core/GameState.h"
#include "core/Game_app.h"

#include <engine/Host.h>
#include <engine/Log.h>

namespace game {

Game_app& start_up() {
    // Function-local: created by the first call, lives until the process ends.
    static Game_app& app = []() -> Game_app& {
        eng::log::debug("main", "glimmerfall: start-up, creating the application");
        eng::host::registerNative("callCppMethod", [] { callCppMethod(); });
        static Game_app instance;
        return instance;
    }();
    return app;
}

void dump_process_state(eng::Json& out) {
    out["scale_view"] = state::scale_view;
    out["get_rateus_item"] = state::get_rateus_item;
    out["FullScreen_ad"] = state::FullScreen_ad;
    out["is_music_on"] = state::is_music_on;
    out["LanguageID"] = state::LanguageID;
    out["isAdShowing"] = AdmobHelper::isAdShowing;
    for (const state::UnlockEntry& e : state::kUnlockTable) {
        out[e.flag_name] = e.flag->load();
    }
}

} // namespace game
