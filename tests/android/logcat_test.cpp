// The engine's log through Android's log, on the distribution's Linux build
// of liblog: its logger is replaced by one that records every entry, so the
// tags, priorities and texts are read back exactly as logcat would get them.
#include <android/log.h>
#include <engine/Log.h>
#include <engine/Runtime.h>
#include <gtest/gtest.h>
#include <logcat/LogcatSink.h>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct Entry {
    int priority;
    std::string tag;
    std::string text;
    bool operator==(const Entry&) const = default;
};

std::mutex entriesMutex;
std::vector<Entry> entries;

void record(const __android_logger_data* data, const char* message) {
    const std::lock_guard lock(entriesMutex);
    entries.push_back({data->priority, data->tag ? data->tag : "", message ? message : ""});
}

class LogcatTest : public ::testing::Test {
  protected:
    void SetUp() override {
        __android_log_set_logger(&record);
        // A device logs debug lines; the Linux build's default starts at info.
        __android_log_set_minimum_priority(ANDROID_LOG_VERBOSE);
        entries.clear();
    }
    void TearDown() override { __android_log_set_logger(&__android_log_stderr_logger); }
};

TEST_F(LogcatTest, DebugLinesKeepTheirTagAndWarningsGoUnderEngine) {
    eng::logcat::LogcatSink sink;
    {
        eng::RuntimeDef def;
        def.log = &sink;
        const eng::Runtime runtime(std::move(def));
        eng::log::debug("glimmerfall", "videos%d", 3);
        eng::log::debug("main", "start-up");
        eng::log::warn("picture %s cannot be read", "a.png");
    }
    sink.error("the game stopped: out of memory");
    const std::vector<Entry> expected = {
        {ANDROID_LOG_DEBUG, "glimmerfall", "videos3"},
        {ANDROID_LOG_DEBUG, "main", "start-up"},
        {ANDROID_LOG_WARN, "engine", "picture a.png cannot be read"},
        {ANDROID_LOG_ERROR, "engine", "the game stopped: out of memory"},
    };
    EXPECT_EQ(entries, expected);
}

TEST_F(LogcatTest, ALongLineIsWrittenWholeInPiecesThatSplitNoCharacter) {
    eng::logcat::LogcatSink sink;
    // 3999 ASCII bytes and then two-byte characters: the 4000-byte cut falls
    // inside the first of them, which goes to the next entry whole.
    std::string line(eng::logcat::LogcatSink::kMaxEntry - 1, 'a');
    for (int i = 0; i < 3000; ++i) {
        line += "\xC3\xA9"; // é
    }
    sink.warn(line);
    ASSERT_EQ(entries.size(), 3u);
    std::string joined;
    for (const Entry& e : entries) {
        EXPECT_LE(e.text.size(), eng::logcat::LogcatSink::kMaxEntry);
        EXPECT_NE(static_cast<unsigned char>(e.text.front()) & 0xC0, 0x80)
            << "a piece starts inside a character";
        EXPECT_EQ(e.tag, "engine");
        joined += e.text;
    }
    EXPECT_EQ(entries[0].text.size(), eng::logcat::LogcatSink::kMaxEntry - 1);
    EXPECT_EQ(joined, line);
}

TEST_F(LogcatTest, AnEmptyLineIsStillAnEntry) {
    eng::logcat::LogcatSink sink;
    sink.debug("main", "");
    EXPECT_EQ(entries, (std::vector<Entry>{{ANDROID_LOG_DEBUG, "main", ""}}));
}

} // namespace
