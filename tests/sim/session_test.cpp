// Runs of the runner in one process, one after the other: each has its own
// runtime, and the runtime puts back every piece of engine state, so the
// second run writes the bytes of a run in a fresh process.
#include "sim/Options.h"
#include "sim/Script.h"
#include "sim/ScriptRunner.h"
#include "sim/Session.h"
#include "sim/TempDir.h"
#include "sim/TraceWriter.h"
#include "sim_harness.h"

#include <core/HostMethods.h>
#include <cstdio>
#include <engine/Director.h>
#include <engine/Settings.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <headless/InProcessHost.h>
#include <iterator>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Changes the working folder for its lifetime: a script's dumps land there.
class WorkingFolder {
  public:
    explicit WorkingFolder(const fs::path& dir) : saved_(fs::current_path()) { fs::current_path(dir); }
    ~WorkingFolder() { fs::current_path(saved_); }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

  private:
    fs::path saved_;
};

// The trace, the final store and every dump of one run, by file name.
std::map<std::string, std::string> playInProcess(const fs::path& scriptFile) {
    const sim::Script script = sim::ScriptParser().parseFile(scriptFile.string());
    sim::TempDir work;
    {
        WorkingFolder in(work.path());
        std::FILE* out = std::fopen("trace.txt", "w");
        EXPECT_NE(out, nullptr);
        sim::TraceWriter trace(out);
        sim::TraceLogSink log(trace);
        sim::playSession(sim::Options{}, script, work.path() / "store.txt", trace, log);
        EXPECT_TRUE(trace.flush());
        std::fclose(out);
    }
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(work.path())) {
        files[entry.path().filename().string()] = readBytes(entry.path());
    }
    return files;
}

TEST(SessionsInOneProcess, TheSameScriptTwiceWritesTheSameBytes) {
    for (const char* name :
         {"first-launch.txt", "dressup-necklace-unlock.txt", "makeup-session.txt", "spa-playthrough.txt"}) {
        SCOPED_TRACE(name);
        const fs::path script = supporttest::SimHarness::scenario(name);
        const auto first = playInProcess(script);
        const auto second = playInProcess(script);
        ASSERT_TRUE(first.contains("trace.txt"));
        EXPECT_GT(first.at("trace.txt").size(), 1000u);
        ASSERT_EQ(first.size(), second.size());
        for (const auto& [file, bytes] : first) {
            ASSERT_TRUE(second.contains(file)) << file;
            EXPECT_TRUE(bytes == second.at(file)) << file << " differs between the two runs";
        }
    }
}

// Plays script on an in-process host with hooks, the trace to traceFile.
void playWithHooks(const sim::Script& script, const fs::path& store, sim::RunnerHooks hooks,
                   const char* traceFile) {
    std::FILE* out = std::fopen(traceFile, "w");
    ASSERT_NE(out, nullptr);
    sim::TraceWriter trace(out);
    sim::TraceLogSink log(trace);
    eng::headless::InProcessHost host(game::kHostClass);
    host.setAnswer("getScaleLevel", "()F", 1.0f);
    sim::playScriptOnHost(host, std::move(hooks), sim::Options{}, script, store, trace, log);
    EXPECT_TRUE(trace.flush());
    std::fclose(out);
}

// The keys of a whole store file; none of anything else.
eng::SettingsStore::Map keysIn(const std::string& text) {
    eng::SettingsStore::Map keys;
    std::string error;
    EXPECT_TRUE(eng::SettingsStore::parse(text, keys, error)) << error;
    return keys;
}

// A first launch writes 18 keys with a flush after each. The disk sees one
// write, when the first frame begins: the launch's keys, which make the file
// (two syncs: the file and its folder). Nothing is written before it.
TEST(SessionsInOneProcess, AFirstLaunchWritesTheStoreOnce) {
    sim::TempDir work;
    WorkingFolder in(work.path());
    const fs::path store = work.path() / "store.txt";
    std::uint64_t atFirstFrame = 0;
    std::uint64_t atLastFrame = 0;
    std::string afterFirstFrame;
    sim::RunnerHooks hooks;
    // The session's runtime counts its own store's writes from its start.
    hooks.stepFrame = [&] {
        const bool first = eng::director().frameCount() == 0;
        const bool ran = eng::director().stepFrame(sim::kFrameSeconds);
        atLastFrame = eng::settings().fileWrites();
        if (first) {
            atFirstFrame = atLastFrame;
            afterFirstFrame = readBytes(store);
        }
        return ran;
    };
    playWithHooks(
        sim::ScriptParser().parseFile(supporttest::SimHarness::scenario("first-launch.txt").string()), store,
        hooks, "trace.txt");

    EXPECT_EQ(atLastFrame, 1u);
    EXPECT_EQ(atFirstFrame, 1u);
    EXPECT_EQ(keysIn(afterFirstFrame).size(), 18u);
    EXPECT_EQ(readBytes(store), afterFirstFrame);
    // The game still flushes after every write.
    const std::string text = readBytes("trace.txt");
    std::size_t flushes = 0;
    for (std::size_t at = text.find(" store-flush\n"); at != std::string::npos;
         at = text.find(" store-flush\n", at + 1)) {
        ++flushes;
    }
    EXPECT_EQ(flushes, 18u);
}

// An app sent to the background may be killed there without notice: what
// its launch flushed is on the disk once it is in the background, also
// before its first frame.
TEST(SessionsInOneProcess, GoingToTheBackgroundMakesTheLaunchsWritesDurable) {
    sim::TempDir work;
    const fs::path store = work.path() / "store.txt";
    std::string inTheBackground;
    sim::RunnerHooks hooks;
    // The reward stands for the moment the app is killed in the background.
    hooks.reward = [&] { inTheBackground = readBytes(store); };
    playWithHooks(sim::ScriptParser().parse("background\nreward\nforeground\nwait 0.1\n", "script"), store,
                  hooks, "/dev/null");
    EXPECT_EQ(keysIn(inTheBackground).size(), 18u);
}

} // namespace
