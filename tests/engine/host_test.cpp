/*
 * Checks the bridge between engine and host: looking up a static method by class path, name and
 * signature, calling it through the env the lookup returns, and natives that the host calls back
 * by name. Tests on the fixture put an in-process host under a runtime with captured log and
 * trace, then compare what the host recorded with what the runtime traced. A successful lookup
 * also hands over a class reference, which the caller gives back with DeleteLocalRef after the
 * call; the host's counters show whether that happened. The last test swaps in a small fake host
 * that holds a pending exception.
 */
#include "engine/Host.h"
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

constexpr const char* kClass = "org/example/app/AppActivity";

// The runtime keeps a pointer to host_, so host_ is declared first and destroyed last. rt_ is
// optional so that a test can end this runtime before it starts another one.
class HostTest : public ::testing::Test {
  protected:
    InProcessHost host_;
    std::optional<test::Captured> rt_{eng::RuntimeDef{.host = &host_}};
};

TEST_F(HostTest, FoundMethodIsCalledRecordedAndTraced) {
    host_.setAnswer("getScaleLevel", "()F", 0.9f);

    StaticMethodInfo info;
    ASSERT_TRUE(eng::host::getStaticMethodInfo(info, kClass, "callRewardedVideo", "()V"));
    ASSERT_NE(info.env, nullptr);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, {});
    info.env->DeleteLocalRef(info.classID);

    ASSERT_TRUE(eng::host::getStaticMethodInfo(info, kClass, "getScaleLevel", "()F"));
    EXPECT_FLOAT_EQ(info.env->CallStaticFloatMethod(info.classID, info.methodID, {}), 0.9f);
    info.env->DeleteLocalRef(info.classID);

    ASSERT_TRUE(eng::host::getStaticMethodInfo(info, kClass, "Submit_Score", "(J)V"));
    // The value needs more than 32 bits, so an argument narrowed on its way to the host would fail
    // the comparison below.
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

    EXPECT_EQ(rt_->trace.lines(),
              (std::vector<std::string>{"host callRewardedVideo ()V", "host getScaleLevel ()F",
                                        "host Submit_Score (J)V"}));
    EXPECT_TRUE(rt_->log.warnings().empty());
    // Three lookups succeeded and each reference was released once: 3 deleted, 0 outstanding.
    EXPECT_EQ(host_.localRefsDeleted(), 3);
    EXPECT_EQ(host_.localRefsOutstanding(), 0);
}

// No setAnswer call here: a float method without a prepared answer is still found and callable,
// and yields 0.
TEST_F(HostTest, UnansweredFloatMethodAnswersZero) {
    StaticMethodInfo info;
    ASSERT_TRUE(eng::host::getStaticMethodInfo(info, kClass, "getScaleLevel", "()F"));
    EXPECT_EQ(info.env->CallStaticFloatMethod(info.classID, info.methodID, {}), 0.0f);
    info.env->DeleteLocalRef(info.classID);
}

TEST_F(HostTest, MissingMethodLeavesInfoEmptyReleasesClassWarnsAndTraces) {
    host_.setMissing("getScaleLevel");
    StaticMethodInfo info;
    EXPECT_FALSE(eng::host::getStaticMethodInfo(info, kClass, "getScaleLevel", "()F"));
    EXPECT_EQ(info.env, nullptr);
    EXPECT_EQ(info.classID, nullptr);
    EXPECT_EQ(info.methodID, nullptr);

    // The class is found before the method lookup fails, so a reference already exists. The caller
    // gets an empty info and could not release it, so the lookup has to do it itself.
    EXPECT_EQ(host_.localRefsDeleted(), 1);
    EXPECT_EQ(host_.localRefsOutstanding(), 0);
    EXPECT_TRUE(host_.calls().empty());
    EXPECT_EQ(rt_->trace.lines(), (std::vector<std::string>{"host-missing getScaleLevel ()F"}));
    const auto warnings = rt_->log.warnings();
    ASSERT_EQ(warnings.size(), 1u);
    // The warning must name class, method and signature, enough to tell which lookup failed.
    for (const char* part : {kClass, "getScaleLevel", "()F"}) {
        EXPECT_NE(warnings[0].find(part), std::string::npos) << warnings[0];
    }
    EXPECT_TRUE(rt_->log.debugs().empty()); // never on the game's debug channel
}

TEST_F(HostTest, NoVMCountsAsMissing) {
    // End the fixture's runtime before starting the next, whose default definition names no host.
    // The lookup then fails through the same trace kind and single warning as a method that the
    // host lacks.
    rt_.reset();
    rt_.emplace();
    StaticMethodInfo info;
    EXPECT_FALSE(eng::host::getStaticMethodInfo(info, kClass, "showFullAd", "()V"));
    EXPECT_EQ(info.env, nullptr);
    EXPECT_EQ(rt_->trace.lines(), (std::vector<std::string>{"host-missing showFullAd ()V"}));
    EXPECT_EQ(rt_->log.warnings().size(), 1u);
}

TEST_F(HostTest, TheRuntimesHostGoesWithIt) {
    // The fixture's runtime has to be gone first, so that vm() can only answer for the runtime
    // made below.
    rt_.reset();
    InProcessHost other;
    {
        eng::Runtime runtime({.host = &other});
        EXPECT_EQ(eng::host::vm(), &other);
        eng::host::registerNative("callCppMethod", [] {});
    }
    // The end of the block destroyed the runtime, and with it went both the host pointer and the
    // native registered while it ran.
    EXPECT_EQ(eng::host::vm(), nullptr);
    EXPECT_FALSE(eng::host::callNative("callCppMethod"));
}

TEST_F(HostTest, NativeRunsOnTheHostsOwnThread) {
    std::atomic<int> calls{0};
    std::thread::id ranOn;
    eng::host::registerNative("callCppMethod", [&] {
        ranOn = std::this_thread::get_id();
        ++calls;
    });
    // ranOn is a plain variable and the count is checked at once, so this test relies on the call
    // returning only after the native has finished on the other thread.
    EXPECT_TRUE(host_.deliverNativeOnThread("callCppMethod"));
    EXPECT_EQ(calls, 1);
    EXPECT_NE(ranOn, std::this_thread::get_id());

    EXPECT_FALSE(host_.deliverNativeOnThread("noSuchNative"));
    EXPECT_FALSE(eng::host::callNative("noSuchNative"));

    eng::host::registerNative("callCppMethod", {}); // an empty function unregisters
    EXPECT_FALSE(eng::host::callNative("callCppMethod"));
    EXPECT_EQ(calls, 1);
}

// The host's own thread makes outgoing calls too while the main thread does.
TEST_F(HostTest, CallsFromTwoThreadsAreAllRecorded) {
    const auto callMany = [] {
        for (int i = 0; i < 200; ++i) {
            StaticMethodInfo info;
            // A failed lookup is skipped here rather than asserted; it still shows, because the
            // totals below then fall short of 400.
            if (eng::host::getStaticMethodInfo(info, kClass, "moreGames", "()V")) {
                info.env->CallStaticVoidMethod(info.classID, info.methodID, {});
                info.env->DeleteLocalRef(info.classID);
            }
        }
    };
    std::thread other(callMany);
    callMany();
    other.join();
    // Two threads of 200 calls each. The host keeps only its latest kRecentCalls calls, so this
    // count also needs that window to hold at least 400.
    EXPECT_EQ(host_.calls().size(), 400u);
    EXPECT_EQ(rt_->trace.lines().size(), 400u);
    EXPECT_EQ(host_.localRefsOutstanding(), 0);
}

// The game asks for the scale level every frame: hours of play must not
// grow the record. Counts stay exact, the window keeps the latest calls.
TEST_F(HostTest, CallRecordStaysBoundedOverLongRuns) {
    // With a window of N this makes 4N + 3 calls, so the record overflows several times and does
    // not end on a multiple of N. The last call alone uses another method, which marks the newest
    // end of the window.
    constexpr std::size_t kCalls = InProcessHost::kRecentCalls * 4 + 3;
    host_.setAnswer("getScaleLevel", "()F", 1.0f);
    for (std::size_t i = 0; i < kCalls; ++i) {
        StaticMethodInfo info;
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
    // Counts cover calls that have already left the window: all but the last one were
    // getScaleLevel.
    EXPECT_EQ(host_.callCount("getScaleLevel", "()F"), kCalls - 1);
    EXPECT_EQ(host_.callCount("moreGames", "()V"), 1u);
    // Counts are kept by name and signature together, so the right name with another signature
    // gives 0.
    EXPECT_EQ(host_.callCount("moreGames", "()F"), 0u);
}

// A JNI host raises an exception when a lookup fails; the thread cannot call
// into it again until it is cleared, so the failed lookup clears it.
class RaisingHost final : public eng::host::HostVM, public eng::host::HostEnv {
  public:
    // One object plays both VM and env, so the test can read its counters directly after a lookup.
    eng::host::HostEnv* AttachCurrentThread() override { return this; }
    eng::host::ClassRef FindClass(const char* path) override {
        // Compares the text, since the path may arrive through a different pointer than kClass.
        if (std::string_view(path) == kClass) {
            // Any non-null address will do as a class reference; the int behind it is not read.
            return &classRef_;
        }
        pending_ = true;
        return nullptr;
    }
    // Fails for every method, so a lookup on kClass gets past the class and stops here with an
    // exception pending.
    eng::host::MethodId GetStaticMethodID(eng::host::ClassRef, const char*, const char*) override {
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
    test::Captured captured({.host = &host});
    StaticMethodInfo info;
    EXPECT_FALSE(eng::host::getStaticMethodInfo(info, "org/example/Missing", "rateUs", "()V"));
    EXPECT_FALSE(host.pending_);
    // Each failed lookup clears exactly once, whether it stopped at the class (1) or at the method
    // (2).
    EXPECT_EQ(host.cleared_, 1);
    EXPECT_FALSE(eng::host::getStaticMethodInfo(info, kClass, "noSuchMethod", "()V"));
    EXPECT_FALSE(host.pending_);
    EXPECT_EQ(host.cleared_, 2);
    EXPECT_EQ(host.deleted_, 1); // the class found before the method lookup failed
}

} // namespace
