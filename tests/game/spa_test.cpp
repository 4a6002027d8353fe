// The spa screen played through the runner's script language in process: the
// spa is the running scene, the runner feeds it touches frame by frame, and
// the runner's trace and state dump are read back.
#include "activities/spa/spa_screen_playarea.h"
#include "core/Game_app.h"
#include "core/HostMethods.h"
#include "core/State.h"
#include "framework/Setting_Playarea.h"
#include "navigation/Startup.h"
#include "sim/Script.h"
#include "sim/ScriptRunner.h"
#include "sim/StateDump.h"
#include "sim/TraceWriter.h"

#include <algorithm>
#include <cstdio>
#include <engine/Audio.h>
#include <engine/Director.h>
#include <engine/Runtime.h>
#include <gtest/gtest.h>
#include <headless/InProcessHost.h>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Json = sim::Json;

struct P {
    float x;
    float y;
};

std::string pt(P p) {
    std::ostringstream s;
    s << p.x << ' ' << p.y;
    return s.str();
}

// Script pieces.
std::string tap(P p) {
    return "tap " + pt(p) + "\n";
}
std::string down(P p) {
    return "down " + pt(p) + "\n";
}
std::string up(P p) {
    return "up " + pt(p) + "\n";
}
std::string wait(double s) {
    return "wait " + std::to_string(s) + "\n";
}
std::string glide(P a, P b, int n) {
    return "glide " + pt(a) + " " + pt(b) + " " + std::to_string(n) + "\n";
}
// n move events at one point, one frame each.
std::string hold(P p, int n) {
    return glide(p, p, n);
}

// Where the tools wait once taken.
constexpr P kNear{580, 512};
constexpr P kFar{630, 512};

// Strip buttons in scene coordinates while their page is on view.
constexpr P kSoapDish{140.4f, 160.6f};
constexpr P kShowerButton{415.95f, 140};
constexpr P kTowelButton{665.54f, 140};
constexpr P kBlackheadsButton{145, 140.55f};
constexpr P kPimpleButton{415, 140};
constexpr P kTweezerButton{665, 140};
constexpr P kMaskButton{145, 170};
constexpr P kSteamerButton{400, 160};
constexpr P kSettingsButton{60, 960};

// A point on the washed layers that no shower marker over it reaches a drop from.
constexpr P kWashSpot{420, 600};

// Takes a tool and waits for its glide.
std::string take(P button) {
    return tap(button) + wait(1.2);
}

// Covers the foam or a mask: 130 overlapping moves, 120 are enough.
std::string fill_from(P from) {
    return down(from) + glide(from, {374, 594}, 10) + hold({374, 594}, 120) + up({374, 594});
}

// Washes at a spot away from every drop: 103 overlapping moves are enough.
std::string wash_all() {
    return down({630, 500}) + glide({630, 500}, kWashSpot, 10) + hold(kWashSpot, 105) + up(kWashSpot);
}

// Three towel positions cover the ten drops. A drop under the towel starts
// shrinking afresh on every move, so the towel moves off the face and on
// until the last shrink has run out.
std::string wipe_all() {
    const P a{330, 460}, b{380, 660}, c{480, 480}, off{650, 300};
    return down(kFar) + glide(kFar, a, 10) + hold(a, 5) + glide(a, b, 10) + hold(b, 5) + glide(b, c, 10) +
           hold(c, 5) + glide(c, off, 5) + hold(off, 40) + up(off);
}

// The pimple remover's tip is 40 left of and 90 above the tool.
std::string remove_pimples() {
    const P pimples[] = {{253.21f, 550.71f}, {296.14f, 440.83f}, {496.81f, 550.73f},
                         {436.91f, 445.90f}, {392.98f, 590.67f}, {407.96f, 740.41f}};
    std::string s = down(kFar);
    P last = kFar;
    for (P p : pimples) {
        const P tool{p.x + 40, p.y - 90};
        s += glide(last, tool, 8) + hold(tool, 3);
        last = tool;
    }
    const P rest{650, 300};
    return s + glide(last, rest, 5) + hold(rest, 70) + up(rest);
}

// The tweezer's tip is 80 left of the tool.
std::string pluck_hairs() {
    const P hairs[] = {{302.13f, 688.71f}, {246.23f, 698.69f}, {501.81f, 699.69f}, {445.90f, 699.55f}};
    std::string s = down(kFar);
    P last = kFar;
    for (P h : hairs) {
        const P tool{h.x + 80, h.y};
        s += glide(last, tool, 8) + hold(tool, 2);
        last = tool;
    }
    return s + up(last);
}

// Lays the slice waiting at (630, 512) on the eye at x.
std::string lay_slice(float eye_x) {
    const P eye{eye_x, 616.83f};
    return down(kFar) + glide(kFar, eye, 20) + up(eye);
}

// Soap to towel 3, ending with the lock-out of towel 3 over.
std::string up_to_cucumbers() {
    std::string s;
    s += take(kSoapDish) + fill_from(kNear) + wait(1.1);
    s += take(kShowerButton) + wash_all() + wait(1.1);
    s += take(kTowelButton) + wipe_all() + wait(1.6);
    s += take(kBlackheadsButton) + down(kFar) + glide(kFar, {377, 534}, 20) + up({377, 534}) + wait(4.2);
    s += take(kPimpleButton) + remove_pimples() + wait(1.1);
    s += take(kTweezerButton) + pluck_hairs() + wait(1.6);
    for (int mask = 0; mask < 2; ++mask) {
        s += take(kMaskButton) + fill_from(kNear) + wait(1.1);
        s += take(kShowerButton) + wash_all() + wait(1.1);
        s += take(kTowelButton) + wipe_all() + wait(1.6);
    }
    return s;
}

std::string cucumbers_and_steam() {
    std::string s;
    s += take({700, 900}) + lay_slice(279.17f) + take({700, 900}) + lay_slice(474.85f) + wait(4.0);
    // One move brings the drops out; the next drag finds them grown.
    s += take(kSteamerButton) + down(kFar) + hold({600, 560}, 1) + up({600, 560}) + wait(2.5);
    s += down(kFar) + hold({600, 560}, 1) + up({600, 560});
    // The grows of that last move run on; the towel comes once they are over.
    return s + wait(2.1);
}

class SpaTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host_.setAnswer("getScaleLevel", "()F", 1.0f);
        out_ = std::tmpfile();
        ASSERT_NE(out_, nullptr);
        trace_ = std::make_unique<sim::TraceWriter>(out_);
        log_ = std::make_unique<sim::TraceLogSink>(*trace_);
        runtime_.emplace(eng::RuntimeDef{.host = &host_,
                                         .log = log_.get(),
                                         .trace = trace_->sink(),
                                         .assetSearchPaths = {GF_GAME_ASSETS_DIR},
                                         .application = game::start_up});
        auto scene = game::spa_screen_playarea::createScene();
        ASSERT_NE(scene, nullptr);
        eng::director().runWithScene(std::move(scene));
        runner_ = std::make_unique<sim::ScriptRunner>(sim::RunnerHooks{}, trace_.get());
    }

    void TearDown() override {
        runner_.reset();
        runtime_.reset();
        log_.reset();
        trace_.reset();
        if (out_) {
            std::fclose(out_);
        }
    }

    void play(const std::string& script) { runner_->run(sim::ScriptParser().parse(script, "spa.txt")); }

    Json dump() const { return Json::parse(sim::stateText()); }
    Json screen() const { return dump().at("screen"); }

    // Trace lines without their time, from the start of the test.
    std::vector<std::string> trace() const {
        trace_->flush();
        std::fflush(out_);
        std::rewind(out_);
        std::vector<std::string> lines;
        char buf[512];
        while (std::fgets(buf, sizeof buf, out_)) {
            std::string l(buf);
            if (!l.empty() && l.back() == '\n') {
                l.pop_back();
            }
            const auto sp = l.find(' ');
            lines.push_back(sp == std::string::npos ? l : l.substr(sp + 1));
        }
        std::fseek(out_, 0, SEEK_END);
        return lines;
    }
    long count(const std::string& line) const {
        const auto lines = trace();
        return std::count(lines.begin(), lines.end(), line);
    }

    static eng::Node* node(const char* name) {
        eng::Node* spa = eng::director().runningScene()->children().front().get();
        if (eng::Node* n = spa->getChildByName(name)) {
            return n;
        }
        return spa->getChildByName("tool_strip")->getChildByName(name);
    }
    static int offer(const Json& s, const char* step) {
        return static_cast<int>(s.at("offer_state").at(step).get<double>());
    }
    static int drag(const Json& s, const char* step) {
        return static_cast<int>(s.at("drag_state").at(step).get<double>());
    }

    eng::headless::InProcessHost host_{game::kHostClass};
    std::FILE* out_ = nullptr;
    std::unique_ptr<sim::TraceWriter> trace_;
    std::unique_ptr<sim::TraceLogSink> log_;
    std::optional<eng::Runtime> runtime_;
    std::unique_ptr<sim::ScriptRunner> runner_;
};

TEST_F(SpaTest, CreatedWithOnlyTheSoapOnOffer) {
    const auto s = screen();
    EXPECT_EQ(s.at("touch_delay").get<double>(), 1.0);
    EXPECT_EQ(s.at("sound_ready").get<double>(), 1.0);
    EXPECT_EQ(s.at("tool_page").get<double>(), 1.0);
    EXPECT_EQ(offer(s, "soap"), 1);
    EXPECT_EQ(offer(s, "towel4"), 0);
    EXPECT_EQ(s.at("drag_state").at("cucumbers").size(), 2u);
    EXPECT_EQ(s.at("panel").at("class").get<std::string>(), "Setting_Playarea");
    EXPECT_EQ(static_cast<eng::Node*>(game::state().Setting_Playarea), node("Setting_Playarea"));
    // Page 2 is laid out from the visible width.
    EXPECT_FLOAT_EQ(node("tool_button[blackheads]")->positionX(), 768.0f + 145.0f);
    EXPECT_EQ(node("tool_button_top[soap]")->numberOfRunningActions(), 1u);
    EXPECT_FLOAT_EQ(node("water_drops[10]")->scaleX(), 0.0f);
}

TEST_F(SpaTest, TapOnAStripPictureNotOfferedDoesNothing) {
    play(tap(kShowerButton) + tap(kTowelButton) + wait(1.2));
    auto s = screen();
    EXPECT_EQ(offer(s, "shower1"), 0);
    EXPECT_EQ(offer(s, "soap"), 1);
    EXPECT_FLOAT_EQ(node("tool_sprite[shower1]")->positionX(), 1000.0f);

    // The offered soap is taken once; a second tap does nothing more.
    play(take(kSoapDish) + tap(kSoapDish));
    s = screen();
    EXPECT_EQ(offer(s, "soap"), 2);
    EXPECT_EQ(node("tool_sprite[soap]")->position(), (eng::Vec2{580, 512}));
    EXPECT_EQ(node("tool_sprite[soap]")->numberOfRunningActions(), 0u);
    EXPECT_EQ(node("tool_button_top[soap]")->numberOfRunningActions(), 0u);
}

TEST_F(SpaTest, EarlyReleaseKeepsTheProgressAndTheNextDragContinues) {
    play(take(kSoapDish) + down(kNear) + hold({374, 594}, 50) + up({374, 594}));
    auto s = screen();
    EXPECT_EQ(drag(s, "soap"), 0);
    EXPECT_EQ(offer(s, "soap"), 2);
    EXPECT_EQ(s.at("sound_ready").get<double>(), 1.0);
    EXPECT_EQ(node("foam_layer")->opacity(), 100);
    EXPECT_FALSE(node("closed_eyes")->isVisible());
    EXPECT_EQ(count("effect-loop Cream_playing.mp3"), 1);
    EXPECT_EQ(count("effect ohono.mp3"), 1);

    // Back at its waiting point; 70 more moves finish the foam (240 reached).
    play(wait(0.6) + down(kNear) + hold({374, 594}, 69));
    EXPECT_EQ(drag(screen(), "soap"), 1);
    EXPECT_EQ(node("foam_layer")->opacity(), 238);
    play(hold({374, 594}, 1));
    s = screen();
    EXPECT_EQ(node("foam_layer")->opacity(), 255);
    EXPECT_EQ(drag(s, "soap"), 2);
    EXPECT_EQ(offer(s, "shower1"), 1);
    EXPECT_EQ(count("effect-loop Cream_playing.mp3"), 2);
    EXPECT_EQ(count("effect ohwow.mp3"), 1);
    EXPECT_FALSE(dump().at("input_enabled").get<bool>());
}

TEST_F(SpaTest, WashEndsAtOnceBelowOpacityFifty) {
    play(take(kSoapDish) + fill_from(kNear) + wait(1.1) + take(kShowerButton) + down({630, 500}) +
         glide({630, 500}, kWashSpot, 10));
    const int before = node("foam_layer")->opacity();
    const int moves_left = (before - 51) / 2; // the moves that keep it at 50 or more
    play(hold(kWashSpot, moves_left));
    EXPECT_EQ(node("foam_layer")->opacity(), 51);
    EXPECT_EQ(drag(screen(), "shower1"), 1);
    EXPECT_FLOAT_EQ(node("water_drops[1]")->scaleX(), 0.0f); // never passed over

    play(hold(kWashSpot, 1));
    const auto s = screen();
    EXPECT_EQ(node("foam_layer")->opacity(), 0);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_FLOAT_EQ(node(("water_drops[" + std::to_string(i) + "]").c_str())->scaleX(), 1.0f) << i;
    }
    EXPECT_EQ(drag(s, "shower1"), 2);
    EXPECT_EQ(offer(s, "shower1"), 100);
    EXPECT_EQ(offer(s, "towel1"), 1);
    EXPECT_EQ(count("log opacity decres...."), 1);
    EXPECT_EQ(count("log water... drop...."), 1);
    EXPECT_EQ(count("effect cool.mp3"), 1);
    EXPECT_TRUE(node("foam_layer")->isVisible()); // only showers 2 and 3 hide their layer
}

TEST_F(SpaTest, SteamerFinishesOnTheFirstMoveOfALaterDrag) {
    play(up_to_cucumbers());
    play(take({700, 900}) + lay_slice(279.17f));
    EXPECT_EQ(offer(screen(), "cucumbers"), 3);
    play(take({700, 900}) + lay_slice(474.85f) + wait(4.0));
    auto s = screen();
    EXPECT_EQ(s.at("drag_state").at("cucumbers").at(1).get<double>(), 4.0);
    EXPECT_EQ(offer(s, "steamer"), 1);

    // One move, let go, and the drops grow on while the steamer waits.
    play(take(kSteamerButton) + down(kFar) + hold({600, 560}, 1) + up({600, 560}) + wait(2.5));
    s = screen();
    EXPECT_EQ(drag(s, "steamer"), 0);
    EXPECT_FLOAT_EQ(node("water_drops[6]")->scaleX(), 1.0f);
    EXPECT_EQ(offer(s, "towel4"), 0);

    play(down(kFar) + hold({600, 560}, 1));
    s = screen();
    EXPECT_EQ(drag(s, "steamer"), 2);
    EXPECT_EQ(offer(s, "towel4"), 1);
    EXPECT_TRUE(dump().at("input_enabled").get<bool>()); // the steamer locks nothing out
    EXPECT_EQ(node("tool_sprite[steamer]")->positionX(), 1000.0f);
}

TEST_F(SpaTest, EndOfTheSpaFoldsAnOpenPanelBack) {
    play(up_to_cucumbers() + cucumbers_and_steam() + take(kTowelButton));
    play(tap(kSettingsButton) + wait(1.1));
    EXPECT_EQ(screen().at("panel").at("is_open").get<double>(), 1.0);
    play(wipe_all());
    EXPECT_EQ(screen().at("panel").at("is_open").get<double>(), 0.0);
    EXPECT_EQ(drag(screen(), "towel4"), 2);
    EXPECT_EQ(count("effect tap_sound.mp3"), 2);
}

} // namespace
