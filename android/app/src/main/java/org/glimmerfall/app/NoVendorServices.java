package org.glimmerfall.app;

import android.app.Activity;
import android.util.Log;

/**
 * No vendor SDK: every call writes one log line and does nothing else. No banner is shown (so
 * getScaleLevel answers 1), and no rewarded video is ever watched, so no reward is reported.
 */
public class NoVendorServices implements VendorServices {
    private static final String TAG = "glimmerfall";

    private static void note(String what) {
        Log.i(TAG, "no vendor SDK: " + what + " does nothing");
    }

    @Override
    public void start(Activity activity) {
        note("start");
    }

    @Override
    public void showBanner() {
        note("showBanner");
    }

    @Override
    public void hideBanner() {
        note("hideBanner");
    }

    @Override
    public int bannerHeightPixels() {
        return 0;
    }

    @Override
    public void preloadInterstitial() {
        note("preloadInterstitial");
    }

    @Override
    public void showInterstitial(String placement) {
        note("showInterstitial " + placement);
    }

    @Override
    public void showVideoAd(String placement) {
        note("showVideoAd " + placement);
    }

    @Override
    public void showRewardedVideo(Runnable onWatched) {
        note("showRewardedVideo");
    }

    @Override
    public void signIn() {
        note("signIn");
    }

    @Override
    public void signOut() {
        note("signOut");
    }

    @Override
    public void submitScore(long score) {
        note("submitScore " + score);
    }

    @Override
    public void showLeaderboards() {
        note("showLeaderboards");
    }

    @Override
    public void showAchievements() {
        note("showAchievements");
    }

    @Override
    public void unlockAchievement() {
        note("unlockAchievement");
    }

    @Override
    public void incrementAchievement() {
        note("incrementAchievement");
    }
}
