// What the game draws, pinned: scenarios play as the runner plays them, and
// at each of their dumps the frame is drawn into a recording renderer, whose
// draw list must read as the kept one, tests/golden/draw-lists/SCENARIO/DUMP.txt:
// every batch with the picture it draws (its name, size and a hash of its
// pixels), its blend and every quad's corners and colour exactly, then every
// label. Only those frames are drawn: the list of a frame drawn between two
// frames is the one drawn at its end. The draw list is what every renderer is
// handed, so no change to a backend, and no change to the core's drawing that
// was not meant, can alter what is drawn unnoticed.
//
// A kept list changes only with a deliberate change of what is drawn: the
// failure names the file and shows the lines that changed under their batch;
// scripts/update-golden (GF_UPDATE_GOLDEN=1 for this test) writes the new
// lists, and the diff goes with the change.
#include "sim/GameAssets.h"
#include "sim/Script.h"
#include "sim/ScriptRunner.h"
#include "sim/TempDir.h"
#include "sim_harness.h"

#include <algorithm>
#include <core/Game_app.h>
#include <core/HostMethods.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <engine/Application.h>
#include <engine/Director.h>
#include <engine/Log.h>
#include <engine/Painter.h>
#include <engine/RecordingRenderer.h>
#include <engine/Runtime.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <headless/InProcessHost.h>
#include <map>
#include <navigation/Startup.h>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

class QuietLog final : public eng::log::Sink {
  public:
    void debug(std::string_view, std::string_view) override {}
    void warn(std::string_view line) override { warnings += std::string(line) + "\n"; }
    std::string warnings;
};

namespace fs = std::filesystem;

// The shortest of 6 to 9 significant digits that reads back as the same
// float: exact, and as short as the value allows.
std::string number(float v) {
    char text[32];
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(text, nullptr) == v) {
            break;
        }
    }
    return text;
}

std::string point(eng::Vec2 p) {
    return "(" + number(p.x) + ", " + number(p.y) + ")";
}

std::string colour(eng::Color4B c) {
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + " " +
           std::to_string(c.a);
}

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out + "\"";
}

const char* blendName(eng::Blend b) {
    switch (b) {
    case eng::Blend::None:
        return "none";
    case eng::Blend::Alpha:
        return "alpha";
    case eng::Blend::Add:
        return "add";
    }
    return "?";
}

using TextureNames = std::function<std::string(eng::TextureId)>;

// The draw list as the kept files hold it, one line per batch, quad and
// label: all the list says, with textures by their pixels (not their ids,
// which depend on when they were made) and the picture each was made for.
std::string listing(const eng::DrawList& list, const eng::RecordingRenderer& recorder,
                    const TextureNames& names) {
    std::ostringstream out;
    out << "output " << number(list.output.width) << "x" << number(list.output.height) << " background "
        << colour(list.background) << "\n";
    for (std::size_t b = 0; b < list.batches.size(); ++b) {
        const eng::DrawBatch& batch = list.batches[b];
        out << "batch " << b + 1 << ": ";
        if (batch.texture == eng::kNoTexture) {
            out << "no texture";
        } else if (const auto t = recorder.textures().find(batch.texture); t == recorder.textures().end()) {
            out << "a texture the renderer does not hold";
        } else {
            char hash[24];
            std::snprintf(hash, sizeof hash, "#%016llx",
                          static_cast<unsigned long long>(t->second.contentHash));
            const std::string name = names(batch.texture);
            out << (name.empty() ? "?" : name) << " " << t->second.width << "x" << t->second.height << " "
                << hash;
        }
        out << ", blend " << blendName(batch.blend) << ", " << (batch.rects ? "rects" : "triangles") << ", "
            << batch.count << (batch.count == 1 ? " quad" : " quads") << "\n";
        for (std::uint32_t i = batch.first; i < batch.first + batch.count && i < list.quads.size(); ++i) {
            const eng::Quad& q = list.quads[i];
            out << "  quad " << i - batch.first + 1 << ": " << point(q.corners[0]) << " "
                << point(q.corners[1]) << " " << point(q.corners[2]) << " " << point(q.corners[3])
                << " colour " << colour(q.color) << "\n";
        }
    }
    for (std::size_t l = 0; l < list.labels.size(); ++l) {
        const eng::LabelRequest& label = list.labels[l];
        out << "label " << l + 1 << ": " << quoted(label.text) << " " << label.points
            << " pt, lines break at " << label.maxWidth << ", box " << point(label.box.origin) << " "
            << number(label.box.size.width) << "x" << number(label.box.size.height) << ", alpha "
            << static_cast<int>(label.alpha) << "\n";
    }
    return out.str();
}

// The lines that changed from kept to now ("- " kept, "+ " now), each run of
// them under the batch line it belongs to, at most limit lines of them.
std::string changes(const std::string& kept, const std::string& now, std::size_t limit = 60) {
    const std::vector<std::string> a = supporttest::splitLines(kept);
    const std::vector<std::string> b = supporttest::splitLines(now);
    // The longest common subsequence, from the ends.
    std::vector<std::vector<std::uint32_t>> common(a.size() + 1, std::vector<std::uint32_t>(b.size() + 1, 0));
    for (std::size_t i = a.size(); i-- > 0;) {
        for (std::size_t j = b.size(); j-- > 0;) {
            common[i][j] =
                a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
        }
    }
    std::string out;
    std::size_t shown = 0;
    std::size_t changed = 0;
    std::string context; // the batch line the next change is under
    bool contextShown = false;
    const auto show = [&](const char* sign, const std::string& line) {
        ++changed;
        if (shown >= limit) {
            return;
        }
        if (!contextShown && !context.empty() && !line.starts_with("batch") && !line.starts_with("label")) {
            out += "  " + context + "\n";
        }
        contextShown = true;
        out += sign + line + "\n";
        ++shown;
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            if (a[i].starts_with("batch")) {
                context = a[i];
            }
            contextShown = false;
            ++i;
            ++j;
        } else if (i < a.size() && (j == b.size() || common[i + 1][j] >= common[i][j + 1])) {
            show("- ", a[i++]);
        } else {
            show("+ ", b[j++]);
        }
    }
    if (changed > shown) {
        out += "... and " + std::to_string(changed - shown) + " more changed lines\n";
    }
    return out;
}

fs::path keptFile(const std::string& scenario, std::string_view dump) {
    const fs::path tests = supporttest::SimHarness::scenario(scenario).parent_path().parent_path();
    return tests / "golden" / "draw-lists" / fs::path(scenario).stem() /
           (fs::path(dump).stem().string() + ".txt");
}

// A frame drawn at a dump: its listing, and the list itself.
struct Drawn {
    std::string listing;
    eng::DrawList frame;
};

// The scenario as the runner plays it (fresh store, seed 1, English, full
// scale), with a recording renderer that draws the frame at each dump.
std::map<std::string, Drawn> drawnAtDumps(const std::string& scenario) {
    const sim::Script script =
        sim::ScriptParser().parseFile(supporttest::SimHarness::scenario(scenario).string());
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
        script.forEach([&](const sim::Command& cmd) {
            if (cmd.op == sim::Op::Dump) {
                recorder.setWantsFrames(true);
                eng::director().drawFrame();
                recorder.setWantsFrames(false);
                const eng::DrawList& frame = recorder.lastFrame();
                const eng::Painter& painter = eng::director().painter();
                drawn[cmd.path] = Drawn{
                    listing(frame, recorder, [&](eng::TextureId id) { return painter.textureName(id); }),
                    frame};
            } else {
                runner.execute(cmd);
            }
        });
        runner.finish();
    }
    EXPECT_EQ(log.warnings, "") << scenario;
    return drawn;
}

struct Golden {
    const char* scenario;
    const char* dump;
};

// Every screen with what it shows at its dumps; the long hub session is left
// out (its dress-up frame is the dress-up scenario's screen, at six times the
// cost under the sanitizers and the emulators).
const Golden kGolden[] = {
    {"first-launch.txt", "loading.json"},
    {"first-launch.txt", "menu.json"},
    {"dressup-necklace-unlock.txt", "after-reward.json"},
    {"dressup-necklace-unlock.txt", "worn.json"},
    {"makeup-session.txt", "lens-unlocked.json"},
    {"makeup-session.txt", "page2.json"},
    {"makeup-session.txt", "after-ad.json"},
    {"makeup-session.txt", "hub.json"},
    {"spa-playthrough.txt", "spa-start.json"},
    {"spa-playthrough.txt", "spa-end.json"},
};

TEST(DrawListGolden, EachScenarioFrameDrawsWhatItDrew) {
    const char* update = std::getenv("GF_UPDATE_GOLDEN");
    const bool updating = update && std::string_view(update) == "1";
    std::map<std::string, std::map<std::string, Drawn>> played;
    for (const Golden& g : kGolden) {
        auto it = played.find(g.scenario);
        if (it == played.end()) {
            it = played.emplace(g.scenario, drawnAtDumps(g.scenario)).first;
        }
        ASSERT_TRUE(it->second.contains(g.dump)) << g.scenario << " has no dump " << g.dump;
        const std::string& now = it->second.at(g.dump).listing;
        const fs::path file = keptFile(g.scenario, g.dump);
        if (updating) {
            fs::create_directories(file.parent_path());
            supporttest::writeFile(file, now);
            std::printf("kept %s\n", file.string().c_str());
            continue;
        }
        if (!fs::exists(file)) {
            ADD_FAILURE() << "no kept draw list " << file.string() << " for " << g.scenario << " at "
                          << g.dump << "; scripts/update-golden writes it";
            continue;
        }
        const std::string kept = supporttest::readFile(file);
        if (kept != now) {
            ADD_FAILURE()
                << g.scenario << " at " << g.dump << " draws otherwise than " << file.string()
                << " keeps (- kept, + now). If the change is meant, scripts/update-golden writes the new "
                   "list; review its diff with the change:\n"
                << changes(kept, now);
        }
    }
}

// Placeholder labels never pile up: on every frame of every golden
// scenario no two labels overlap and none is cut by the screen's edge.
TEST(DrawListGolden, NoLabelOverlapsAnotherOrLeavesTheScreen) {
    const std::filesystem::path dir = supporttest::SimHarness::scenario("first-launch.txt").parent_path();
    std::size_t frames = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        for (const auto& [dump, d] : drawnAtDumps(entry.path().filename().string())) {
            ++frames;
            const std::vector<eng::LabelRequest>& labels = d.frame.labels;
            const std::string where = entry.path().filename().string() + " at " + dump + ": ";
            for (std::size_t i = 0; i < labels.size(); ++i) {
                const eng::Rect& a = labels[i].box;
                EXPECT_TRUE(a.minX() >= 0 && a.minY() >= 0 && a.maxX() <= d.frame.output.width &&
                            a.maxY() <= d.frame.output.height)
                    << where << "\"" << labels[i].text << "\" is cut by the screen's edge";
                for (std::size_t j = i + 1; j < labels.size(); ++j) {
                    const eng::Rect& b = labels[j].box;
                    EXPECT_FALSE(a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() &&
                                 b.minY() < a.maxY())
                        << where << "\"" << labels[i].text << "\" overlaps \"" << labels[j].text << "\"";
                }
            }
        }
    }
    EXPECT_GT(frames, 10u);
}

// The listing says all the list says: a moved quad, another colour, label
// text or blend, or other pixels read otherwise; the same pixels under
// another id read the same. A change shows under the batch it is in.
TEST(DrawListGolden, TheListingSeesEveryCoordinateColourAndLabel) {
    eng::RecordingRenderer r;
    std::string error;
    eng::Image pixels(2, 2);
    const auto t = r.createTexture(pixels, error);
    const auto again = r.createTexture(pixels, error);
    pixels.at(1, 1)[0] = 1;
    const auto other = r.createTexture(pixels, error);
    ASSERT_TRUE(t && again && other);
    const TextureNames names = [](eng::TextureId) { return std::string("lens.png"); };
    eng::DrawList list;
    list.output = {576, 768};
    list.quads = {eng::Quad{{eng::Vec2{0, 10}, {10, 10}, {10, 0}, {0, 0}}, {255, 255, 255, 255}}};
    list.batches = {{t->id, eng::Blend::Alpha, true, 0, 1}};
    list.labels = {eng::LabelRequest{"Lens 1", 11, 112, {5, 5, 40, 16}, 255}};
    const std::string base = listing(list, r, names);
    const struct {
        const char* what;
        std::function<void(eng::DrawList&)> change;
        bool same;
    } cases[] = {
        {"a corner moved by a ten-thousandth", [](eng::DrawList& l) { l.quads[0].corners[2].x = 10.0001f; },
         false},
        {"another alpha", [](eng::DrawList& l) { l.quads[0].color.a = 254; }, false},
        {"another label", [](eng::DrawList& l) { l.labels[0].text = "Lens 2"; }, false},
        {"another blend", [](eng::DrawList& l) { l.batches[0].blend = eng::Blend::Add; }, false},
        {"the same pixels under another id", [&](eng::DrawList& l) { l.batches[0].texture = again->id; },
         true},
        {"other pixels", [&](eng::DrawList& l) { l.batches[0].texture = other->id; }, false},
    };
    for (const auto& c : cases) {
        eng::DrawList changed = list;
        c.change(changed);
        EXPECT_EQ(listing(changed, r, names) == base, c.same) << c.what;
    }
    eng::DrawList moved = list;
    moved.quads[0].corners[2].x = 10.0001f;
    EXPECT_EQ(changes(base, listing(moved, r, names)),
              "  batch 1: lens.png 2x2 #" + base.substr(base.find('#') + 1, 16) +
                  ", blend alpha, rects, 1 quad\n"
                  "-   quad 1: (0, 10) (10, 10) (10, 0) (0, 0) colour 255 255 255 255\n"
                  "+   quad 1: (0, 10) (10, 10) (10.0001, 0) (0, 0) colour 255 255 255 255\n");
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
