// The headless runner end to end: the built glimmerfall-sim binary run on
// scripts written to a temporary folder, its trace and dumps read back.
#include "sim_harness.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <engine/Runtime.h>
#include <engine/Settings.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <signal.h>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using supporttest::Json;

using supporttest::readFile;
using supporttest::SimRun;
using supporttest::writeFile;

std::vector<std::string> lines(const std::string& text) {
    return supporttest::splitLines(text);
}
std::string afterTime(const std::string& line) {
    return supporttest::untimed(line);
}

// Limits the size of the files written while it lives, the runner's too (it
// inherits the limit); an ignored SIGXFSZ turns a cut into a failed write
// instead of a killed process.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit small = old_;
        small.rlim_cur = bytes;
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ok_ = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return ok_; }

  private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
    bool ok_ = false;
};

class RunnerTest : public ::testing::Test {
  protected:
    // Runs the runner in the test folder. stdinText, when given, is its
    // standard input.
    SimRun run(const std::vector<std::string>& args, const std::string* stdinText = nullptr) {
        supporttest::ProcessOptions options;
        if (stdinText) {
            options.input = *stdinText;
        }
        return sim_.run(args, options);
    }

    // Writes script.txt and runs it.
    SimRun script(const std::string& text, std::vector<std::string> args = {}) {
        return sim_.script(text, std::move(args));
    }

    Json dump(const std::string& name) { return sim_.dump(name); }

    static const Json* node(const Json& d, const std::string& path) {
        return supporttest::SimHarness::node(d, path);
    }
    static const Json* node(Json&&, const std::string&) = delete;

    supporttest::SimHarness sim_{"runner-test"};
    const fs::path& dir_ = sim_.dir();
};

// ---- the contract itself ----------------------------------------------------

TEST_F(RunnerTest, HelpPrintsUsage) {
    const SimRun r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(run({"-h"}).out, r.out);
    for (const char* opt : {"SCRIPT", "--store", "--seed", "--lang", "--host-scale", "--host-missing",
                            "--trace", "--assets", "--help"}) {
        EXPECT_NE(r.out.find(opt), std::string::npos) << opt;
    }
}

TEST_F(RunnerTest, BadCommandLineExitsTwoAndRunsNothing) {
    writeFile(dir_ / "ok.txt", "wait 1\ndump d.json\n");
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--trace", "t.txt"},
        {"--trace", "t.txt", "--bogus", "ok.txt"},
        {"--trace", "t.txt", "--seed", "abc", "ok.txt"},
        {"--trace", "t.txt", "--lang", "english", "ok.txt"},
        {"--trace", "t.txt", "--host-scale", "x", "ok.txt"},
        {"--trace", "t.txt", "ok.txt", "other.txt"},
        {"--trace", "t.txt", "missing-script.txt"},
        {"--trace", "t.txt", "ok.txt", "--store"},
        {"--trace", "t.txt", "--assets", "no-such-folder", "ok.txt"},
    };
    for (const auto& args : cases) {
        const SimRun r = run(args);
        EXPECT_EQ(r.status, 2) << (args.empty() ? "(none)" : args.back());
        EXPECT_FALSE(r.err.empty());
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_FALSE(fs::exists(dir_ / "t.txt"));
        EXPECT_FALSE(fs::exists(dir_ / "d.json"));
    }
    EXPECT_NE(run({"missing-script.txt"}).err.find("missing-script.txt"), std::string::npos);
}

TEST_F(RunnerTest, BadScriptLineExitsTwoNamingFileAndLine) {
    const char* bad[] = {"tap 10", "bogus 3", "wait soon", "frames -1", "drag 1 2 3 4"};
    for (const char* line : bad) {
        const SimRun r = script(std::string("wait 1\ndump d.json\n") + line + "\nwait 1\n",
                                {"--trace", "t.txt", "--store", "s.store"});
        EXPECT_EQ(r.status, 2) << line;
        EXPECT_NE(r.err.find("script.txt:3:"), std::string::npos) << line << ": " << r.err;
        // Nothing ran: no trace, no dump, no store.
        EXPECT_FALSE(fs::exists(dir_ / "t.txt")) << line;
        EXPECT_FALSE(fs::exists(dir_ / "d.json")) << line;
        EXPECT_FALSE(fs::exists(dir_ / "s.store")) << line;
    }
}

TEST_F(RunnerTest, DumpMakesAMissingFolderAsTheScreenshotDoes) {
    const SimRun r = script("wait 0.1\ndump new/deeper/d.json\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dump("new/deeper/d.json").at("frame").get<double>(), 6);
}

TEST_F(RunnerTest, ScreenshotIsRefusedAsThePlayersCommand) {
    const SimRun r = script("wait 0.1\nscreenshot a.png\n", {"--trace", "t.txt"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("script.txt:2: 'screenshot' is a command of the desktop player only"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "t.txt"));
}

TEST_F(RunnerTest, OtherFailuresExitOne) {
    // A dump below a file cannot be written.
    const SimRun r = script("wait 0.1\ndump script.txt/d.json\nwait 1\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("script.txt:2"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("script.txt/d.json"), std::string::npos) << r.err;
    // What ran before the failure is in the trace.
    EXPECT_FALSE(r.kind("scene").empty());
}

// A dump that cannot be written whole (here: the file-size limit cuts it)
// fails, and leaves the earlier dump of that name as it was and no part file.
TEST_F(RunnerTest, CutDumpKeepsTheEarlierOneWhole) {
    ASSERT_EQ(script("wait 0.1\ndump d.json\n").status, 0);
    const std::string before = readFile(dir_ / "d.json");
    ASSERT_GT(before.size(), 2048u);

    SimRun r;
    {
        const FileSizeLimit limit(2048);
        ASSERT_TRUE(limit.ok());
        r = script("wait 0.5\ndump d.json\n", {"--trace", "/dev/null"});
    }

    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot write the dump"), std::string::npos) << r.err;
    EXPECT_EQ(readFile(dir_ / "d.json"), before);
    EXPECT_FALSE(fs::exists(dir_ / "d.json.partial"));
}

// ---- the edges: bad input, broken outputs, damaged stores -------------------

// A bad word of the script is quoted by a short prefix and its length.
TEST_F(RunnerTest, BadScriptTextIsQuotedShort) {
    const std::string huge(10'000'000, 'x');
    for (const std::string& line : {huge, "tap " + huge + " 1"}) {
        const SimRun r = script("wait 1\n" + line + "\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_LT(r.err.size(), 400u) << r.err.substr(0, 400);
        EXPECT_NE(r.err.find("script.txt:2:"), std::string::npos) << r.err.substr(0, 400);
        EXPECT_NE(r.err.find(std::to_string(huge.size()) + " bytes"), std::string::npos)
            << r.err.substr(0, 400);
    }
}

// A warning the game triggers every frame is printed once, then at growing
// intervals, then summed up; the trace still has every lookup.
TEST_F(RunnerTest, RepeatedWarningIsPrintedOnceThenSummedUp) {
    const SimRun r = script("wait 60\n", {"--host-missing", "getScaleLevel"});
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 400);
    const auto missing = r.kind("host-missing");
    ASSERT_GT(missing.size(), 1000u);
    const auto errLines = lines(r.err);
    EXPECT_LE(errLines.size(), 6u) << r.err.substr(0, 400);
    ASSERT_FALSE(errLines.empty());
    EXPECT_NE(errLines.front().find("getScaleLevel"), std::string::npos);
    EXPECT_NE(errLines.back().find("repeated " + std::to_string(missing.size()) + " times in all"),
              std::string::npos)
        << errLines.back();
}

// A trace that cannot be written stops the run before anything has run: no
// frame, no dump, no store; the message names the path and the reason.
TEST_F(RunnerTest, UnwritableTraceIsFoundBeforeAnythingRuns) {
    struct Case {
        std::string trace;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"/dev/full", "No space left on device"},
        {(dir_ / "no-such-folder" / "t.txt").string(), "No such file or directory"},
    };
    for (const Case& c : cases) {
        const SimRun r = script("wait 1\ndump d.json\nwait 1\n", {"--trace", c.trace, "--store", "s.store"});
        EXPECT_EQ(r.status, 1) << c.trace;
        EXPECT_NE(r.err.find(c.trace), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir_ / "d.json")) << c.trace;
        EXPECT_FALSE(fs::exists(dir_ / "s.store")) << c.trace;
    }
}

// A trace that fails in the middle of a run (here the file-size limit cuts
// it, as a full disk would) stops the run at the end of that frame, naming
// the trace and the reason, instead of playing on unrecorded to the end.
TEST_F(RunnerTest, TraceThatFailsMidRunStopsTheRunThere) {
    SimRun r;
    {
        // The banner poll writes two lines a frame: the limit is reached
        // within a few seconds of the hour.
        const FileSizeLimit limit(16384);
        ASSERT_TRUE(limit.ok());
        r = script("wait 1\nwait 3600\ndump late.json\n", {"--trace", "t.txt", "--store", "s.store"});
    }

    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot write the trace t.txt: File too large; the run stopped at "),
              std::string::npos)
        << r.err;
    const std::smatch at = [&] {
        std::smatch m;
        std::regex_search(r.err, m, std::regex(R"(the run stopped at (\d+\.\d{3}) s)"));
        return m;
    }();
    ASSERT_FALSE(at.empty()) << r.err;
    EXPECT_LT(std::stod(at[1]), 10.0) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "late.json"));
    // The store is whole: the run ended as any other does.
    EXPECT_NE(readFile(dir_ / "s.store").find("temp2"), std::string::npos);
}

// A script beyond the bounds on its size or its lines is a bad script
// (status 2) before anything runs, also one that comes on standard input.
TEST_F(RunnerTest, ScriptBeyondItsBoundsIsRefusedBeforeAnythingRuns) {
    // A sparse file: its size costs no disk.
    {
        std::ofstream(dir_ / "huge.txt") << "wait 1\n";
        fs::resize_file(dir_ / "huge.txt", (64u << 20) + 1);
    }
    writeFile(dir_ / "long.txt", "dump d.json\n" + std::string(4'000'000, '\n'));
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> input;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"huge.txt"}, std::nullopt, "huge.txt: the script is larger than 67108864 bytes (64 MiB)"},
        {{"long.txt"}, std::nullopt, "long.txt: the script has 4000001 lines, more than the 4000000"},
        {{"-"}, "dump d.json\n" + std::string(64u << 20, '#'), "<stdin>: the script is larger than"},
    };
    for (const Case& c : cases) {
        supporttest::ProcessOptions options;
        options.input = c.input;
        std::vector<std::string> args = {"--trace", "t.txt", "--store", "s.store"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const SimRun r = sim_.run(args, options);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_LT(r.err.size(), 300u) << r.err;
        for (const char* made : {"t.txt", "s.store", "d.json"}) {
            EXPECT_FALSE(fs::exists(dir_ / made)) << c.message << ": " << made;
        }
    }
}

// INT, TERM and HUP stop a run and a monkey session between frames: the
// temporary folders they made (the fresh store, the monkey's session) are
// removed, and the process ends by the signal, as a shell expects.
TEST_F(RunnerTest, StopSignalsRemoveTheTemporaryFolders) {
    struct Case {
        std::vector<std::string> args;
        int signal;
        std::size_t folders; // made by the run, each with a file in it
    };
    writeFile(dir_ / "hour.txt", "wait 3600\n");
    const std::vector<Case> cases = {
        {{"hour.txt"}, SIGINT, 1},
        {{"hour.txt"}, SIGTERM, 1},
        {{"--monkey", "3", "--minutes", "1440"}, SIGINT, 2},
        {{"--monkey", "3", "--minutes", "1440"}, SIGHUP, 2},
    };
    for (const Case& c : cases) {
        const fs::path tmp = dir_ / "tmp";
        fs::create_directories(tmp);
        supporttest::ProcessOptions options;
        options.set = {"TMPDIR=" + tmp.string()};
        bool sent = false;
        // Waits until every folder has its file (the handlers are in place
        // by then), then signals.
        options.whileRunning = [&](int pid) {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (std::chrono::steady_clock::now() < deadline) {
                std::size_t ready = 0;
                std::error_code ec;
                for (const auto& folder : fs::directory_iterator(tmp, ec)) {
                    ready += fs::is_directory(folder.path(), ec) && !fs::is_empty(folder.path(), ec) ? 1 : 0;
                }
                if (ready == c.folders) {
                    sent = ::kill(pid, c.signal) == 0;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        };
        std::vector<std::string> args = {"--trace", "t.txt"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const SimRun r = sim_.run(args, options);
        const std::string what = c.args[0] + " " + std::to_string(c.signal);
        ASSERT_TRUE(sent) << what << ": " << r.err;
        EXPECT_EQ(r.status, 128 + c.signal) << what << ": " << r.err;
        EXPECT_NE(r.err.find("stopped by SIG"), std::string::npos) << what << ": " << r.err;
        EXPECT_TRUE(fs::is_empty(tmp)) << what << ": left " << fs::directory_iterator(tmp)->path();
        // The trace so far is whole, line by line.
        EXPECT_NE(readFile(dir_ / "t.txt").find("0.000 scene Loading_Screen\n"), std::string::npos) << what;
        EXPECT_EQ(readFile(dir_ / "t.txt").back(), '\n') << what;
        fs::remove_all(tmp);
    }
}

// A damaged store whose kept-aside name cannot even be looked up (the name
// is too long for it) is not a hang: the run plays from memory and warns,
// and since nothing it flushed could be kept, it fails at its end, saying so.
TEST_F(RunnerTest, DamagedStoreThatCannotBeMovedAsideDoesNotHang) {
    const std::string store(250, 's');
    const std::string damaged = eng::SettingsStore::serialize({}) + "damaged\n";
    writeFile(dir_ / store, damaged);
    supporttest::ProcessOptions options;
    options.timeout = std::chrono::seconds(20);
    const SimRun r = sim_.script("wait 1\n", {"--store", store}, options);
    EXPECT_FALSE(r.timedOut) << "a hang; " << r.err;
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("nothing will be saved"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("glimmerfall-sim: settings store " + store +
                         ": its damaged file cannot be moved aside; "
                         "the game played on from memory"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(readFile(dir_ / store), damaged);
}

// A path that is not a store's is refused before anything runs, named with
// the reason, and left exactly as it was: never renamed, moved or written,
// nothing made beside it.
TEST_F(RunnerTest, APathThatIsNotAStoreIsRefusedAndLeftAlone) {
    writeFile(dir_ / "README.md", "# A project\n\nIts words.\n");
    fs::create_symlink("/dev/null", dir_ / "null-link");
    struct Case {
        const char* store;
        const char* reason;
    };
    for (const Case& c :
         {Case{"README.md", "it has no settings-store header: it begins '# A project'"},
          Case{"/dev/null", "it is a character device"}, Case{"null-link", "it is a character device"},
          Case{"README.md/s.store", "cannot open it: Not a directory"}}) {
        SCOPED_TRACE(c.store);
        const SimRun r = script("wait 0.1\n", {"--store", c.store});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find(std::string("glimmerfall-sim: settings store ") + c.store +
                             " refused: it is not a settings store (" + c.reason),
                  std::string::npos)
            << r.err;
        EXPECT_TRUE(r.kind("scene").empty()) << "it played";
    }
    EXPECT_EQ(readFile(dir_ / "README.md"), "# A project\n\nIts words.\n");
    EXPECT_TRUE(fs::is_symlink(dir_ / "null-link"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_FALSE(fs::exists("/dev/null.corrupt"));
    EXPECT_FALSE(fs::exists("/dev/null.lock"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"README.md", "null-link", "script.txt"}));
}

// A write the store could not make (the disk full at the launch, at a
// reward) does not end the run: the game plays on from memory. The run then
// fails at its end (exit 1), naming the store and the reason, with its trace
// whole; one warning line stands for the repeated failures.
TEST_F(RunnerTest, AStoreWriteThatCouldNotBeKeptFailsTheRunAtItsEnd) {
    const SimRun r = [&] {
        const FileSizeLimit full(64);
        EXPECT_TRUE(full.ok());
        return script("wait 0.5\nreward\nwait 0.5\ndump -\n", {"--store", "s.store", "--trace", "/dev/null"});
    }();
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("glimmerfall-sim: settings store s.store not saved: cannot write s.store.tmp."),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("File too large; the game played on from memory, and what it saved since is lost"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.out.find("\"temp2\": 1"), std::string::npos)
        << "the game played on: " << r.out.substr(0, 200);
    EXPECT_FALSE(fs::exists(dir_ / "s.store"));
}

// A store that cannot be made stops the run at once, with the reason.
TEST_F(RunnerTest, StoreThatCannotBeMadeSaysWhy) {
    const SimRun r = script("wait 1\n", {"--store", "no-such-folder/s.store"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("cannot create the store no-such-folder/s.store: No such file or directory"),
              std::string::npos)
        << r.err;
}

TEST_F(RunnerTest, TraceLinesHaveTimeKindDetail) {
    const SimRun r = script("wait 1\ntap 384 512\nwait 0.5\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::regex form(R"(^(\d+\.\d{3}) ([a-z]+(-[a-z]+)*)( .+)?$)");
    double last = 0.0;
    const auto all = lines(r.out);
    ASSERT_FALSE(all.empty());
    for (const std::string& l : all) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(l, m, form)) << l;
        const double t = std::stod(m[1]);
        EXPECT_GE(t, last) << l;
        last = t;
    }
    // The launch hook's events carry 0.000; the first scene is the loading screen.
    EXPECT_EQ(r.kind("scene").front(), "0.000 scene Loading_Screen");
    // The touch lands in frame 61, so its ended handler logs at 1.017.
    bool touchEnded = false;
    for (const std::string& l : r.kind("log")) {
        touchEnded = touchEnded || l.rfind("1.017 log x= 384.000000  y = 512.000000", 0) == 0;
    }
    EXPECT_TRUE(touchEnded) << r.out;
}

TEST_F(RunnerTest, TraceGoesToTheTraceFile) {
    const SimRun r = script("wait 0.1\n", {"--trace", "t.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(readFile(dir_ / "t.txt").find("0.000 scene Loading_Screen\n"), std::string::npos);
}

TEST_F(RunnerTest, DumpHasEveryField) {
    const SimRun r = script("wait 1\ndump d.json\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = readFile(dir_ / "d.json");
    EXPECT_NE(text.find("\"time\": 1.000,"), std::string::npos) << text.substr(0, 80);
    const Json d = Json::parse(text);
    std::vector<std::string> keys;
    for (const auto& [k, _] : d.items()) {
        keys.push_back(k);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"time", "frame", "scene", "input_enabled", "state", "store",
                                              "audio", "screen", "nodes"}));
    EXPECT_EQ(d.at("frame").get<double>(), 60);
    EXPECT_EQ(d.at("scene").get<std::string>(), "Loading_Screen");
    EXPECT_TRUE(d.at("input_enabled").get<bool>());
    for (const char* k : {"scale_view", "get_rateus_item", "FullScreen_ad", "is_music_on", "LanguageID",
                          "isAdShowing", "get_free_lens_video", "get_free_tail_video"}) {
        EXPECT_TRUE(d.at("state").contains(k)) << k;
    }
    EXPECT_EQ(d.at("store").at("temp2").get<double>(), 1);
    EXPECT_FALSE(d.at("store").at("makeuplens").get<bool>());
    const Json& audio = d.at("audio");
    EXPECT_EQ(audio.at("music").get<std::string>(), "WavelinSound.mp3");
    EXPECT_TRUE(audio.at("music_loop").get<bool>());
    EXPECT_FALSE(audio.at("music_paused").get<bool>());
    EXPECT_DOUBLE_EQ(audio.at("music_volume").get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(audio.at("effects_volume").get<double>(), 1.0);
    EXPECT_TRUE(audio.at("looping_effects").is_array());
    EXPECT_TRUE(d.at("screen").is_object());

    const auto& nodes = d.at("nodes");
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes[0].at("path").get<std::string>(), "Loading_Screen");
    const std::vector<std::string> fields{"path",   "name",    "type",    "picture",   "x",       "y",
                                          "anchor", "scale_x", "scale_y", "rotation",  "opacity", "visible",
                                          "z",      "tag",     "box",     "world_box", "actions"};
    for (const Json& n : nodes) {
        std::vector<std::string> got;
        for (const auto& [k, _] : n.items()) {
            got.push_back(k);
        }
        ASSERT_EQ(got, fields) << n.at("path").get<std::string>();
        EXPECT_EQ(n.at("path").get<std::string>().rfind("Loading_Screen", 0), 0u);
        EXPECT_EQ(n.at("box").size(), 4u);
    }
    const Json* bg = node(d, "Loading_Screen/background_sprite");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ((*bg).at("type").get<std::string>(), "Sprite");
    EXPECT_EQ((*bg).at("picture").get<std::string>(), "Loading_Background.png");
}

// "dump -" writes to standard output, as "-" for a script means standard
// input; with the trace there too it is refused before anything runs.
TEST_F(RunnerTest, DumpToStandardOutput) {
    const SimRun r = script("frames 3\ndump -\n", {"--trace", "t.txt"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Json::parse(r.out).at("frame").get<double>(), 3);
    EXPECT_FALSE(fs::exists(dir_ / "-"));
    // A file of that name is "./-".
    ASSERT_EQ(script("frames 3\ndump ./-\n", {"--trace", "t.txt"}).status, 0);
    EXPECT_EQ(dump("-").at("frame").get<double>(), 3);

    const SimRun mixed = script("frames 3\ndump -\n", {"--store", "s.store"});
    EXPECT_EQ(mixed.status, 2);
    EXPECT_NE(mixed.err.find("script.txt:2: 'dump -' writes to standard output, where the trace goes too"),
              std::string::npos)
        << mixed.err;
    EXPECT_TRUE(mixed.out.empty()) << mixed.out;
    EXPECT_FALSE(fs::exists(dir_ / "s.store"));
}

TEST_F(RunnerTest, ScriptFromStandardInput) {
    const std::string text = "frames 3\ndump d.json\n";
    const SimRun r = run({"-"}, &text);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dump("d.json").at("frame").get<double>(), 3);

    const std::string bad = "frames 3\nnonsense\n";
    const SimRun b = run({"-"}, &bad);
    EXPECT_EQ(b.status, 2);
    EXPECT_NE(b.err.find(":2:"), std::string::npos) << b.err;
}

TEST_F(RunnerTest, BackgroundStopsTheClock) {
    const SimRun r = script("wait 1\nbackground\nwait 20\nforeground\nframes 1\ndump d.json\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.has("1.000 music-pause"));
    EXPECT_TRUE(r.has("1.000 music-resume"));
    // No frame ran in the background: the loading screen's ten seconds are
    // still running.
    const Json d = dump("d.json");
    EXPECT_EQ(d.at("frame").get<double>(), 61);
    EXPECT_EQ(d.at("scene").get<std::string>(), "Loading_Screen");
}

using RunnerThreads = RunnerTest;

TEST_F(RunnerThreads, RewardRunsTheHostCallbackBetweenFrames) {
    const SimRun r = script("wait 0.5\nreward\nframes 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    // It has returned before the next command: its line carries the time of
    // the last frame run.
    EXPECT_TRUE(r.has("0.500 log get_free_item_video callRewardedVideo")) << r.out;
}

TEST_F(RunnerTest, AssetsFolderIsSearchedFirst) {
    // A picture header alone decides the size of the loading background.
    fs::create_directories(dir_ / "extra");
    const unsigned char png[24] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13,
                                   'I',  'H', 'D', 'R', 0,    0,    0,    64,   0, 0, 0, 32};
    writeFile(dir_ / "extra" / "Loading_Background.png",
              std::string(reinterpret_cast<const char*>(png), sizeof png));
    const SimRun r = script("frames 1\ndump d.json\n", {"--assets", "extra"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Json d = dump("d.json");
    const Json* bg = node(d, "Loading_Screen/background_sprite");
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ((*bg).at("box").at(2).get<double>(), 64);
    EXPECT_EQ((*bg).at("box").at(3).get<double>(), 32);
}

// ---- the launch flows through the runner ------------------------------------

const char* const kUnlockKeys[] = {"makeuplens",     "makeuplash", "makeupshadow", "makeupeyebrow",
                                   "makeuphair",     "makeuplips", "makeupblush",  "makeupearing",
                                   "makeupneckless", "dress",      "hair",         "braclate",
                                   "earing",         "neckless",   "prop",         "tail"};

TEST_F(RunnerTest, FirstLaunchWritesDefaultsOnceSecondLaunchWritesNothing) {
    const SimRun first = script("wait 0.1\n", {"--store", "s.store"});
    ASSERT_EQ(first.status, 0) << first.err;
    std::vector<std::string> expected{"0.000 store temp2 1", "0.000 store temp 1"};
    for (const char* k : kUnlockKeys) {
        expected.push_back(std::string("0.000 store ") + k + " false");
    }
    EXPECT_EQ(first.kind("store"), expected);
    EXPECT_EQ(first.kind("store-flush").size(), 18u);
    EXPECT_TRUE(first.has("0.000 music WavelinSound.mp3 loop"));
    EXPECT_TRUE(first.has("0.000 volume music 0.50"));
    EXPECT_TRUE(first.has("0.000 volume effects 1.00"));
    ASSERT_TRUE(fs::exists(dir_ / "s.store"));

    const SimRun second = script("wait 0.1\ndump d.json\n", {"--store", "s.store"});
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_TRUE(second.kind("store").empty()) << second.out;
    const Json d = dump("d.json");
    EXPECT_EQ(d.at("store").at("temp2").get<double>(), 1);
    EXPECT_EQ(d.at("store").at("temp").get<double>(), 1);
    for (const char* k : kUnlockKeys) {
        EXPECT_FALSE(d.at("store").at(k).get<bool>()) << k;
    }

    // Without --store every run is a fresh installation.
    EXPECT_EQ(script("wait 0.1\n").kind("store").size(), 18u);
}

// Runners started together on one store, round after round: each launch
// finds a whole store and none loses what another saved; they take turns
// write by write, and every one saves. A fresh store and one a player has
// used take turns.
TEST_F(RunnerTest, RunnersStartedAtOnceOnOneStoreKeepItWhole) {
    constexpr int kRounds = 10;
    constexpr int kRunners = 4;
    writeFile(dir_ / "script.txt", "wait 0.5\n");
    const fs::path store = dir_ / "s.store";
    // A player's store: the unlock reset done, the first-run marker not yet.
    eng::SettingsStore::Map used{{"temp", 1}, {"neckless", true}};
    for (const char* k : kUnlockKeys) {
        used.try_emplace(k, false);
    }
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const bool fresh = round % 2 == 0;
        fs::remove(store);
        if (!fresh) {
            writeFile(store, eng::SettingsStore::serialize(used));
        }
        std::vector<SimRun> runs(kRunners);
        std::vector<std::thread> threads;
        for (int i = 0; i < kRunners; ++i) {
            threads.emplace_back([&, i] {
                runs[i] = sim_.run({"--store", "s.store", "--trace", "/dev/null", "script.txt"});
            });
        }
        for (std::thread& t : threads) {
            t.join();
        }
        for (int i = 0; i < kRunners; ++i) {
            ASSERT_EQ(runs[i].status, 0) << "runner " << i << ": " << runs[i].err;
            EXPECT_TRUE(runs[i].err.empty()) << "runner " << i << ": " << runs[i].err;
        }
        eng::SettingsStore::Map keys;
        std::string error;
        ASSERT_TRUE(eng::SettingsStore::parse(readFile(store), keys, error)) << error;
        EXPECT_EQ(keys.size(), 18u);
        EXPECT_EQ(keys.at("temp2"), eng::SettingsStore::Value(1));
        EXPECT_EQ(keys.at("neckless"), eng::SettingsStore::Value(!fresh)) << "an unlock was lost";
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"s.store", "script.txt"}));
    }
}

// A store another process keeps open (a player left running) keeps no runner
// out: the runner plays its launch, saves, and keeps what the other saved.
TEST_F(RunnerTest, RunnerOnAStoreAnotherProcessKeepsOpenSavesToo) {
    const fs::path store = dir_ / "s.store";
    std::optional<eng::Runtime> holder; // this process holds the store
    holder.emplace(eng::RuntimeDef{.settingsPath = store});
    eng::settings().setBool("neckless", true);
    eng::settings().setInt("temp", 1);
    // On the disk now: the runtime's launch batch would hold it till a frame.
    ASSERT_TRUE(eng::settings().flush());
    ASSERT_TRUE(eng::settings().commit());
    const SimRun r = script("wait 0.1\ndump d.json\n", {"--store", "s.store"});
    eng::settings().setInt("set_language", 4);
    ASSERT_TRUE(eng::settings().flush());
    holder.reset();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    EXPECT_EQ(r.kind("store"), std::vector<std::string>{"0.000 store temp2 1"});
    eng::SettingsStore::Map keys;
    std::string error;
    ASSERT_TRUE(eng::SettingsStore::parse(readFile(store), keys, error)) << error;
    EXPECT_EQ(keys,
              (eng::SettingsStore::Map{{"neckless", true}, {"set_language", 4}, {"temp", 1}, {"temp2", 1}}));
}

TEST_F(RunnerTest, LanguageChoiceIsKeptByTheNextProcess) {
    // Menu at 10 s; the language button has grown by 10.5 s; the popup's
    // buttons show after 1 s. Tag 1 (second button) is language 2.
    const SimRun r = script("wait 10.5\ntap 700 100\nwait 1.2\ntap 380 740\nframes 2\ndump d.json\n",
                            {"--store", "s.store"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(afterTime(r.kind("store").back()), "store set_language 2");
    EXPECT_EQ(dump("d.json").at("store").at("set_language").get<double>(), 2);

    const SimRun next = script("wait 10.2\ndump d.json\n", {"--store", "s.store", "--lang", "de"});
    ASSERT_EQ(next.status, 0) << next.err;
    const Json d = dump("d.json");
    EXPECT_EQ(d.at("scene").get<std::string>(), "Home_screen");
    const Json* title = node(d, "Home_screen/title_sprite");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ((*title).at("picture").get<std::string>(), "Language_title_2.png");
}

TEST_F(RunnerTest, BannerScalingFollowsTheHost) {
    struct Case {
        std::vector<std::string> args;
        double scale;
        const char* hostLine;
    };
    const Case cases[] = {
        {{"--host-scale", "0.9"}, 0.9, "host getScaleLevel ()F"},
        {{"--host-scale", "1.0"}, 1.0, "host getScaleLevel ()F"},
        {{"--host-missing", "getScaleLevel"}, 1.0, "host-missing getScaleLevel ()F"},
    };
    for (const Case& c : cases) {
        const SimRun r = script("wait 11\ndump d.json\n", c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        const Json d = dump("d.json");
        EXPECT_NEAR(d.at("state").at("scale_view").get<double>(), c.scale, 1e-6) << c.args[1];
        EXPECT_EQ(d.at("scene").get<std::string>(), "Home_screen");
        EXPECT_NEAR(d.at("nodes").at(0).at("scale_y").get<double>(), c.scale, 1e-6) << c.args[1];
        EXPECT_NEAR(d.at("nodes").at(0).at("scale_x").get<double>(), 1.0, 1e-6) << c.args[1];
        bool asked = false;
        for (const std::string& l : lines(r.out)) {
            asked = asked || l.find(c.hostLine) != std::string::npos;
        }
        EXPECT_TRUE(asked) << c.hostLine;
    }
}

TEST_F(RunnerTest, MenuIgnoresTheBackKeyInItsFirstSecond) {
    const SimRun r = script("wait 10.2\nback\nframes 1\ndump early.json\nwait 1\nback\nframes 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dump("early.json").at("scene").get<std::string>(), "Home_screen");
    const auto exits = r.kind("host");
    const long asked = std::count_if(exits.begin(), exits.end(), [](const std::string& l) {
        return l.find("extiDialog ()V") != std::string::npos;
    });
    EXPECT_EQ(asked, 1) << r.out;
    const auto logs = r.kind("log");
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& l) {
                                return l.find("You pressed back button") != std::string::npos;
                            }),
              1);
}

TEST_F(RunnerTest, DownWhileDownEndsTheOldTouchOnTheMenuItem) {
    // The second down first ends the touch on the settings button, which
    // then opens the panel as a tap would.
    const SimRun r = script("wait 10.5\ndown 700 230\ndown 100 900\nup 100 900\nframes 1\ndump d.json\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.has("10.517 effect tap_sound.mp3")) << r.out;
    EXPECT_EQ(dump("d.json").at("screen").at("panel").at("is_open").get<double>(), 1);
}

TEST_F(RunnerTest, SettingsPanelSwitchesSound) {
    // The main menu's panel sits at (700, 230) and fans upwards: the sound
    // button (third) ends 240 units above.
    const SimRun r = script("wait 10.5\ntap 700 230\nwait 1.5\ntap 700 470\nframes 1\ndump off.json\n"
                            "wait 1.1\ntap 700 470\nframes 1\ndump on.json\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Json off = dump("off.json");
    EXPECT_FALSE(off.at("state").at("is_music_on").get<bool>());
    EXPECT_DOUBLE_EQ(off.at("audio").at("music_volume").get<double>(), 0.0);
    EXPECT_DOUBLE_EQ(off.at("audio").at("effects_volume").get<double>(), 0.0);
    EXPECT_FALSE(off.at("audio").at("music_paused").get<bool>());
    const Json on = dump("on.json");
    EXPECT_TRUE(on.at("state").at("is_music_on").get<bool>());
    EXPECT_DOUBLE_EQ(on.at("audio").at("music_volume").get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(on.at("audio").at("effects_volume").get<double>(), 1.0);
    EXPECT_FALSE(r.kind("volume").empty());
    EXPECT_EQ(afterTime(r.kind("volume").back()), "volume music 0.50");
}

// ---- the shared example scenarios --------------------------------------------

TEST_F(RunnerTest, ExampleScenariosRunToTheirEnd) {
    for (const char* name : {"first-launch.txt", "dressup-necklace-unlock.txt"}) {
        const fs::path src = supporttest::SimHarness::scenario(name);
        const SimRun r = run({src.string()});
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    }
    EXPECT_EQ(dump("loading.json").at("scene").get<std::string>(), "Loading_Screen");
    EXPECT_EQ(dump("menu.json").at("scene").get<std::string>(), "Home_screen");
    EXPECT_TRUE(dump("after-reward.json").at("store").at("neckless").get<bool>());
    const Json worn = dump("worn.json");
    EXPECT_EQ(worn.at("scene").get<std::string>(), "Dressup_playarea");
    bool wearing = false;
    for (const Json& n : worn.at("nodes")) {
        wearing = wearing || (n.at("picture").is_string() &&
                              n.at("picture").get<std::string>() == "DressupNecklace 7_Use.png");
    }
    EXPECT_TRUE(wearing);
}

} // namespace
