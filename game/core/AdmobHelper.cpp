/*
 * Forwards game requests to static methods of the host activity and handles the reward callback
 * coming back from it. A wrapper picks a HostMethod row and usually a debug line; call_void looks
 * the method up, calls it and reports whether it was found. Most wrappers drop that result, while
 * showAd and hideAd use it to update the shared state. getScale_View does its own lookup because
 * it needs a float back. In the other direction, callCppMethod turns the video-requested flags in
 * State into unlock keys in the settings store.
 */
#include "core/AdmobHelper.h"

#include "core/Game_app.h"
#include "core/State.h"

#include <cstdint>
#include <engine/Host.h>
#include <engine/Log.h>
#include <engine/Settings.h>
#include <span>

namespace game {
namespace {

// When an operation's debug line is written: whatever the lookup gave, or
// only after the host method was called.
enum class LogWhen { Always, OnSuccess };

// An aggregate, so a wrapper can name just the method: {HostMethod::moreGames} leaves line null,
// and nothing is logged.
struct Call {
    HostMethod method;
    const char* line = nullptr;
    LogWhen when = LogWhen::Always;
};

// Fills info from the method's table row. On success the caller owns the local class reference in
// info.classID and must delete it after the call.
bool look_up(eng::host::StaticMethodInfo& info, HostMethod method) {
    const eng::host::MethodRow& m = host_method(method);
    return eng::host::getStaticMethodInfo(info, AppActivityClassName, m.name, m.signature);
}

// Looks the method up and calls it as a void method; true when it was called.
bool call_void(const Call& c, std::span<const eng::host::Value> args = {}) {
    eng::host::StaticMethodInfo info;
    const bool found = look_up(info, c.method);
    if (found) {
        info.env->CallStaticVoidMethod(info.classID, info.methodID, args);
        // Native code that runs long without returning to Java would otherwise pile up local
        // references, whose table is limited.
        info.env->DeleteLocalRef(info.classID);
    }
    // With Always, the line appears even when the lookup failed, so seeing "showVideo" in the log
    // does not prove that the host was called.
    if (c.line && (found || c.when == LogWhen::Always)) {
        eng::log::debug(kLogTag, "%s", c.line);
    }
    return found;
}

} // namespace

void AdmobHelper::hint_rewarded() {
    call_void({HostMethod::callRewardedVideo, "Android callRewardedVideo"});
}
void AdmobHelper::showVideo() {
    call_void({HostMethod::displayVideoAds, "showVideo"});
}
void AdmobHelper::AppLovin_FullAd() {
    call_void({HostMethod::AppLovin_FullAd, "AppLovin_FullAd CALLED"});
}
void AdmobHelper::showAdFullScreen() {
    call_void({HostMethod::showFullAd, "Android full screen called"});
}

void AdmobHelper::getScale_View() {
    eng::host::StaticMethodInfo info;
    // When the lookup fails, scale_view keeps its previous value and nothing is logged.
    if (!look_up(info, HostMethod::getScaleLevel)) {
        return;
    }
    const float level = info.env->CallStaticFloatMethod(info.classID, info.methodID, {});
    info.env->DeleteLocalRef(info.classID);
    State& s = state();
    s.scale_view = level;
    eng::log::debug(kLogTag, "Get Scale Height %f", static_cast<double>(s.scale_view));
}

void AdmobHelper::moreGames() {
    call_void({HostMethod::moreGames});
}
void AdmobHelper::rateUs() {
    call_void({HostMethod::rateUs});
}
void AdmobHelper::shareApp() {
    call_void({HostMethod::shareApp});
}
void AdmobHelper::exitDialog() {
    call_void({HostMethod::extiDialog});
}

void AdmobHelper::showAd() {
    // True means only that the host method was called, not that an advertisement is on screen. A
    // failed lookup leaves the flag as it was.
    if (call_void({HostMethod::showAd})) {
        state().isAdShowing = true;
    }
}
void AdmobHelper::hideAd() {
    if (call_void({HostMethod::hideAd})) {
        state().isAdShowing = false;
    }
}
void AdmobHelper::Prealod_fullad() {
    call_void({HostMethod::Prealod_fullad});
}
void AdmobHelper::game_desc() {
    call_void({HostMethod::game_desc});
}
void AdmobHelper::playphone_showLederBoard() {
    call_void({HostMethod::playphone_showLederBoard});
}
void AdmobHelper::playphone_submitscore() {
    call_void({HostMethod::playphone_submitscore});
}
void AdmobHelper::SHOW_CHARTBOOST_FULLSCREEN() {
    call_void({HostMethod::showChartboost_FULLAD, "CHARTBOOST FULLAD CALLED"});
}
void AdmobHelper::SHOW_SHARTBOOST_MOREAPP() {
    call_void({HostMethod::showChartboost_MOREAPP, "CHARTBOOST MOREAPP CALLED"});
}
void AdmobHelper::SHOW_SHARTBOOST_VIDEO_ADD() {
    call_void({HostMethod::showChartboost_MOREAPP, "CHARTBOOST VIDEO_ADD CALLED"});
}
void AdmobHelper::SHOW_SHARTBOOST_REWARDED_VIDEO() {
    call_void({HostMethod::showChartboost_VIDEOADD, "CHARTBOOST REWARDED_VIDEO CALLED"});
}
void AdmobHelper::SHOW_ADCOLONY_REWARDED_VIDEO() {
    call_void({HostMethod::Adcolony_V4V_Video, "ADCOLONY REWARDED_VIDEO CALLED"});
}
void AdmobHelper::APPNEXT_VIDEO_AD() {
    call_void({HostMethod::APPNEXT_VIDEO_AD, "APPNEXT_VIDEO_AD CALLED"});
}
void AdmobHelper::LeaderBoard() {
    call_void({HostMethod::viewBoard, "LeaderBoard CALLED"});
}
void AdmobHelper::viewBoard() {
    call_void({HostMethod::showLeaderBoard, "showLeaderBoard"});
}
void AdmobHelper::shareTwitter() {
    call_void({HostMethod::shareTwitter, "shareTwitter"});
}
void AdmobHelper::ShareFb() {
    call_void({HostMethod::shareFb, "ShareFb"});
}

bool AdmobHelper::isSignedIn() {
    call_void({HostMethod::isSignedIn, "isSignedIn"});
    return false;
}

void AdmobHelper::signIn() {
    call_void({HostMethod::gameServicesSignIn, "signIn leaderboard"});
}
void AdmobHelper::signOut() {
    call_void({HostMethod::gameServicesSignOut, "gameServicesSignOut leaderboard"});
}

void AdmobHelper::submitScore(std::int64_t score) {
    // The span points at this local, which is enough because the call finishes before the function
    // returns. The value goes in j, the 64-bit member, to match a Java long.
    eng::host::Value arg{};
    arg.j = score;
    call_void({HostMethod::Submit_Score, "Submit_Score leaderboard"}, std::span(&arg, 1));
}

void AdmobHelper::unlockAchievement(const char* /*id*/) {
    call_void({HostMethod::unlockAchievement, "unlockAchievement leaderboard"});
}
void AdmobHelper::incrementAchievement(const char* /*id*/, std::int32_t /*steps*/) {
    call_void({HostMethod::incrementAchievement, "incrementAchievement leaderboard"});
}
void AdmobHelper::showAchievements() {
    call_void({HostMethod::showAchievements, "showAchievements leaderboard"});
}
// Calls the same host row as viewBoard, with a different log line. showLeaderboard uses another
// row, whose name differs only in the case of one letter.
void AdmobHelper::showLeaderboards() {
    call_void({HostMethod::showLeaderBoard, "showLeaderBoard leaderboard"});
}
void AdmobHelper::showLeaderboard(const char* /*id*/) {
    call_void({HostMethod::showLeaderboard, "showLeaderboard leaderboard"});
}

void callCppMethod(State& s) {
    eng::SettingsStore& store = eng::settings();
    for (Unlock u : kRewardOrder) {
        const UnlockEntry& e = unlock_entry(u);
        // Flags are read but not cleared, so a later callback in the same process writes the same
        // keys again, which changes nothing. With two flags at 1, two keys are written, each
        // flushed before the next flag is read.
        if (e.flag_in(s).load() == 1) {
            store.setBool(e.unlock_key, true);
            store.flush();
        }
    }
    // Written even when no flag was set, so it marks that the callback ran, not that something was
    // unlocked.
    eng::log::debug(kLogTag, "get_free_item_video callRewardedVideo");
}

void callCppMethod() {
    if (Game_app* app = Game_app::running()) {
        callCppMethod(app->state());
        return;
    }
    // No application: no video was requested, so a fresh state unlocks nothing.
    State none;
    callCppMethod(none);
}

} // namespace game
