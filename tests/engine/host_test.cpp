/*
 * Checks how the engine looks up and calls static methods of a host class, and how a host calls
 * back into registered natives. Most tests follow one path: getStaticMethodInfo fills a
 * StaticMethodInfo, the call is made on its env, and DeleteLocalRef then gives the class reference
 * back. The fixture pairs an in-process host, which records the calls, with a captured runtime,
 * which keeps trace and log lines, so that one call can be checked from both sides. Two tests do
 * without the fixture: one uses a host that raises exceptions, the other drives a MethodTable
 * directly.
 */
#include "engine/Host.h"
#include "engine/HostMethods.h"
#include "engine/capture_sinks.h"
#include "headless/InProcessHost.h"

#include <atomic>
#include <gtest/gtest.h>
#include <optional>
#include <span>
#include <string_view>
#include <thread>

namespace {

using eng::headless::InProcessHost;
using eng::host::StaticMethodInfo;

// Slashes, not dots, separate the packages, as JNI's FindClass expects.
constexpr const char* kClass = "org/example/app/AppActivity";
// The test's host class, as a program hands its table to its host.
constexpr eng::host::MethodRow kMethods[]{
    {"callRewardedVideo", "()V"}, {"getScaleLevel", "()F"}, {"Submit_Score", "(J)V"},
    {"moreGames", "()V"},         {"showFullAd", "()V"},
};
constexpr eng::host::HostClass kTable{kClass, kMethods};

// The runtime is given a pointer to host_, so host_ is declared first: it is built before the
// runtime and destroyed after it.
class HostTest : public ::testing::Test {
  protected:
    InProcessHost host_{kTable};
    // Optional so that a test can end this runtime early and start another, with or without a
    // host.
    std::optional<enginetest::Captured> rt_{eng::RuntimeDef{.host = &host_}};
};

TEST_F(HostTest, FoundMethodIsCalledRecordedAndTraced) {
    host_.setAnswer("getScaleLevel", "()F", 0.9f);

    StaticMethodInfo info;
    ASSERT_TRUE(eng::host::getStaticMethodInfo(info, kClass, "callRewardedVideo", "()V"));
    ASSERT_NE(info.env, nullptr);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, {});
    // Each successful lookup hands the caller one class reference to release, even when the class
    // is the same as before. Three lookups here make the three deletions counted at the end.
    info.env->DeleteLocalRef(info.classID);

    ASSERT_TRUE(eng::host::getStaticMethodInfo(info, kClass, "getScaleLevel", "()F"));
    EXPECT_FLOAT_EQ(info.env->CallStaticFloatMethod(info.classID, info.methodID, {}), 0.9f);
    info.env->DeleteLocalRef(info.classID);

    ASSERT_TRUE(eng::host::getStaticMethodInfo(info, kClass, "Submit_Score", "(J)V"));
    // Wider than 32 bits, so an argument narrowed on its way to the host would show up in the
    // recorded call.
    const eng::host::Value score{.j = 1234567890123LL};
    info.env->CallStaticVoidMethod(info.classID, info.methodID, {&score, 1});
    info.env->DeleteLocalRef(info.classID);

    const auto calls = host_.calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].classPath, kClass);
    EXPECT_EQ(calls[0].name, "callRewardedVideo");
    EXPECT_EQ(calls[0].signature, "()V");
    EXPECT_TRUE(calls[0].args.empty());
    EXPECT_EQ(calls[1].name, "getScaleLevel");
    ASSERT_EQ(calls[2].args.size(), 1u);
    EXPECT_EQ(calls[2].args[0].j, 1234567890123LL);

    // One line per call, in call order, with name and signature but neither the class nor the
    // arguments.
    EXPECT_EQ(rt_->trace.lines(),
              (std::vector<std::string>{"host callRewardedVideo ()V", "host getScaleLevel ()F",
                                        "host Submit_Score (J)V"}));
    EXPECT_TRUE(rt_->log.warnings().empty());
    EXPECT_EQ(host_.localRefsDeleted(), 3);
    EXPECT_EQ(host_.localRefsOutstanding(), 0);
}

// A float method in the table is still found and callable when no answer was set for it; it then
// gives zero.
TEST_F(HostTest, UnansweredFloatMethodAnswersZero) {
    StaticMethodInfo info;
    ASSERT_TRUE(eng::host::getStaticMethodInfo(info, kClass, "getScaleLevel", "()F"));
    EXPECT_EQ(info.env->CallStaticFloatMethod(info.classID, info.methodID, {}), 0.0f);
    info.env->DeleteLocalRef(info.classID);
}

// The host offers its table and nothing else: another class, another name
// or another signature is not found, as in a real VM.
TEST_F(HostTest, OnlyTheTablesClassAndMethodsAreFound) {
    struct Case {
        const char* classPath;
        const char* name;
        const char* signature;
        bool found;
    };
    const Case cases[] = {
        {kClass, "moreGames", "()V", true},
        {kClass, "moreGames", "()F", false},
        {kClass, "noSuchMethod", "()V", false},
        {"org/example/app/Other", "moreGames", "()V", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.classPath) + " " + c.name + " " + c.signature);
        StaticMethodInfo info;
        EXPECT_EQ(eng::host::getStaticMethodInfo(info, c.classPath, c.name, c.signature), c.found);
        // After a failed lookup env is null and there is nothing to release; only the first case
        // gets here with a reference of its own.
        if (info.env) {
            info.env->DeleteLocalRef(info.classID);
        }
    }
    // Holds for the two cases with a known class and an unknown method as well: the lookup itself
    // gave back the class it had found.
    EXPECT_EQ(host_.localRefsOutstanding(), 0);
    // The first case was found but never called, and it leaves no line: a lookup is traced when it
    // fails, a method when it is called. The last line comes from the other class, which the trace
    // does not name.
    EXPECT_EQ(rt_->trace.lines(),
              (std::vector<std::string>{"host-missing moreGames ()F", "host-missing noSuchMethod ()V",
                                        "host-missing moreGames ()V"}));
}

TEST_F(HostTest, MissingMethodLeavesInfoEmptyReleasesClassWarnsAndTraces) {
    // The method is in the table, so without this the lookup would succeed.
    host_.setMissing("getScaleLevel");
    StaticMethodInfo info;
    EXPECT_FALSE(eng::host::getStaticMethodInfo(info, kClass, "getScaleLevel", "()F"));
    EXPECT_EQ(info.env, nullptr);
    EXPECT_EQ(info.classID, nullptr);
    EXPECT_EQ(info.methodID, nullptr);

    // The test deletes nothing itself. The one deletion is the lookup's own, of the class it found
    // before the method turned out to be missing.
    EXPECT_EQ(host_.localRefsDeleted(), 1);
    EXPECT_EQ(host_.localRefsOutstanding(), 0);
    EXPECT_TRUE(host_.calls().empty());
    EXPECT_EQ(rt_->trace.lines(), (std::vector<std::string>{"host-missing getScaleLevel ()F"}));
    const auto warnings = rt_->log.warnings();
    ASSERT_EQ(warnings.size(), 1u);
    // The wording of the warning is free, but it has to name the class, the method and the
    // signature.
    for (const char* part : {kClass, "getScaleLevel", "()F"}) {
        EXPECT_NE(warnings[0].find(part), std::string::npos) << warnings[0];
    }
    EXPECT_TRUE(rt_->log.debugs().empty()); // never on the game's debug channel
}

TEST_F(HostTest, NoVMCountsAsMissing) {
    rt_.reset();
    // This runtime has no host, so there is no VM to ask. The lookup still fails in the usual way,
    // with one trace line and one warning.
    rt_.emplace();
    StaticMethodInfo info;
    EXPECT_FALSE(eng::host::getStaticMethodInfo(info, kClass, "showFullAd", "()V"));
    EXPECT_EQ(info.env, nullptr);
    EXPECT_EQ(rt_->trace.lines(), (std::vector<std::string>{"host-missing showFullAd ()V"}));
    EXPECT_EQ(rt_->log.warnings().size(), 1u);
}

TEST_F(HostTest, TheRuntimesHostGoesWithIt) {
    // Ends the fixture's runtime first, so that the one in the block below is the only one alive.
    rt_.reset();
    InProcessHost other{kTable};
    {
        eng::Runtime runtime({.host = &other});
        EXPECT_EQ(eng::host::vm(), &other);
        eng::host::registerNative("callCppMethod", [] {});
    }
    EXPECT_FALSE(eng::host::callNative("callCppMethod")); // a host's late call back finds nothing
    // A new runtime without a host must start clean: it takes over neither the pointer to the
    // earlier host nor the natives registered under it.
    const eng::Runtime next({});
    EXPECT_EQ(eng::host::vm(), nullptr);
    EXPECT_FALSE(eng::host::callNative("callCppMethod"));
}

using HostThreads = HostTest;

TEST_F(HostThreads, NativeRunsOnTheHostsOwnThread) {
    std::atomic<int> calls{0};
    std::thread::id ranOn;
    // The function refers to locals of this test, so it must not be called once they are gone; the
    // registration is emptied before the test ends.
    eng::host::registerNative("callCppMethod", [&] {
        ranOn = std::this_thread::get_id();
        ++calls;
    });
    EXPECT_TRUE(host_.deliverNativeOnThread("callCppMethod"));
    // Read straight after the delivery, so deliverNativeOnThread must not return before the native
    // has run.
    EXPECT_EQ(calls, 1);
    EXPECT_NE(ranOn, std::this_thread::get_id());

    EXPECT_FALSE(host_.deliverNativeOnThread("noSuchNative"));
    EXPECT_FALSE(eng::host::callNative("noSuchNative"));

    eng::host::registerNative("callCppMethod", {}); // an empty function unregisters
    EXPECT_FALSE(eng::host::callNative("callCppMethod"));
    EXPECT_EQ(calls, 1);
}

// The host's own thread makes outgoing calls too while the main thread does.
TEST_F(HostThreads, CallsFromTwoThreadsAreAllRecorded) {
    // Nothing is asserted inside the loop. A failed lookup skips its call and shows as a total
    // below 400, which is 200 passes on each of two threads.
    const auto callMany = [] {
        for (int i = 0; i < 200; ++i) {
            StaticMethodInfo info;
            if (eng::host::getStaticMethodInfo(info, kClass, "moreGames", "()V")) {
                info.env->CallStaticVoidMethod(info.classID, info.methodID, {});
                info.env->DeleteLocalRef(info.classID);
            }
        }
    };
    std::thread other(callMany);
    callMany();
    // The counts are read only after the other thread has finished.
    other.join();
    EXPECT_EQ(host_.calls().size(), 400u);
    EXPECT_EQ(rt_->trace.lines().size(), 400u);
    EXPECT_EQ(host_.localRefsOutstanding(), 0);
}

// The game asks for the scale level every frame: hours of play must not
// grow the record. Counts stay exact, the window keeps the latest calls.
TEST_F(HostTest, CallRecordStaysBoundedOverLongRuns) {
    // Fills the window several times over and ends off a multiple of its size. A window of 100,
    // for example, would mean 403 calls.
    constexpr std::size_t kCalls = InProcessHost::kRecentCalls * 4 + 3;
    host_.setAnswer("getScaleLevel", "()F", 1.0f);
    for (std::size_t i = 0; i < kCalls; ++i) {
        StaticMethodInfo info;
        // The final call uses another method, so the newest entry can be told from all the earlier
        // ones.
        const bool last = i + 1 == kCalls;
        ASSERT_TRUE(eng::host::getStaticMethodInfo(info, kClass, last ? "moreGames" : "getScaleLevel",
                                                   last ? "()V" : "()F"));
        if (last) {
            info.env->CallStaticVoidMethod(info.classID, info.methodID, {});
        } else {
            info.env->CallStaticFloatMethod(info.classID, info.methodID, {});
        }
        info.env->DeleteLocalRef(info.classID);
    }
    const auto calls = host_.calls();
    ASSERT_EQ(calls.size(), InProcessHost::kRecentCalls);
    EXPECT_EQ(calls.back().name, "moreGames");
    EXPECT_EQ(calls.front().name, "getScaleLevel");
    EXPECT_EQ(host_.totalCalls(), kCalls);
    // Counts calls that have long left the window, so it cannot be worked out from calls().
    EXPECT_EQ(host_.callCount("getScaleLevel", "()F"), kCalls - 1);
    EXPECT_EQ(host_.callCount("moreGames", "()V"), 1u);
    EXPECT_EQ(host_.callCount("moreGames", "()F"), 0u);
}

// A JNI host raises an exception when a lookup fails; the thread cannot call
// into it again until it is cleared, so the failed lookup clears it.
class RaisingHost final : public eng::host::HostVM, public eng::host::HostEnv {
  public:
    // One object plays both the VM and its environment, so the test can read the exception state
    // directly.
    eng::host::HostEnv* AttachCurrentThread() override { return this; }
    eng::host::ClassRef FindClass(const char* path) override {
        if (std::string_view(path) == kClass) {
            // Only the address matters: it is a non-null reference to hand out, and the int behind
            // it is never read.
            return &classRef_;
        }
        pending_ = true;
        return nullptr;
    }
    eng::host::MethodId GetStaticMethodID(eng::host::ClassRef, const char*, const char*) override {
        // No method is ever found, which lets a test fail after the class lookup has succeeded.
        pending_ = true;
        return nullptr;
    }
    void CallStaticVoidMethod(eng::host::ClassRef, eng::host::MethodId,
                              std::span<const eng::host::Value>) override {}
    float CallStaticFloatMethod(eng::host::ClassRef, eng::host::MethodId,
                                std::span<const eng::host::Value>) override {
        return 0.0f;
    }
    void DeleteLocalRef(eng::host::ClassRef) override { ++deleted_; }
    bool ExceptionCheck() override { return pending_; }
    void ExceptionClear() override {
        pending_ = false;
        ++cleared_;
    }

    bool pending_ = false;
    int cleared_ = 0;
    int deleted_ = 0;

  private:
    int classRef_ = 0;
};

TEST(HostExceptions, AFailedLookupClearsWhatTheHostRaised) {
    RaisingHost host;
    enginetest::Captured captured({.host = &host});
    StaticMethodInfo info;
    // Fails at the class, so one exception is cleared and there is no reference to delete.
    EXPECT_FALSE(eng::host::getStaticMethodInfo(info, "org/example/Missing", "rateUs", "()V"));
    EXPECT_FALSE(host.pending_);
    EXPECT_EQ(host.cleared_, 1);
    // Fails one step later, at the method: a second exception is cleared, and the class reference
    // has to be given back too.
    EXPECT_FALSE(eng::host::getStaticMethodInfo(info, kClass, "noSuchMethod", "()V"));
    EXPECT_FALSE(host.pending_);
    EXPECT_EQ(host.cleared_, 2);
    EXPECT_EQ(host.deleted_, 1); // the class found before the method lookup failed
}

// The helper every table-made host shares: one id per row, counts per row
// and a window of the latest calls with their arguments.
TEST(MethodTable, IssuesOneIdPerRowAndCountsTheCallsOfEach) {
    // A window of two, smaller than the three calls recorded below, so the oldest must drop out.
    eng::host::MethodTable table(kTable, 2);
    EXPECT_TRUE(table.isClass(kClass));
    EXPECT_FALSE(table.isClass("org/example/app/Other"));
    EXPECT_FALSE(table.isClass(nullptr));

    const eng::host::MethodId score = table.find("Submit_Score", "(J)V");
    ASSERT_NE(score, nullptr);
    // The row is the array's own element, not a copy, so the array has to outlive the table.
    EXPECT_EQ(table.row(score), &kMethods[2]);
    EXPECT_EQ(table.index(*table.row(score)), 2u);
    EXPECT_EQ(table.find("Submit_Score", "()V"), nullptr);
    EXPECT_EQ(table.find(nullptr, "()V"), nullptr);
    // A pointer the table never issued gets null from both row and record, and the total of three
    // further down shows that it was not counted.
    int notARow = 0;
    EXPECT_EQ(table.row(&notARow), nullptr);
    EXPECT_EQ(table.record(&notARow, {}), nullptr);

    const eng::host::Value v{.j = -42};
    EXPECT_EQ(table.record(score, {&v, 1}), &kMethods[2]);
    const eng::host::MethodId more = table.find("moreGames", "()V");
    table.record(more, {});
    table.record(more, {});
    EXPECT_EQ(table.count("moreGames"), 2u);
    EXPECT_EQ(table.count("moreGames", "()V"), 2u);
    EXPECT_EQ(table.count("moreGames", "()F"), 0u);
    // This call has already left the window, yet its count remains.
    EXPECT_EQ(table.count("Submit_Score"), 1u);
    EXPECT_EQ(table.total(), 3u);
    const auto recent = table.recent();
    ASSERT_EQ(recent.size(), 2u); // the window holds two
    EXPECT_EQ(recent[0].method, &kMethods[3]);
    EXPECT_EQ(recent[1].method, &kMethods[3]);
}

} // namespace
