// The log channels, the trace sink and the random source.
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Runtime.h"
#include "engine/Trace.h"
#include "engine/capture_sinks.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

namespace {

TEST(Log, SinkGetsFormattedLinesOnTwoChannels) {
    enginetest::Captured captured;
    auto& log = captured.log;
    eng::log::debug("main", "videos%d", 7);
    eng::log::debug("game", "Get Scale Height %f", 0.9);
    eng::log::warn("picture not found: %s", "x.png");
    // Long enough to overrun a modest fixed buffer; the closing "!" proves that the end of the
    // text survives too.
    const std::string longText(2000, 'x');
    eng::log::debug("main", "%s!", longText.c_str());
    const auto debugs = log.debugs();
    ASSERT_EQ(debugs.size(), 3u);
    // The tag goes before the text of a debug line, while a warning has none. %f prints six
    // decimals, so 0.9 becomes 0.900000.
    EXPECT_EQ(debugs[0], "main: videos7");
    EXPECT_EQ(debugs[1], "game: Get Scale Height 0.900000");
    EXPECT_EQ(debugs[2], "main: " + longText + "!");
    EXPECT_EQ(log.warnings(), (std::vector<std::string>{"picture not found: x.png"}));
}

// In a runtime with no log sink of its own, and outside any runtime (code
// that runs before one, such as a library's load hook).
TEST(Log, DefaultSinkWritesToStandardError) {
    for (const bool inRuntime : {true, false}) {
        // Stays empty on the second pass, which makes that pass the case outside any runtime.
        std::optional<eng::Runtime> runtime;
        if (inRuntime) {
            runtime.emplace(eng::RuntimeDef{});
        }
        ::testing::internal::CaptureStderr();
        eng::log::debug("main", "ID%d", 3);
        eng::log::warn("store %s", "damaged");
        // Reading the text also ends the capture, so each pass starts its own and sees just its
        // two lines.
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "D/main: ID3\nW/engine: store damaged\n")
            << inRuntime;
    }
}

TEST(LogThreads, DefaultSinkKeepsLinesWholeAcrossThreads) {
    const eng::Runtime runtime{{}};
    ::testing::internal::CaptureStderr();
    const auto write = [](const char* tag) {
        for (int i = 0; i < 200; ++i) {
            eng::log::debug(tag, "line %d", i);
        }
    };
    // Both threads write 200 lines at once; the order between them is left open.
    std::thread other(write, "b");
    write("a");
    other.join();
    const std::string out = ::testing::internal::GetCapturedStderr();
    std::istringstream lines(out);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        // A line broken into by the other thread would fail this prefix check or change the total
        // of 400.
        EXPECT_TRUE(line.starts_with("D/a: line ") || line.starts_with("D/b: line ")) << line;
    }
    EXPECT_EQ(count, 400);
}

TEST(TraceThreads, EmitWithoutSinkDoesNothingAndSinkSeesKindAndDetail) {
    {
        const eng::Runtime runtime{{}};
        eng::trace::emit("scene", "Home_screen"); // no sink: nothing happens
    }
    {
        // The runtime without a sink ended with its block, so this one starts alone.
        enginetest::Captured captured;
        auto& trace = captured.trace;
        eng::trace::emit("scene", "Home_screen");
        eng::trace::emit("store-flush");
        std::thread other([] { eng::trace::emit("host", "callRewardedVideo ()V"); });
        // The thread starts after both emits above and is joined before the lines are read, which
        // fixes the order expected below. A kind without detail, such as store-flush, gets no
        // trailing space.
        other.join();
        EXPECT_EQ(trace.lines(), (std::vector<std::string>{"scene Home_screen", "store-flush",
                                                           "host callRewardedVideo ()V"}));
    }
}

TEST(Random, SeedGivesTheSameSequence) {
    const eng::Runtime runtime{{}};
    eng::seedRandom(1);
    // random32 must return the raw output of a standard mt19937 with the same seed, not merely
    // something repeatable.
    std::mt19937 reference(1);
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 5; ++i) {
        first.push_back(eng::random32());
        EXPECT_EQ(first.back(), reference());
    }
    eng::seedRandom(42);
    EXPECT_NE(eng::random32(), first[0]);
    // Seeding again restarts the sequence from its first value, whatever was drawn in between.
    eng::seedRandom(1);
    for (const std::uint32_t v : first) {
        EXPECT_EQ(eng::random32(), v);
    }
}

} // namespace
