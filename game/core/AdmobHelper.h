// The bridge to the host activity: fire-and-forget calls of its static
// methods (the rows of core/HostMethods.h), and the one callback the host
// makes into the game.
#pragma once

#include "core/HostMethods.h"

#include <cstdint>

namespace game {

struct State;

class AdmobHelper {
  public:
    AdmobHelper() = delete;

    // Called by the screens.
    static void hint_rewarded();
    static void showVideo();
    static void AppLovin_FullAd();
    static void showAdFullScreen();
    // Asks the host for its scale level and keeps the answer in scale_view.
    static void getScale_View();
    static void moreGames();
    static void rateUs();
    static void shareApp();
    static void exitDialog();

    // Offered to the host side, called by no screen.
    // On success they set the state's isAdShowing (the outcome of the last
    // request).
    static void showAd();
    static void hideAd();
    static void Prealod_fullad();
    static void game_desc();
    static void playphone_showLederBoard();
    static void playphone_submitscore();
    static void SHOW_CHARTBOOST_FULLSCREEN();
    static void SHOW_SHARTBOOST_MOREAPP();
    static void SHOW_SHARTBOOST_VIDEO_ADD();
    static void SHOW_SHARTBOOST_REWARDED_VIDEO();
    static void SHOW_ADCOLONY_REWARDED_VIDEO();
    static void APPNEXT_VIDEO_AD();
    static void LeaderBoard();
    static void viewBoard();
    static void shareTwitter();
    static void ShareFb();
    // The host's answer is not read: always false.
    static bool isSignedIn();
    static void signIn();
    static void signOut();
    // 64 bits on every ABI (`long` is 32 on 32-bit ARM): the host's long.
    static void submitScore(std::int64_t score);
    // The host methods take no argument; the values are not passed on.
    static void unlockAchievement(const char* id);
    static void incrementAchievement(const char* id, std::int32_t steps);
    static void showAchievements();
    static void showLeaderboards();
    static void showLeaderboard(const char* id);
};

// The host's native callback after a rewarded video was watched to the end:
// writes true under the unlock key of every category whose video was
// requested in this process (the running application's state; with no
// application, nothing was requested). Runs on the host's thread.
void callCppMethod();
// The same for one state.
void callCppMethod(State& state);

} // namespace game
