/*
 * Ties the name and JNI signature of each host method to what the desktop does instead, and hands
 * the fixed table out as a span. main.cpp builds its DesktopHost from that span and the host scale
 * before the runtime starts. Rows with the Notice effect carry the text to show; the others carry
 * null.
 */
#include "DesktopApp.h"

#include <array>

namespace player {
namespace {

using E = eng::sdl::DesktopHost::Effect;

// The size is written out, so a new row needs 32 raised as well: with too many rows it does not
// compile, and a larger number would leave blank rows at the end. Names are keys, odd spellings
// and letter case included: showLeaderBoard and showLeaderboard are separate rows.
constexpr std::array<eng::sdl::DesktopHost::Method, 32> kMethods{{
    {"callRewardedVideo", "()V", E::Rewarded, nullptr},
    {"displayVideoAds", "()V", E::Advert, nullptr},
    {"AppLovin_FullAd", "()V", E::Advert, nullptr},
    {"showFullAd", "()V", E::Advert, nullptr},
    {"getScaleLevel", "()F", E::ScaleLevel, nullptr},
    {"moreGames", "()V", E::Notice, "More games: the maker's page would open"},
    {"rateUs", "()V", E::Notice, "Rate us: the store's rating page would open"},
    {"shareApp", "()V", E::Notice, "Share: the share sheet would open"},
    {"extiDialog", "()V", E::Exit, nullptr},
    {"showAd", "()V", E::BannerOn, nullptr},
    {"hideAd", "()V", E::BannerOff, nullptr},
    {"Prealod_fullad", "()V", E::Nothing, nullptr},
    {"game_desc", "()V", E::Notice, "The game's description would open"},
    {"playphone_showLederBoard", "()V", E::Notice, "The leaderboard would open"},
    {"playphone_submitscore", "()V", E::Nothing, nullptr},
    {"showChartboost_FULLAD", "()V", E::Advert, nullptr},
    {"showChartboost_MOREAPP", "()V", E::Notice, "More apps would open"},
    {"showChartboost_VIDEOADD", "()V", E::Advert, nullptr},
    {"Adcolony_V4V_Video", "()V", E::Advert, nullptr},
    {"APPNEXT_VIDEO_AD", "()V", E::Advert, nullptr},
    {"viewBoard", "()V", E::Notice, "The leaderboard would open"},
    {"showLeaderBoard", "()V", E::Notice, "The leaderboards would open"},
    {"shareTwitter", "()V", E::Notice, "Share: the share sheet would open"},
    {"shareFb", "()V", E::Notice, "Share: the share sheet would open"},
    {"isSignedIn", "()V", E::Nothing, nullptr},
    {"gameServicesSignIn", "()V", E::Notice, "Game services: signed in"},
    {"gameServicesSignOut", "()V", E::Notice, "Game services: signed out"},
    {"Submit_Score", "(J)V", E::Nothing, nullptr},
    {"unlockAchievement", "()V", E::Notice, "Achievement unlocked"},
    {"incrementAchievement", "()V", E::Nothing, nullptr},
    {"showAchievements", "()V", E::Notice, "The achievements would open"},
    {"showLeaderboard", "()V", E::Notice, "The leaderboard would open"},
}};

} // namespace

// The span stays valid for the whole run, since the array it points into is static.
std::span<const eng::sdl::DesktopHost::Method> hostMethods() {
    return kMethods;
}

} // namespace player
