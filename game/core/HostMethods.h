// The host activity's static methods that the game calls: each one's name
// and JNI signature, written here once. The bridge (AdmobHelper) calls them
// by their HostMethod; every host reads this table: the runner's in-process
// host and the desktop host are made from it, the JNI test's host class and
// its checks follow it, and the Android checks compare the activity with it.
// A new host call is a row here, the bridge function that calls it and the
// activity's Java method.
#pragma once

#include <array>
#include <cstddef>
#include <engine/HostMethods.h>

namespace game {

// Slash-separated class path of the host activity; every call looks its
// method up in this class.
inline constexpr const char* AppActivityClassName = "org/glimmerfall/app/AppActivity";

// One row per method: X(NAME, SIGNATURE).
#define GF_HOST_METHODS(X)                                                                                   \
    X(callRewardedVideo, "()V")                                                                              \
    X(displayVideoAds, "()V")                                                                                \
    X(AppLovin_FullAd, "()V")                                                                                \
    X(showFullAd, "()V")                                                                                     \
    X(getScaleLevel, "()F")                                                                                  \
    X(moreGames, "()V")                                                                                      \
    X(rateUs, "()V")                                                                                         \
    X(shareApp, "()V")                                                                                       \
    X(extiDialog, "()V")                                                                                     \
    X(showAd, "()V")                                                                                         \
    X(hideAd, "()V")                                                                                         \
    X(Prealod_fullad, "()V")                                                                                 \
    X(game_desc, "()V")                                                                                      \
    X(playphone_showLederBoard, "()V")                                                                       \
    X(playphone_submitscore, "()V")                                                                          \
    X(showChartboost_FULLAD, "()V")                                                                          \
    X(showChartboost_MOREAPP, "()V")                                                                         \
    X(showChartboost_VIDEOADD, "()V")                                                                        \
    X(Adcolony_V4V_Video, "()V")                                                                             \
    X(APPNEXT_VIDEO_AD, "()V")                                                                               \
    X(viewBoard, "()V")                                                                                      \
    X(showLeaderBoard, "()V")                                                                                \
    X(shareTwitter, "()V")                                                                                   \
    X(shareFb, "()V")                                                                                        \
    X(isSignedIn, "()V")                                                                                     \
    X(gameServicesSignIn, "()V")                                                                             \
    X(gameServicesSignOut, "()V")                                                                            \
    X(Submit_Score, "(J)V")                                                                                  \
    X(unlockAchievement, "()V")                                                                              \
    X(incrementAchievement, "()V")                                                                           \
    X(showAchievements, "()V")                                                                               \
    X(showLeaderboard, "()V")

// A host method by its name.
enum class HostMethod : std::size_t {
#define GF_HOST_METHOD_ID(name, signature) name,
    GF_HOST_METHODS(GF_HOST_METHOD_ID)
#undef GF_HOST_METHOD_ID
};

// The rows, in the order of HostMethod.
inline constexpr std::array kHostMethods{
#define GF_HOST_METHOD_ROW(name, signature) eng::host::MethodRow{#name, signature},
    GF_HOST_METHODS(GF_HOST_METHOD_ROW)
#undef GF_HOST_METHOD_ROW
};

#undef GF_HOST_METHODS

// The host activity as the hosts are made from it.
inline constexpr eng::host::HostClass kHostClass{AppActivityClassName, kHostMethods};

constexpr const eng::host::MethodRow& host_method(HostMethod m) {
    return kHostMethods[static_cast<std::size_t>(m)];
}

} // namespace game
