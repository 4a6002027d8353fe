// What the game draws, pinned: scenarios play as the runner plays them, and
// at each of their dumps the frame is drawn into a recording renderer, whose
// draw list (textures by their pixels, every coordinate, colour and label
// exactly) must hash to the figure below. Only those frames are drawn: the
// list of a frame drawn between two frames is the one drawn at its end. The draw list is what every
// renderer is handed, so no change to a backend, and no change to the core's
// drawing that was not meant, can alter what is drawn unnoticed.
//
// A figure changes only with a deliberate change of what is drawn; the
// failure message then lists the frame's batches and labels, and the new
// figure goes into the table with that change.
#include "sim/GameAssets.h"
#include "sim/Script.h"
#include "sim/ScriptRunner.h"
#include "sim/TempDir.h"
#include "sim_harness.h"

#include <core/Game_app.h>
#include <core/HostMethods.h>
#include <navigation/Startup.h>
#include <cstdint>
#include <engine/Application.h>
#include <engine/Director.h>
#include <engine/Log.h>
#include <engine/RecordingRenderer.h>
#include <engine/Runtime.h>
#include <gtest/gtest.h>
#include <headless/InProcessHost.h>
#include <map>
#include <string>
#include <string_view>

namespace {

class QuietLog final : public eng::log::Sink {
  public:
    void debug(std::string_view, std::string_view) override {}
    void warn(std::string_view line) override { warnings += std::string(line) + "\n"; }
    std::string warnings;
};

struct Drawn {
    std::uint64_t hash = 0;
    std::string listing;
};

// The scenario as the runner plays it (fresh store, seed 1, English, full
// scale), with a recording renderer that draws the frame at each dump.
std::map<std::string, Drawn> drawnAtDumps(const std::string& scenario) {
    const sim::Script script = sim::ScriptParser().parseFile(supporttest::SimHarness::scenario(scenario).string());
    eng::headless::InProcessHost host(game::kHostClass);
    host.setAnswer("getScaleLevel", "()F", 1.0f);
    eng::RecordingRenderer recorder; // 576 x 768, the player's default window
    QuietLog log;
    sim::TempDir work;
    std::map<std::string, Drawn> drawn;
    {
        eng::RuntimeDef def;
        def.renderer = &recorder;
        def.host = &host;
        def.log = &log;
        def.settingsPath = work.path() / "store.txt";
        def.createSettingsFile = true;
        def.assetSearchPaths = sim::assetSearchPaths(std::nullopt);
        def.application = game::start_up;
        eng::Runtime runtime(std::move(def));
        eng::Application* app = runtime.application();
        app->initContextAttributes();
        app->onLaunch();
        sim::RunnerHooks hooks;
        hooks.reward = [&host] {
            if (!host.deliverNativeOnThread("callCppMethod")) {
                throw sim::RunError("reward: the game registered no callCppMethod");
            }
        };
        sim::ScriptRunner runner(std::move(hooks));
        recorder.setWantsFrames(false);
        for (const sim::Command& cmd : script.commands) {
            if (cmd.op == sim::Op::Dump) {
                recorder.setWantsFrames(true);
                eng::director().drawFrame();
                recorder.setWantsFrames(false);
                const eng::DrawList& frame = recorder.lastFrame();
                drawn[cmd.path] = Drawn{recorder.hash(frame), recorder.describe(frame)};
            } else {
                runner.execute(cmd);
            }
        }
        runner.finish();
    }
    EXPECT_EQ(log.warnings, "") << scenario;
    return drawn;
}

struct Golden {
    const char* scenario;
    const char* dump;
    std::uint64_t hash;
};

// Every screen with what it shows at its dumps; the long hub session is left
// out (its dress-up frame is the dress-up scenario's screen, at six times the
// cost under the sanitizers and the emulators).
const Golden kGolden[] = {
    {"first-launch.txt", "loading.json", 0xdadc47bb7d222611ULL},
    {"first-launch.txt", "menu.json", 0x74aa39e990eef30cULL},
    {"dressup-necklace-unlock.txt", "after-reward.json", 0x63dce6bc6254cd62ULL},
    {"dressup-necklace-unlock.txt", "worn.json", 0xa6987feda10d34f1ULL},
    {"makeup-session.txt", "lens-unlocked.json", 0xe1f06a4191553a8cULL},
    {"makeup-session.txt", "page2.json", 0xe2167ddf1a35a29dULL},
    {"makeup-session.txt", "after-ad.json", 0x536b7baf590a762dULL},
    {"makeup-session.txt", "hub.json", 0xf815125bc7b1962dULL},
    {"spa-playthrough.txt", "spa-start.json", 0xd51e54e7b63790c3ULL},
    {"spa-playthrough.txt", "spa-end.json", 0x4740f13d8fc0e9acULL},
};

TEST(DrawListGolden, EachScenarioFrameDrawsWhatItDrew) {
    std::map<std::string, std::map<std::string, Drawn>> played;
    for (const Golden& g : kGolden) {
        auto it = played.find(g.scenario);
        if (it == played.end()) {
            it = played.emplace(g.scenario, drawnAtDumps(g.scenario)).first;
        }
        ASSERT_TRUE(it->second.contains(g.dump)) << g.scenario << " has no dump " << g.dump;
        const Drawn& d = it->second.at(g.dump);
        EXPECT_EQ(d.hash, g.hash) << g.scenario << " at " << g.dump << " draws (0x" << std::hex << d.hash
                                  << std::dec << "):\n"
                                  << d.listing;
    }
}

// The hash sees what it should: the same list twice is one figure; a moved
// quad, another colour or another label text is another.
TEST(DrawListGolden, TheHashSeesEveryCoordinateColourAndLabel) {
    eng::RecordingRenderer r;
    std::string error;
    eng::Image pixels(2, 2);
    const auto t = r.createTexture(pixels, error);
    ASSERT_TRUE(t.has_value());
    eng::DrawList list;
    list.output = {576, 768};
    list.quads = {eng::Quad{{eng::Vec2{0, 10}, {10, 10}, {10, 0}, {0, 0}}, {255, 255, 255, 255}}};
    list.batches = {{t->id, eng::Blend::Alpha, true, 0, 1}};
    list.labels = {eng::LabelRequest{"Lens 1", 11, 112, {5, 5, 40, 16}, 255}};
    const std::uint64_t base = r.hash(list);
    EXPECT_EQ(r.hash(list), base);
    auto changed = list;
    changed.quads[0].corners[2].x = 10.0001f;
    EXPECT_NE(r.hash(changed), base);
    changed = list;
    changed.quads[0].color.a = 254;
    EXPECT_NE(r.hash(changed), base);
    changed = list;
    changed.labels[0].text = "Lens 2";
    EXPECT_NE(r.hash(changed), base);
    changed = list;
    changed.batches[0].blend = eng::Blend::Add;
    EXPECT_NE(r.hash(changed), base);
    // The same pixels under another id draw the same.
    const auto again = r.createTexture(pixels, error);
    changed = list;
    changed.batches[0].texture = again->id;
    EXPECT_EQ(r.hash(changed), base);
    pixels.at(1, 1)[0] = 1;
    const auto other = r.createTexture(pixels, error);
    changed.batches[0].texture = other->id;
    EXPECT_NE(r.hash(changed), base);
}

} // namespace
