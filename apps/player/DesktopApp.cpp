/*
 * Spreads the short list kShown into kResponses, an array built at compile time with one response
 * for each row of the game's host table. hostResponses lets callers look at that array, and
 * makeHost passes the same array to a new desktop host along with the host class, so both speak of
 * the same behaviour.
 */
#include "DesktopApp.h"

#include <array>
#include <core/HostMethods.h>
#include <utility>

namespace player {
namespace {

using E = eng::sdl::DesktopHost::Effect;
using game::HostMethod;
using Response = eng::sdl::DesktopHost::Response;

// What a device would show, as the desktop shows it.
constexpr std::pair<HostMethod, Response> kShown[]{
    {HostMethod::callRewardedVideo, {E::Rewarded}},
    {HostMethod::displayVideoAds, {E::Advert}},
    {HostMethod::AppLovin_FullAd, {E::Advert}},
    {HostMethod::showFullAd, {E::Advert}},
    {HostMethod::getScaleLevel, {E::ScaleLevel}},
    {HostMethod::moreGames, {E::Notice, "More games: the maker's page would open"}},
    {HostMethod::rateUs, {E::Notice, "Rate us: the store's rating page would open"}},
    {HostMethod::shareApp, {E::Notice, "Share: the share sheet would open"}},
    {HostMethod::extiDialog, {E::Exit}},
    {HostMethod::showAd, {E::BannerOn}},
    {HostMethod::hideAd, {E::BannerOff}},
    {HostMethod::game_desc, {E::Notice, "The game's description would open"}},
    {HostMethod::playphone_showLederBoard, {E::Notice, "The leaderboard would open"}},
    {HostMethod::showChartboost_FULLAD, {E::Advert}},
    {HostMethod::showChartboost_MOREAPP, {E::Notice, "More apps would open"}},
    {HostMethod::showChartboost_VIDEOADD, {E::Advert}},
    {HostMethod::Adcolony_V4V_Video, {E::Advert}},
    {HostMethod::APPNEXT_VIDEO_AD, {E::Advert}},
    {HostMethod::viewBoard, {E::Notice, "The leaderboard would open"}},
    {HostMethod::showLeaderBoard, {E::Notice, "The leaderboards would open"}},
    {HostMethod::shareTwitter, {E::Notice, "Share: the share sheet would open"}},
    {HostMethod::shareFb, {E::Notice, "Share: the share sheet would open"}},
    {HostMethod::gameServicesSignIn, {E::Notice, "Game services: signed in"}},
    {HostMethod::gameServicesSignOut, {E::Notice, "Game services: signed out"}},
    {HostMethod::unlockAchievement, {E::Notice, "Achievement unlocked"}},
    {HostMethod::showAchievements, {E::Notice, "The achievements would open"}},
    {HostMethod::showLeaderboard, {E::Notice, "The leaderboard would open"}},
};

// In the table's order; every method not named above does nothing.
constexpr auto kResponses = [] {
    // The braces give all elements a default Response, which the methods missing from kShown keep.
    std::array<Response, game::kHostMethods.size()> out{};
    for (const auto& [method, response] : kShown) {
        // The enum's value is the row's index, so its order has to match the table. An index past
        // the end would stop the build, as this runs in a constant expression. If a method were
        // listed twice, the later entry would win.
        out[static_cast<std::size_t>(method)] = response;
    }
    return out;
}();

} // namespace

// The span points at static data, so it stays valid for the whole run.
std::span<const Response> hostResponses() {
    return kResponses;
}

// The level is passed on unchecked; the range check for --host-scale is in parseOptions.
eng::sdl::DesktopHost makeHost(float scaleLevel) {
    return eng::sdl::DesktopHost(game::kHostClass, kResponses, scaleLevel);
}

} // namespace player
