// The web backend's pieces, in WebAssembly under node: the host over a
// JavaScript object, the page's callbacks held for the main loop, the
// console's thinning of repeated warnings, the persistent folder's watch,
// the frame loop's hidden tab, the page's touches and back key reaching the
// game in design points.
#include <cmath>
#include <cstdint>
#include <emscripten.h>
#include <engine/Director.h>
#include <engine/Host.h>
#include <engine/HostMethods.h>
#include <engine/Layer.h>
#include <engine/Log.h>
#include <engine/Runtime.h>
#include <engine/Settings.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>
#include <web/ConsoleLog.h>
#include <web/FrameLoop.h>
#include <web/JsHost.h>
#include <web/PageInput.h>
#include <web/PersistentFolder.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kClass = "org/glimmerfall/app/AppActivity";
// The test's host table: the methods the host offers, whether the object has
// them or not.
constexpr eng::host::MethodRow kMethods[]{
    {"plain", "()V"},
    {"displayVideoAds", "()V"},
    {"notAFunction", "()V"},
    {"args", "(J)V"},
    {"args", "(IZFDLjava/lang/String;)V"},
    {"level", "()F"},
    {"text", "()F"},
    {"nothing", "()F"},
    {"thrower", "()F"},
    {"thrower", "()V"},
};
constexpr eng::host::HostClass kTable{kClass, kMethods};

// clang-format off
// A host object whose methods keep what they were given in Module.seen.
EM_JS(void, install_test_host, (), {
    Module.seen = [];
    Module.host = {
        notAFunction: 5,
        plain: function () { Module.seen.push("plain"); },
        args: function () {
            // The typeof prefix tells apart values that print alike: a 64-bit 5 gives "bigint:5",
            // a 32-bit 5 "number:5".
            Module.seen.push(Array.from(arguments).map(function (v) { return typeof v + ":" + String(v); }).join(","));
        },
        level: function () { return 0.25; },
        text: function () { return "0.5"; },
        nothing: function () { return undefined; },
        thrower: function () { throw new Error("no video today"); },
    };
});
EM_JS(void, remove_test_host, (), { Module.host = null; });
// Calls are joined with "|", the arguments within one call with ",". stringToUTF8 cuts text that
// does not fit in size bytes, terminator included.
EM_JS(void, seen_text, (char* out, int size), { stringToUTF8(Module.seen.join("|"), out, size); });
EM_JS(void, call_native_from_js, (const char* name), { Module.callNative(UTF8ToString(name)); });
// console.warn and console.debug into Module.lines, as "warn LINE" / "debug LINE".
EM_JS(void, capture_console, (), {
    Module.lines = [];
    Module.keptConsole = Module.keptConsole || { warn: console.warn, debug: console.debug };
    console.warn = function (line) { Module.lines.push("warn " + line); };
    console.debug = function (line) { Module.lines.push("debug " + line); };
});
// Needs an earlier capture_console, which fills Module.keptConsole. That happens at the first
// capture alone, so capturing twice still leaves the real functions here to put back, not the
// recording ones.
EM_JS(void, release_console, (), {
    console.warn = Module.keptConsole.warn;
    console.debug = Module.keptConsole.debug;
});
EM_JS(void, console_text, (char* out, int size), { stringToUTF8(Module.lines.join("\n"), out, size); });
// The folder's write-backs counted instead of made.
EM_JS(void, count_write_backs, (), {
    Module.writeBacks = 0;
    Module.gfWeb.writeBack = function () { Module.writeBacks++; };
});
// Counts since the last count_write_backs. The counting function stays in place of the real one
// after a test ends.
EM_JS(int, write_backs, (), { return Module.writeBacks; });
// clang-format on

std::string seen() {
    // The vector starts zeroed, and the returned string ends at the first zero byte, so the unused
    // rest of the buffer is left out.
    std::vector<char> text(4096);
    seen_text(text.data(), static_cast<int>(text.size()));
    return text.data();
}

std::vector<std::string> consoleLines() {
    std::vector<char> text(16384);
    console_text(text.data(), static_cast<int>(text.size()));
    std::vector<std::string> lines;
    std::string all = text.data();
    for (std::size_t start = 0; start < all.size();) {
        // Without a further newline find gives npos, which min turns into the text's length. For
        // "a\nb" the pieces end at 1 and 3, start then becomes 4 and the loop stops. Empty text
        // gives no lines.
        const std::size_t end = std::min(all.find('\n', start), all.size());
        lines.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

class Lines final : public eng::log::Sink {
  public:
    void debug(std::string_view, std::string_view) override {}
    // The view is copied into a string of its own, as its text need not live longer than the call.
    void warn(std::string_view line) override { warnings.emplace_back(line); }
    std::vector<std::string> warnings;
};

// A runtime on a JsHost, with the trace and the warnings kept.
class JsHostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        install_test_host();
        eng::RuntimeDef def;
        def.host = &host;
        def.log = &log;
        // Kind and detail become one string, so the tests can compare a whole trace at once:
        // "host" and "plain ()V" are kept as "host plain ()V".
        def.trace = [this](std::string_view kind, std::string_view detail) {
            trace.push_back(std::string(kind) + " " + std::string(detail));
        };
        runtime.emplace(std::move(def));
    }
    void TearDown() override { remove_test_host(); }

    // Looks the method up and calls it as a void method.
    bool callVoid(const char* name, const char* signature, std::vector<eng::host::Value> args = {}) {
        // False means the lookup failed and nothing was called. True says that the method was
        // found and called, not that it succeeded: one that throws gives true as well.
        eng::host::StaticMethodInfo info;
        if (!eng::host::getStaticMethodInfo(info, kClass, name, signature)) {
            return false;
        }
        info.env->CallStaticVoidMethod(info.classID, info.methodID, args);
        info.env->DeleteLocalRef(info.classID);
        return true;
    }
    // For methods without arguments that the host object has. When the call itself fails, the
    // answer is the 1.0 that JsHost gives in place of a number.
    float callFloat(const char* name) {
        eng::host::StaticMethodInfo info;
        EXPECT_TRUE(eng::host::getStaticMethodInfo(info, kClass, name, "()F"));
        const float answer = info.env->CallStaticFloatMethod(info.classID, info.methodID, {});
        info.env->DeleteLocalRef(info.classID);
        return answer;
    }

    eng::web::JsHost host{kTable};
    Lines log;
    std::vector<std::string> trace;
    // Optional, so that SetUp can build it after the host object is installed and the definition
    // is filled in.
    std::optional<eng::Runtime> runtime;
};

TEST_F(JsHostTest, FindsTheFunctionsOfTheHostObjectAndTracesEachCall) {
    EXPECT_TRUE(callVoid("plain", "()V"));
    EXPECT_EQ(seen(), "plain");
    EXPECT_EQ(trace, (std::vector<std::string>{"host plain ()V"}));
    EXPECT_EQ(host.callCount("plain", "()V"), 1u);
    EXPECT_TRUE(log.warnings.empty());
}

TEST_F(JsHostTest, WhatTheObjectLacksIsAMissingMethod) {
    EXPECT_FALSE(callVoid("displayVideoAds", "()V"));
    // The object does have this property, but its value is 5. What cannot be called counts as
    // missing, just like a name that is absent.
    EXPECT_FALSE(callVoid("notAFunction", "()V"));
    EXPECT_EQ(trace, (std::vector<std::string>{"host-missing displayVideoAds ()V",
                                               "host-missing notAFunction ()V"}));
    ASSERT_EQ(log.warnings.size(), 2u);
    EXPECT_EQ(
        log.warnings[0],
        "host method org/glimmerfall/app/AppActivity.displayVideoAds ()V not found: no such static method");
}

// A function of the object that the table does not name is not offered,
// nor is the object under another class path.
TEST_F(JsHostTest, OnlyTheTablesClassAndMethodsAreOffered) {
    EXPECT_FALSE(callVoid("plain", "(I)V"));
    eng::host::StaticMethodInfo info;
    EXPECT_FALSE(eng::host::getStaticMethodInfo(info, "org/example/Other", "plain", "()V"));
    EXPECT_EQ(trace, (std::vector<std::string>{"host-missing plain (I)V", "host-missing plain ()V"}));
    EXPECT_EQ(seen(), "");
}

TEST_F(JsHostTest, APageWithoutAHostObjectHasNoClass) {
    // With Module.host null the lookup already fails at the class, hence "class not found" where a
    // missing function gives "no such static method".
    remove_test_host();
    EXPECT_FALSE(callVoid("plain", "()V"));
    ASSERT_EQ(log.warnings.size(), 1u);
    EXPECT_EQ(log.warnings[0],
              "host method org/glimmerfall/app/AppActivity.plain ()V not found: class not found");
}

TEST_F(JsHostTest, ArgumentsArriveAsJavaScriptValuesByTheirSignature) {
    auto j = [](std::int64_t v) {
        eng::host::Value value{};
        value.j = v;
        return value;
    };
    // The values need more than a double or 32 bits can carry. 2^53 + 1 is the first whole number
    // a double cannot hold: as a JavaScript number it would arrive as 9007199254740992.
    const struct {
        std::int64_t value;
        const char* expected;
    } longs[] = {
        {5, "bigint:5"},
        {-1, "bigint:-1"},
        {(std::int64_t{1} << 40) + 7, "bigint:1099511627783"},
        {(std::int64_t{1} << 53) + 1, "bigint:9007199254740993"},
        {std::numeric_limits<std::int64_t>::min(), "bigint:-9223372036854775808"},
    };
    for (const auto& c : longs) {
        // Installing again empties Module.seen. Otherwise the second pass would read
        // "bigint:5|bigint:-1".
        install_test_host();
        EXPECT_TRUE(callVoid("args", "(J)V", {j(c.value)}));
        EXPECT_EQ(seen(), c.expected);
    }
    install_test_host();
    // One Value for each type, with the member set that its signature letter reads. 0.5 and 0.25
    // are exact in binary, so they print without a rounding tail.
    eng::host::Value i{}, z{}, f{}, d{};
    i.i = -7;
    z.i = 1;
    f.f = 0.5f;
    d.d = 0.25;
    // The untouched Value in the string's place arrives as null, for which JavaScript's typeof
    // says "object".
    EXPECT_TRUE(callVoid("args", "(IZFDLjava/lang/String;)V", {i, z, f, d, eng::host::Value{}}));
    EXPECT_EQ(seen(), "number:-7,boolean:true,number:0.5,number:0.25,object:null");
}

TEST_F(JsHostTest, AFloatMethodAnswersANumber) {
    EXPECT_EQ(callFloat("level"), 0.25f);
    // This function returns the string "0.5". Text that reads as a number is accepted without a
    // warning.
    EXPECT_EQ(callFloat("text"), 0.5f);
    EXPECT_TRUE(log.warnings.empty());
    EXPECT_EQ(trace, (std::vector<std::string>{"host level ()F", "host text ()F"}));
}

TEST_F(JsHostTest, ACallThatThrowsOrAnswersNoNumberIsWarnedAndNotTraced) {
    EXPECT_EQ(callFloat("nothing"), 1.0f);
    EXPECT_TRUE(host.ExceptionCheck());
    // A failure stays pending until it is cleared. Clearing here and after the next call lets the
    // last ExceptionCheck speak for the void call alone.
    host.ExceptionClear();
    EXPECT_EQ(callFloat("thrower"), 1.0f);
    host.ExceptionClear();
    EXPECT_TRUE(callVoid("thrower", "()V"));
    EXPECT_TRUE(host.ExceptionCheck());
    EXPECT_EQ(log.warnings,
              (std::vector<std::string>{"web host: nothing ()F answered undefined, which is no number",
                                        "web host: thrower ()F threw no video today",
                                        "web host: thrower ()V threw no video today"}));
    // The three methods were found, so there is no "host-missing" entry either. A "host" entry
    // stands for a call that went through.
    EXPECT_TRUE(trace.empty());
}

// Outside a frame a callback of the page's is made in the page's call, so
// that what it stores is kept when the call returns; inside a frame (a host
// call the game made) or inside another callback it waits for the next frame.
TEST_F(JsHostTest, ThePagesCallbacksAreMadeAtOnceOutsideAFrame) {
    int calls = 0;
    eng::host::registerNative("callCppMethod", [&] {
        ++calls;
        // One asked for inside a callback waits for the next frame.
        if (calls == 1) {
            call_native_from_js("callCppMethod");
        }
    });
    call_native_from_js("callCppMethod");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(host.hasQueued());
    EXPECT_EQ(host.deliverQueued(), 1);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(host.hasQueued());

    host.setInFrame(true);
    call_native_from_js("callCppMethod");
    host.setInFrame(false);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(host.hasQueued());
    EXPECT_EQ(host.deliverQueued(), 1);
    EXPECT_EQ(calls, 3);

    host.queueNative("noSuchNative");
    EXPECT_EQ(host.deliverQueued(), 0);
    EXPECT_EQ(log.warnings,
              (std::vector<std::string>{
                  "web host: the page called back noSuchNative, which the game does not have"}));
}

TEST(ConsoleLog, ARepeatedWarningIsWrittenAtItsFirstTenthAndHundredthTime) {
    capture_console();
    eng::web::ConsoleLog console(false);
    // Of the 150 passes, those with i at 0, 9 and 99 write a line, and the last fifty stay silent.
    for (int i = 0; i < 150; ++i) {
        console.warn("host method A.getScaleLevel ()F not found");
    }
    // Repeats are counted by text, so a new warning is written at once, however often another has
    // been repeated.
    console.warn("another");
    console.debug("main", "not asked for");
    release_console();
    EXPECT_EQ(consoleLines(),
              (std::vector<std::string>{
                  "warn glimmerfall: host method A.getScaleLevel ()F not found",
                  "warn glimmerfall: repeated 10 times so far: host method A.getScaleLevel ()F not found",
                  "warn glimmerfall: repeated 100 times so far: host method A.getScaleLevel ()F not found",
                  "warn glimmerfall: another",
              }));
}

TEST(ConsoleLog, DebugLinesWhenAskedFor) {
    capture_console();
    eng::web::ConsoleLog console(true);
    // A debug line carries its own tag as prefix, where a warning gets "glimmerfall".
    console.debug("main", "Main Setting_Playarea");
    release_console();
    EXPECT_EQ(consoleLines(), (std::vector<std::string>{"debug main: Main Setting_Playarea"}));
}

// A fresh, empty folder whose write-backs are counted from now on; the
// store file's path in it.
fs::path freshStoreIn(const fs::path& folder) {
    count_write_backs();
    // Removing a folder that does not exist is no error, so this works on the first run too.
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder / "settings.store";
}

TEST(PersistentFolder, WritesBackWhenTheWatchedFileChanges) {
    const fs::path folder = "/watched";
    const fs::path store = freshStoreIn(folder);
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the next afterFrames looks at it.
    auto write = [](const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::trunc) << text;
    };

    eng::web::PersistentFolder watch(store);
    watch.afterFrames();
    EXPECT_EQ(write_backs(), 0) << "nothing changed";
    write(store, "first");
    watch.afterFrames();
    EXPECT_EQ(write_backs(), 1) << "the file appeared";
    watch.afterFrames();
    EXPECT_EQ(write_backs(), 1) << "nothing changed since";
    // The store's own way: a temporary file of the same size renamed over it.
    write(folder / "settings.store.tmp", "other");
    // "first" and "other" are both five bytes long, so a watch that compared sizes alone would
    // miss this change.
    fs::rename(folder / "settings.store.tmp", store);
    watch.afterFrames();
    EXPECT_EQ(write_backs(), 2) << "replaced by a file of the same size";
    write(store, "longer text");
    watch.afterFrames();
    EXPECT_EQ(write_backs(), 3) << "written in place";
    fs::remove(store);
    watch.afterFrames();
    EXPECT_EQ(write_backs(), 4) << "removed";
    fs::remove_all(folder);
}

// A hidden tab may be closed without notice: when the folder goes back to
// IndexedDB, the store file holds what the game flushed, also what its
// launch flushed before the first frame.
TEST(FrameLoop, AHiddenTabWritesBackWhatTheGameFlushed) {
    const fs::path folder = "/hidden";
    const fs::path store = freshStoreIn(folder);
    eng::web::JsHost host{kTable};
    eng::web::PersistentFolder watch(store);
    eng::web::FrameLoop loop(host, &watch);
    {
        eng::Runtime runtime({.host = &host, .settingsPath = store});
        eng::settings().setInt("temp2", 1);
        eng::settings().flush();
        EXPECT_FALSE(fs::exists(store)) << "the launch's flushes wait for the first frame";
        loop.enterBackground();
        EXPECT_EQ(write_backs(), 1);
        std::ifstream in(store);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_NE(text.find("int temp2 1\n"), std::string::npos) << text;
    }
    fs::remove_all(folder);
}

} // namespace

// The page's touches arrive in the canvas's CSS pixels, however large it is
// laid out; the game sees design points with exact fit (y up), one touch's
// began, moves and end in order, and the back key.
TEST(PageInput, TouchesOfACanvasOfAnySizeReachTheGameInDesignPoints) {
    eng::Runtime runtime{eng::RuntimeDef{}};
    eng::director().setView(std::make_unique<eng::View>("page"));
    auto owned = eng::Scene::create();
    // The plain pointer is taken before the scene is moved into the director, as the listeners are
    // set on it afterwards.
    eng::Scene* scene = owned.get();
    eng::director().runWithScene(std::move(owned));
    std::vector<std::string> seen;
    // Rounds to whole points, so small float errors from scaling do not fail the comparison.
    auto point = [](const char* what, eng::Vec2 p) {
        return std::string(what) + " " + std::to_string(static_cast<int>(std::lround(p.x))) + "," +
               std::to_string(static_cast<int>(std::lround(p.y)));
    };
    eng::TouchListener l;
    l.began = [&](const eng::Touch& t) {
        seen.push_back(point("began", t.location()));
        return true;
    };
    l.moved = [&](const eng::Touch& t) { seen.push_back(point("moved", t.location())); };
    l.ended = [&](const eng::Touch& t) { seen.push_back(point("ended", t.location())); };
    scene->setTouchListener(std::move(l));
    eng::KeyListener keys;
    keys.released = [&](eng::KeyCode k) { seen.push_back("key " + std::to_string(static_cast<int>(k))); };
    scene->setKeyListener(std::move(keys));

    struct Case {
        float width, height;
    };
    // All three have the 3:4 shape of the 768 x 1024 design. At 300 x 400 the scale is 2.56: the
    // middle, 150,200, becomes 384 and 1024 - 512 = 512, and the point 225,300 becomes 576 and
    // 1024 - 768 = 256.
    for (const Case c : {Case{576, 768}, Case{300, 400}, Case{1536, 2048}}) {
        seen.clear();
        // The canvas's top left, middle, and a point a quarter from the right and bottom.
        eng::web::PageInput::touch(0, 0, 0, c.width, c.height);
        eng::web::PageInput::touch(1, c.width / 2, c.height / 2, c.width, c.height);
        eng::web::PageInput::touch(2, c.width * 0.75f, c.height * 0.75f, c.width, c.height);
        eng::web::PageInput::backKey();
        // A single step has to be enough for the three touches and the key to have arrived, in the
        // order the page gave them.
        eng::director().stepFrame(1.0 / 60.0);
        EXPECT_EQ(seen, (std::vector<std::string>{"began 0,1024", "moved 384,512", "ended 576,256", "key 6"}))
            << c.width << " x " << c.height;
        // No resize is announced in this test: the view takes the canvas's size from the touches
        // themselves.
        EXPECT_EQ(eng::director().view()->frameSize().width, c.width);
    }
}
