// --record: a scripted player session, recorded, replays in the headless
// runner with the trace of the script itself.
#include "sim_harness.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using supporttest::SimHarness;

// Runs the player as a child process on each script, then gives that script and the recording the
// player wrote to the headless runner and compares the two traces. The player goes first because
// the replay reads its rec.txt. A second test covers a recording path that can't be opened.
struct Case {
    const char* name;
    std::string script;
};

// Returns the file's text, not its path, so shared scenarios and the inline edges script are both
// written out as session.txt.
std::string scenario(const char* file) {
    return supporttest::readFile(SimHarness::scenario(file));
}

TEST(PlayerRecord, AScriptedSessionRecordedReplaysWithTheScriptsOwnTrace) {
    // Fractional coordinates such as 374.239828 have to survive being written to the recording and
    // parsed again.
    const std::vector<Case> cases = {
        {"dress-up unlock with a reward", scenario("dressup-necklace-unlock.txt")},
        {"spa", scenario("spa-playthrough.txt")},
        {"makeup", scenario("makeup-session.txt")},
        // The edges: a touch begun over another, moves and a release with no
        // touch, waits in the background, a reward nobody asked for, input
        // queued at the very end.
        {"edges", "wait 10.5\n"
                  "tap 384 200\n"
                  "wait 2\n"
                  "down 100 100\n"
                  "down 374.239828 280.268951\n"
                  "glide 10 10 700.05 900.3 7\n"
                  "up 0.1 1023.9\n"
                  "move 5 5\n"
                  "background\n"
                  "wait 3\n"
                  "foreground\n"
                  "reward\n"
                  "frames 0\n"
                  "drag 40 490 730 490 12\n"
                  "back\n"
                  "wait 1.5\n"
                  "tap 300 500\n"},
    };
    for (const Case& c : cases) {
        const SimHarness sim("player-record");
        sim.write("session.txt", c.script);
        supporttest::ProcessOptions in;
        // The relative names session.txt and rec.txt resolve in this directory.
        in.dir = sim.dir();
        const supporttest::ProcessResult player = supporttest::runProgram(
            GF_PLAYER_BIN,
            {"--offscreen", "--fast", "--lang", "en", "--script", "session.txt", "--record", "rec.txt"}, in);
        // A failure here ends the whole test, later cases included, since the steps below need the
        // recording.
        ASSERT_EQ(player.status, 0) << c.name << ": " << player.err;

        const std::string recording = sim.read("rec.txt");
        // The newline in the searched text rejects a replay command with further arguments after
        // rec.txt.
        EXPECT_NE(recording.find("# Replay: glimmerfall-sim --seed 1 rec.txt\n"), std::string::npos)
            << recording;
        const supporttest::SimRun original = sim.run({"--trace", "original.txt", "session.txt"});
        const supporttest::SimRun replay = sim.run({"--trace", "replay.txt", "rec.txt"});
        ASSERT_EQ(original.status, 0) << c.name << ": " << original.err;
        ASSERT_EQ(replay.status, 0) << c.name << ": " << replay.err;
        // Two runs that did almost nothing would also agree, so equality counts only with more
        // than 100 lines.
        EXPECT_GT(original.lines().size(), 100u) << c.name;
        EXPECT_EQ(replay.trace, original.trace) << c.name;
    }
}

TEST(PlayerRecord, ARecordingThatCannotBeWrittenFailsWithItsReason) {
    const SimHarness sim("player-record-bad");
    sim.write("session.txt", "wait 1\n");
    supporttest::ProcessOptions in;
    in.dir = sim.dir();
    // Directories can't be created under /proc, even by root, so this path fails whatever user
    // runs the test.
    const supporttest::ProcessResult r = supporttest::runProgram(
        GF_PLAYER_BIN,
        {"--offscreen", "--fast", "--script", "session.txt", "--record", "/proc/no/such/rec.txt"}, in);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write the recording /proc/no/such/rec.txt"), std::string::npos) << r.err;
}

} // namespace
