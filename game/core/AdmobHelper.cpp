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

struct Call {
    const char* method;
    const char* signature = "()V";
    const char* line = nullptr;
    LogWhen when = LogWhen::Always;
};

// Looks the method up and calls it as a void method; true when it was called.
bool call_void(const Call& c, std::span<const eng::host::Value> args = {}) {
    eng::host::StaticMethodInfo info;
    const bool found = eng::host::getStaticMethodInfo(info, AppActivityClassName, c.method, c.signature);
    if (found) {
        info.env->CallStaticVoidMethod(info.classID, info.methodID, args);
        info.env->DeleteLocalRef(info.classID);
    }
    if (c.line && (found || c.when == LogWhen::Always)) {
        eng::log::debug(kLogTag, "%s", c.line);
    }
    return found;
}

} // namespace

void AdmobHelper::hint_rewarded() {
    call_void({"callRewardedVideo", "()V", "Android callRewardedVideo"});
}
void AdmobHelper::showVideo() {
    call_void({"displayVideoAds", "()V", "showVideo"});
}
void AdmobHelper::AppLovin_FullAd() {
    call_void({"AppLovin_FullAd", "()V", "AppLovin_FullAd CALLED"});
}
void AdmobHelper::showAdFullScreen() {
    call_void({"showFullAd", "()V", "Android full screen called"});
}

void AdmobHelper::getScale_View() {
    eng::host::StaticMethodInfo info;
    if (!eng::host::getStaticMethodInfo(info, AppActivityClassName, "getScaleLevel", "()F")) {
        return;
    }
    const float level = info.env->CallStaticFloatMethod(info.classID, info.methodID, {});
    info.env->DeleteLocalRef(info.classID);
    State& s = state();
    s.scale_view = level;
    eng::log::debug(kLogTag, "Get Scale Height %f", static_cast<double>(s.scale_view));
}

void AdmobHelper::moreGames() {
    call_void({"moreGames"});
}
void AdmobHelper::rateUs() {
    call_void({"rateUs"});
}
void AdmobHelper::shareApp() {
    call_void({"shareApp"});
}
void AdmobHelper::exitDialog() {
    call_void({"extiDialog"});
}

void AdmobHelper::showAd() {
    if (call_void({"showAd"})) {
        state().isAdShowing = true;
    }
}
void AdmobHelper::hideAd() {
    if (call_void({"hideAd"})) {
        state().isAdShowing = false;
    }
}
void AdmobHelper::Prealod_fullad() {
    call_void({"Prealod_fullad"});
}
void AdmobHelper::game_desc() {
    call_void({"game_desc"});
}
void AdmobHelper::playphone_showLederBoard() {
    call_void({"playphone_showLederBoard"});
}
void AdmobHelper::playphone_submitscore() {
    call_void({"playphone_submitscore"});
}
void AdmobHelper::SHOW_CHARTBOOST_FULLSCREEN() {
    call_void({"showChartboost_FULLAD", "()V", "CHARTBOOST FULLAD CALLED"});
}
void AdmobHelper::SHOW_SHARTBOOST_MOREAPP() {
    call_void({"showChartboost_MOREAPP", "()V", "CHARTBOOST MOREAPP CALLED"});
}
void AdmobHelper::SHOW_SHARTBOOST_VIDEO_ADD() {
    call_void({"showChartboost_MOREAPP", "()V", "CHARTBOOST VIDEO_ADD CALLED"});
}
void AdmobHelper::SHOW_SHARTBOOST_REWARDED_VIDEO() {
    call_void({"showChartboost_VIDEOADD", "()V", "CHARTBOOST REWARDED_VIDEO CALLED"});
}
void AdmobHelper::SHOW_ADCOLONY_REWARDED_VIDEO() {
    call_void({"Adcolony_V4V_Video", "()V", "ADCOLONY REWARDED_VIDEO CALLED"});
}
void AdmobHelper::APPNEXT_VIDEO_AD() {
    call_void({"APPNEXT_VIDEO_AD", "()V", "APPNEXT_VIDEO_AD CALLED"});
}
void AdmobHelper::LeaderBoard() {
    call_void({"viewBoard", "()V", "LeaderBoard CALLED"});
}
void AdmobHelper::viewBoard() {
    call_void({"showLeaderBoard", "()V", "showLeaderBoard"});
}
void AdmobHelper::shareTwitter() {
    call_void({"shareTwitter", "()V", "shareTwitter"});
}
void AdmobHelper::ShareFb() {
    call_void({"shareFb", "()V", "ShareFb"});
}

bool AdmobHelper::isSignedIn() {
    call_void({"isSignedIn", "()V", "isSignedIn"});
    return false;
}

void AdmobHelper::signIn() {
    call_void({"gameServicesSignIn", "()V", "signIn leaderboard"});
}
void AdmobHelper::signOut() {
    call_void({"gameServicesSignOut", "()V", "gameServicesSignOut leaderboard"});
}

void AdmobHelper::submitScore(std::int64_t score) {
    eng::host::Value arg{};
    arg.j = score;
    call_void({"Submit_Score", "(J)V", "Submit_Score leaderboard"}, std::span(&arg, 1));
}

void AdmobHelper::unlockAchievement(const char* /*id*/) {
    call_void({"unlockAchievement", "()V", "unlockAchievement leaderboard"});
}
void AdmobHelper::incrementAchievement(const char* /*id*/, std::int32_t /*steps*/) {
    call_void({"incrementAchievement", "()V", "incrementAchievement leaderboard"});
}
void AdmobHelper::showAchievements() {
    call_void({"showAchievements", "()V", "showAchievements leaderboard"});
}
void AdmobHelper::showLeaderboards() {
    call_void({"showLeaderBoard", "()V", "showLeaderBoard leaderboard"});
}
void AdmobHelper::showLeaderboard(const char* /*id*/) {
    call_void({"showLeaderboard", "()V", "showLeaderboard leaderboard"});
}

void callCppMethod(State& s) {
    eng::SettingsStore& store = eng::settings();
    for (Unlock u : kRewardOrder) {
        const UnlockEntry& e = unlock_entry(u);
        if (e.flag_in(s).load() == 1) {
            store.setBool(e.unlock_key, true);
            store.flush();
        }
    }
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
