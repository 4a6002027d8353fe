// The host bridge: the outgoing call pattern and the rewarded-video callback.
#include "game_fixture.h"

#include <activities/dressup/DressupCatalogue.h>
#include <activities/makeup/MakeupCatalogue.h>
#include <algorithm>
#include <core/AdmobHelper.h>
#include <core/HostMethods.h>
#include <navigation/Startup.h>
#include <thread>
#include <vector>

namespace {

using game::AdmobHelper;
using HostBridgeTest = gametest::GameTest;
// Tests that run the host's callback on a thread of its own.
using HostBridgeThreads = gametest::GameTest;

// Checks both directions of the host bridge against an in-process host that records calls.
// Outgoing operations must reach the right class, method name and signature, give back their local
// references, and cope with methods the host lacks. In the other direction the reward callback,
// run on a second thread, reads the request flags in the game state and writes the matching unlock
// keys to the settings. The last two tests compare whole tables, so a new bridge method or unlock
// entry has to be added consistently everywhere.
TEST_F(HostBridgeTest, CallsLookUpTheActivityClassCallAndReleaseTheClass) {
    AdmobHelper::hint_rewarded();
    AdmobHelper::exitDialog();
    AdmobHelper::submitScore(1234567890123L);

    const auto calls = host_.calls();
    // An assertion and not an expectation, because the lines below index the three records.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].classPath, game::AppActivityClassName);
    EXPECT_EQ(calls[0].name + " " + calls[0].signature, "callRewardedVideo ()V");
    // The host method's name is spelled differently from the C++ function. The lookup goes by this
    // string, so both sides have to keep the same spelling.
    EXPECT_EQ(calls[1].name, "extiDialog");
    EXPECT_EQ(calls[2].name + " " + calls[2].signature, "Submit_Score (J)V");
    ASSERT_EQ(calls[2].args.size(), 1u);
    // The score does not fit in 32 bits, whose signed maximum is 2147483647, so a narrowing
    // anywhere on the way would show. J is the JNI code for a 64-bit long.
    EXPECT_EQ(calls[2].args[0].j, 1234567890123LL);
    // JNI local references pile up in native code unless released, so each class lookup has to be
    // paired with a release.
    EXPECT_EQ(host_.localRefsOutstanding(), 0);
    EXPECT_TRUE(logged("Android callRewardedVideo"));
}

TEST_F(HostBridgeTest, MissingHostMethodCallsNothingButKeepsTheAlwaysLine) {
    host_.setMissing("showFullAd");
    host_.setMissing("showAd");
    host_.setMissing("getScaleLevel");
    AdmobHelper::showAdFullScreen();
    // hideAd stays available and runs before showAd, so a flag set by the failing call would be
    // seen below.
    AdmobHelper::hideAd();
    AdmobHelper::showAd();
    AdmobHelper::getScale_View();

    EXPECT_TRUE(logged("Android full screen called"));
    EXPECT_TRUE(traced("host-missing showFullAd ()V"));
    EXPECT_TRUE(traced("host-missing getScaleLevel ()F"));
    // hideAd succeeded, the later showAd did not: the flag keeps false.
    EXPECT_FALSE(state().isAdShowing);
    EXPECT_EQ(state().scale_view, 1.0f);
    // SetUp() makes the host answer 1.0 as well, so the value alone could not tell success from
    // failure. The absent success line does.
    EXPECT_EQ(log_count("Get Scale Height 1.000000"), 0);
    // Only hideAd is recorded: a failed lookup leaves a host-missing trace line but no call.
    ASSERT_EQ(host_.calls().size(), 1u);
    EXPECT_EQ(host_.localRefsOutstanding(), 0);
}

TEST_F(HostBridgeTest, ScaleLevelIsStoredAndLoggedOnSuccess) {
    // Replaces the 1.0 that SetUp() installed, so that the stored value can only have come from
    // this answer.
    host_.setAnswer("getScaleLevel", "()F", 0.9f);
    AdmobHelper::getScale_View();
    EXPECT_FLOAT_EQ(state().scale_view, 0.9f);
    EXPECT_TRUE(logged("Get Scale Height 0.900000"));
}

TEST_F(HostBridgeTest, IsSignedInIsFalseWhateverTheHostDoes) {
    EXPECT_FALSE(AdmobHelper::isSignedIn());
    // The signature ends in V, so the host method returns nothing and the false cannot depend on
    // an answer.
    EXPECT_TRUE(traced("host isSignedIn ()V"));
    EXPECT_TRUE(logged("isSignedIn"));
}

TEST_F(HostBridgeThreads, RewardWithoutRequestsWritesNothing) {
    launch();
    // The baseline is taken after launch(), so anything stored during the launch is left out of
    // the comparison.
    const std::size_t stores = traced_kind("store").size();
    ASSERT_TRUE(host_.deliverNativeOnThread("callCppMethod"));
    EXPECT_EQ(traced_kind("store").size(), stores);
    EXPECT_TRUE(logged("get_free_item_video callRewardedVideo"));
}

TEST_F(HostBridgeThreads, RewardUnlocksEveryRequestedCategoryInTheCallbacksOrder) {
    launch();
    // Requested in table order; the callback writes in its own order.
    state().get_free_tail_video = 1;
    state().get_free_shadow_video = 1;
    state().get_free_eyebrow_video = 1;
    state().get_free_prop_video = 1;
    state().get_free_earing_video = 1;
    state().get_free_lips_video = 1;
    // Marks the end of the trace before the callback, so the slice below holds only what was added
    // from here on.
    const std::size_t before = trace_.lines().size();

    ASSERT_TRUE(host_.deliverNativeOnThread("callCppMethod"));

    const auto lines = trace_.lines();
    const std::vector<std::string> after(lines.begin() + static_cast<long>(before), lines.end());
    // Tail is requested first but written last. Each key is flushed right after its own store, and
    // because the whole list is compared, one extra or swapped line fails the test.
    EXPECT_EQ(after, (std::vector<std::string>{
                         "store makeupeyebrow true", "store-flush", "store makeupshadow true", "store-flush",
                         "store makeuplips true", "store-flush", "store prop true", "store-flush",
                         "store earing true", "store-flush", "store tail true", "store-flush"}));
    // The flags stay set: a second reward writes the same keys again.
    EXPECT_EQ(state().get_free_tail_video.load(), 1);
    EXPECT_TRUE(eng::settings().getBool("makeuplips"));
    // Lens was not requested, so its key stays unset while the others are written.
    EXPECT_FALSE(eng::settings().getBool("makeuplens"));
}

// The callback reads the flags on the host's thread while taps set them on
// the main thread (run under the thread sanitizer to see the difference).
TEST_F(HostBridgeThreads, RewardOnTheHostThreadWhileTapsSetFlags) {
    std::thread host([] {
        for (int i = 0; i < 200; ++i) {
            game::callCppMethod();
        }
    });
    // The flags are set while the other thread may be in the middle of a callback, which is why
    // they are accessed with atomic loads and stores.
    for (const auto& e : game::kUnlockTable) {
        e.flag_in(state()).store(1);
    }
    // Nothing between starting and joining may return early: destroying a std::thread that is
    // still joinable ends the process.
    host.join();
    // The 200 callbacks may all have finished before the last flag was set. One more delivery
    // after the join sees every flag, so the result does not depend on timing.
    ASSERT_TRUE(host_.deliverNativeOnThread("callCppMethod"));
    for (const auto& e : game::kUnlockTable) {
        EXPECT_TRUE(eng::settings().getBool(e.unlock_key)) << e.unlock_key;
    }
}

// The host table is the bridge's: every operation of the bridge calls a
// method of the table (a host made from the table finds each one), and every
// row is called by some operation.
TEST_F(HostBridgeTest, EveryOperationCallsAMethodOfTheTableAndEveryRowIsCalled) {
    // The list holds the operations that take no argument and return nothing, so one pointer type
    // fits them all. Those with arguments or a result are called by hand after the loop.
    for (void (*operation)() : {&AdmobHelper::hint_rewarded,
                                &AdmobHelper::showVideo,
                                &AdmobHelper::AppLovin_FullAd,
                                &AdmobHelper::showAdFullScreen,
                                &AdmobHelper::getScale_View,
                                &AdmobHelper::moreGames,
                                &AdmobHelper::rateUs,
                                &AdmobHelper::shareApp,
                                &AdmobHelper::exitDialog,
                                &AdmobHelper::showAd,
                                &AdmobHelper::hideAd,
                                &AdmobHelper::Prealod_fullad,
                                &AdmobHelper::game_desc,
                                &AdmobHelper::playphone_showLederBoard,
                                &AdmobHelper::playphone_submitscore,
                                &AdmobHelper::SHOW_CHARTBOOST_FULLSCREEN,
                                &AdmobHelper::SHOW_SHARTBOOST_MOREAPP,
                                &AdmobHelper::SHOW_SHARTBOOST_VIDEO_ADD,
                                &AdmobHelper::SHOW_SHARTBOOST_REWARDED_VIDEO,
                                &AdmobHelper::SHOW_ADCOLONY_REWARDED_VIDEO,
                                &AdmobHelper::APPNEXT_VIDEO_AD,
                                &AdmobHelper::LeaderBoard,
                                &AdmobHelper::viewBoard,
                                &AdmobHelper::shareTwitter,
                                &AdmobHelper::ShareFb,
                                &AdmobHelper::signIn,
                                &AdmobHelper::signOut,
                                &AdmobHelper::showAchievements,
                                &AdmobHelper::showLeaderboards}) {
        operation();
    }
    AdmobHelper::isSignedIn();
    AdmobHelper::submitScore(10);
    AdmobHelper::unlockAchievement("a");
    AdmobHelper::incrementAchievement("a", 1);
    AdmobHelper::showLeaderboard("a");

    EXPECT_TRUE(traced_kind("host-missing").empty());
    for (const auto& row : game::kHostMethods) {
        // At least one call is asked for, not exactly one, so several operations may share a row.
        // Name and signature are matched together.
        EXPECT_GE(host_.callCount(row.name, row.signature), 1u) << row.name << " " << row.signature;
    }
    for (const auto& call : host_.calls()) {
        EXPECT_EQ(call.classPath, game::AppActivityClassName);
    }
}

// The catalogue rows point at the unlock table: every entry belongs to exactly
// one row of the two activities, and the reward callback walks every entry once.
TEST(UnlockTable, EachEntryHasOneCatalogueRowAndOnePlaceInTheRewardOrder) {
    // The rows are kept as pointers, so the counts below compare identity: a copy of an entry with
    // equal contents would not match.
    std::vector<const game::UnlockEntry*> rows;
    for (const auto& row : game::makeup::kCatalogue) {
        rows.push_back(row.unlock);
    }
    for (const auto& row : game::dressup::kCatalogue) {
        rows.push_back(row.unlock);
    }
    // With equal sizes and each entry found exactly once, no row is left over that could hold a
    // null or foreign pointer.
    EXPECT_EQ(rows.size(), game::kUnlockTable.size());
    for (const auto& e : game::kUnlockTable) {
        EXPECT_EQ(std::count(rows.begin(), rows.end(), &e), 1) << e.unlock_key;
        const auto& order = game::kRewardOrder;
        // unlock_entry() has to return a reference into the table itself, since its address is
        // compared with that of the entry.
        EXPECT_EQ(std::count_if(order.begin(), order.end(),
                                [&](game::Unlock u) { return &game::unlock_entry(u) == &e; }),
                  1)
            << e.unlock_key;
    }
}

} // namespace
