/*
 * Registers the host's callback before creating the application, and copies the running
 * application's shared state into JSON on request, which throws while none runs.
 */
#include "core/Startup.h"

#include "core/AdmobHelper.h"
#include "core/Game_app.h"

#include <engine/Host.h>
#include <engine/Log.h>

namespace game {

std::unique_ptr<Game_app> start_up() {
    eng::log::debug("main", "glimmerfall: start-up, creating the application");
    eng::host::registerNative("callCppMethod", [] { callCppMethod(); });
    return std::make_unique<Game_app>();
}

void dump_process_state(Json& out) {
    State& s = state();
    out["scale_view"] = s.scale_view;
    out["get_rateus_item"] = s.get_rateus_item;
    out["FullScreen_ad"] = s.FullScreen_ad;
    out["is_music_on"] = s.is_music_on;
    out["LanguageID"] = s.LanguageID;
    out["isAdShowing"] = s.isAdShowing;
    for (const UnlockEntry& e : kUnlockTable) {
        // load() takes each flag separately, so the dump is no single snapshot of them.
        out[e.flag_name] = e.flag_in(s).load();
    }
}

} // namespace game
