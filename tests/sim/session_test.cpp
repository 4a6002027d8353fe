// Runs of the runner in one process, one after the other: each has its own
// runtime, and the runtime puts back every piece of engine state, so the
// second run writes the bytes of a run in a fresh process.
#include "sim/Options.h"
#include "sim/Script.h"
#include "sim/Session.h"
#include "sim/TempDir.h"
#include "sim/TraceWriter.h"
#include "sim_harness.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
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
        const fs::path script = gftest::SimHarness::scenario(name);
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

} // namespace
