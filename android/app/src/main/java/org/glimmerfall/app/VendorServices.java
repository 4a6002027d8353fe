package org.glimmerfall.app;

import android.app.Activity;

/**
 * What the host activity needs from advertising, rewarded-video and game-services SDKs. The
 * activity talks to exactly one of these; {@link NoVendorServices} is the default, and an
 * implementation over real SDKs replaces it in {@link AppActivity#vendorServices()}. Every method
 * is called on the UI thread.
 */
public interface VendorServices {
    /** Called once from the activity's onCreate. */
    void start(Activity activity);

    /** The banner at the bottom: shown, hidden, and its height in pixels (0 when none is shown). */
    void showBanner();

    void hideBanner();

    int bannerHeightPixels();

    /** A full-screen advertisement; placement names which game call asked for it. */
    void preloadInterstitial();

    void showInterstitial(String placement);

    /** A video advertisement without a reward. */
    void showVideoAd(String placement);

    /**
     * A rewarded video. onWatched runs (on any thread) only when the player watched it to the
     * end; it reports the reward to the game.
     */
    void showRewardedVideo(Runnable onWatched);

    /** Game services: sign-in, leaderboards, achievements. */
    void signIn();

    void signOut();

    void submitScore(long score);

    void showLeaderboards();

    void showAchievements();

    void unlockAchievement();

    void incrementAchievement();
}
