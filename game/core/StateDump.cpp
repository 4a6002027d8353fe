/*
 * Fills JSON for a dump from the shared state and from nodes that report their own fields through
 * Dumpable.
 */
#include "core/StateDump.h"

#include "core/Dumpable.h"
#include "core/State.h"

namespace game {

void dump_process_state(Json& out) {
    State& s = state();
    out["scale_view"] = s.scale_view;
    out["get_rateus_item"] = s.get_rateus_item;
    out["FullScreen_ad"] = s.FullScreen_ad;
    out["is_music_on"] = s.is_music_on;
    out["LanguageID"] = s.LanguageID;
    out["isAdShowing"] = s.isAdShowing;
    for (const UnlockEntry& e : kUnlockTable) {
        out[e.flag_name] = e.flag_in(s).load();
    }
}

bool dump_screen(const eng::Node& layer, Json& out) {
    // A run-time cast across to Dumpable lets the node's real class answer, without naming any
    // screen here.
    const auto* dumpable = dynamic_cast<const Dumpable*>(&layer);
    if (!dumpable) {
        return false;
    }
    dumpable->dump_state(out);
    return true;
}

} // namespace game
