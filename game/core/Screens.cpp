/*
 * Finds rows in the running application's table and turns them into scene changes or back-key
 * actions. Lookup by id indexes the table and throws on a misplaced row; lookup by name scans it
 * and tolerates a miss. The launch and later moves share one scene maker and differ only in the
 * Director call that receives the scene.
 */
#include "core/Screens.h"

#include "core/Game_app.h"

#include <algorithm>
#include <engine/Director.h>
#include <engine/Log.h>
#include <stdexcept>

namespace game {
namespace {

const ScreenInfo* find_row(std::string_view class_name) {
    const std::span<const ScreenInfo> table = screens();
    const auto row = std::find_if(table.begin(), table.end(),
                                  [&](const ScreenInfo& s) { return s.class_name == class_name; });
    // The span owns nothing, so this points into the application's table and stays good after the
    // local span goes.
    return row == table.end() ? nullptr : &*row;
}

// A new scene of screen id; null, with a warning, for a popup or a panel.
std::unique_ptr<eng::Scene> new_scene(ScreenId id) {
    const ScreenInfo& row = screen(id);
    if (!row.make_scene) {
        eng::log::warn("%.*s is shown inside another screen, not as a scene of its own",
                       static_cast<int>(row.class_name.size()), row.class_name.data());
        return nullptr;
    }
    return row.make_scene();
}

} // namespace

std::span<const ScreenInfo> screens() {
    const Game_app* app = Game_app::running();
    if (!app) {
        throw std::logic_error("the game's screens are asked for while no game application runs");
    }
    return app->screens();
}

const ScreenInfo& screen(ScreenId id) {
    const std::span<const ScreenInfo> table = screens();
    const auto at = static_cast<std::size_t>(id);
    // Position and id must both agree: with ten rows, ScreenId::Count (10) fails the first test,
    // and two swapped rows fail the second.
    if (at >= table.size() || table[at].id != id) {
        throw std::logic_error("the table of screens has no row in the place of this screen's id");
    }
    return table[at];
}

bool is_scene_screen(std::string_view name) {
    const ScreenInfo* row = find_row(name);
    return row && row->shown_as == ShownAs::Scene;
}

void run_first_screen(ScreenId id) {
    eng::director().runWithScene(new_scene(id));
}

void go_to(ScreenId id) {
    eng::director().replaceScene(new_scene(id));
}

void press_back(std::string_view class_name) {
    const ScreenInfo* row = find_row(class_name);
    if (!row) {
        return;
    }
    // A move takes precedence over a host call; a row with neither ignores the key.
    if (row->back.to) {
        go_to(*row->back.to);
    } else if (row->back.calls) {
        row->back.calls();
    }
}

} // namespace game
