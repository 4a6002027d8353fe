// Drives the game in process: a fresh runtime and application (and so a
// fresh game state) for every test, the in-process host, and captured trace
// and log lines.
#pragma once

#include "engine/capture_sinks.h"
#include "headless/InProcessHost.h"

#include <algorithm>
#include <core/Game_app.h>
#include <core/HostMethods.h>
#include <engine/Application.h>
#include <engine/Audio.h>
#include <engine/Director.h>
#include <engine/Runtime.h>
#include <engine/Settings.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <navigation/Startup.h>
#include <optional>
#include <string>
#include <vector>

namespace gametest {

class GameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host_.setAnswer("getScaleLevel", "()F", 1.0f);
        start(host_);
    }

    void TearDown() override { runtime_.reset(); }

    // A fresh runtime on host, with the log and the trace captured, and the
    // library's start-up call: a new application with the state of a fresh
    // process; store: its settings file (none: the store stays in memory).
    void start(eng::headless::InProcessHost& host, const std::filesystem::path& store = {}) {
        runtime_.reset();
        runtime_.emplace(eng::RuntimeDef{.host = &host,
                                         .log = &log_,
                                         .trace = trace_.sink(),
                                         .settingsPath = store,
                                         .assetSearchPaths = {GF_GAME_ASSETS_DIR},
                                         .application = game::start_up});
    }

    game::Game_app& app() { return static_cast<game::Game_app&>(*runtime_->application()); }
    game::State& state() { return app().state(); }

    // The device's start: the launch hook of the application start() made.
    game::Game_app& launch() {
        game::Game_app& a = app();
        a.initContextAttributes();
        a.onLaunch();
        return a;
    }

    // Runs a screen as the running scene, without the launch.
    template <class T> T* run_screen() {
        eng::director().runWithScene(T::createScene());
        return screen<T>();
    }

    // The running screen layer as T, or null.
    template <class T> static T* screen() {
        eng::Scene* scene = eng::director().runningScene();
        if (!scene || scene->children().empty()) {
            return nullptr;
        }
        return dynamic_cast<T*>(scene->children().front().get());
    }

    static std::string scene_name() {
        eng::Scene* scene = eng::director().runningScene();
        return scene && !scene->children().empty() ? scene->children().front()->name() : std::string();
    }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng::director().stepFrame(1.0 / 60.0);
        }
    }
    static void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    // A tap at an engine point, delivered with the next frame.
    static void tap(eng::Vec2 p) {
        const eng::Vec2 v = eng::director().engineToView(p);
        eng::director().events().queueTouchBegan(v);
        eng::director().events().queueTouchEnded(v);
    }
    // A tap on the middle of node's box in scene coordinates.
    static void tap(const eng::Node& node) {
        const eng::Rect box = node.worldBoundingBox();
        tap({box.origin.x + box.size.width / 2.0f, box.origin.y + box.size.height / 2.0f});
    }
    static void back() { eng::director().events().queueKeyReleased(eng::KeyCode::Back); }

    // The first node of that name below root, depth first.
    static eng::Node* find(eng::Node& root, const std::string& name) {
        for (const auto& child : root.children()) {
            if (child->name() == name) {
                return child.get();
            }
            if (eng::Node* found = find(*child, name)) {
                return found;
            }
        }
        return nullptr;
    }

    bool traced(const std::string& line) const {
        const auto lines = trace_.lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    long trace_count(const std::string& line) const {
        const auto lines = trace_.lines();
        return std::count(lines.begin(), lines.end(), line);
    }
    // Trace lines of one kind ("store", "host", ...), details only.
    std::vector<std::string> traced_kind(const std::string& kind) const {
        std::vector<std::string> out;
        for (const std::string& l : trace_.lines()) {
            if (l == kind || l.rfind(kind + " ", 0) == 0) {
                out.push_back(l);
            }
        }
        return out;
    }
    bool logged(const std::string& line) const {
        const auto lines = log_.debugs();
        return std::find(lines.begin(), lines.end(), std::string(game::kLogTag) + ": " + line) != lines.end();
    }
    long log_count(const std::string& line) const {
        const auto lines = log_.debugs();
        return std::count(lines.begin(), lines.end(), std::string(game::kLogTag) + ": " + line);
    }

    eng::headless::InProcessHost host_{game::kHostClass};
    enginetest::CapturedLog log_;
    enginetest::CapturedTrace trace_;
    std::optional<eng::Runtime> runtime_;
};

} // namespace gametest
