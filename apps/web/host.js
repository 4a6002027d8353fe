// The page's host: the JavaScript object that stands where the phone has its
// host activity. Every host call of the game is a method of it, by the
// host method's name ("showFullAd", "getScaleLevel", ...): a method whose
// signature ends in F answers a number, the others answer nothing; a 64-bit
// argument (J) comes as a BigInt. The game calls it back with
// glimmerfall.callNative("callCppMethod") when a rewarded video has been
// watched to the end.
//
// A page that embeds the game installs its own object as
// window.glimmerfallHost before page.js runs, or sets glimmerfall.host at
// any time; a method it lacks is a missing host method to the game (a
// warning in the console, and the runner's "host-missing" line in a
// session's trace).
"use strict";

var GlimmerfallHost = (function () {
    // Every host method the game calls, with its signature.
    const methods = [
        ["callRewardedVideo", "()V"], ["displayVideoAds", "()V"], ["AppLovin_FullAd", "()V"],
        ["showFullAd", "()V"], ["getScaleLevel", "()F"], ["moreGames", "()V"], ["rateUs", "()V"],
        ["shareApp", "()V"], ["extiDialog", "()V"], ["showAd", "()V"], ["hideAd", "()V"],
        ["Prealod_fullad", "()V"], ["game_desc", "()V"], ["playphone_showLederBoard", "()V"],
        ["playphone_submitscore", "()V"], ["showChartboost_FULLAD", "()V"], ["showChartboost_MOREAPP", "()V"],
        ["showChartboost_VIDEOADD", "()V"], ["Adcolony_V4V_Video", "()V"], ["APPNEXT_VIDEO_AD", "()V"],
        ["viewBoard", "()V"], ["showLeaderBoard", "()V"], ["shareTwitter", "()V"], ["shareFb", "()V"],
        ["isSignedIn", "()V"], ["gameServicesSignIn", "()V"], ["gameServicesSignOut", "()V"],
        ["Submit_Score", "(J)V"], ["unlockAchievement", "()V"], ["incrementAchievement", "()V"],
        ["showAchievements", "()V"], ["showLeaderboard", "()V"],
    ];

    // A host that has every method and does nothing; "getScaleLevel" answers
    // scale. Methods named in missing are left out.
    function quiet(scale, missing) {
        const host = {};
        const without = new Set(missing || []);
        for (const [name, signature] of methods) {
            if (without.has(name)) {
                continue;
            }
            host[name] = signature.endsWith("F") ? function () { return scale; } : function () {};
        }
        return host;
    }

    // The page's own host. Its scale level is options.banner (1: no banner).
    function create(options) {
        return quiet(options && options.banner !== undefined ? options.banner : 1, []);
    }

    return { methods: methods, quiet: quiet, create: create };
})();
