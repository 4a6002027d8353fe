package org.glimmerfall.app;

import java.util.ArrayList;
import java.util.List;

/**
 * The JVM test's host activity, at the class path the game calls. Every static method records
 * its call with the name of the thread it arrived on; getScaleLevel answers what the test sets.
 * Two methods misbehave on purpose: extiDialog is missing, and moreGames throws.
 */
public final class AppActivity {
    private static final List<String> calls = new ArrayList<>();
    private static volatile float scaleAnswer = 1.0f;

    private AppActivity() {}

    /** The rewarded-video callback, registered by the native library when it is loaded. */
    public static native void callCppMethod();

    public static synchronized List<String> calls() {
        return new ArrayList<>(calls);
    }

    public static void setScaleAnswer(float value) {
        scaleAnswer = value;
    }

    private static synchronized void record(String name) {
        calls.add(name + "@" + Thread.currentThread().getName());
    }

    /** What a real host does once a rewarded video has been watched: reports it from a thread of its own. */
    public static void deliverReward() throws InterruptedException {
        Thread video = new Thread(AppActivity::callCppMethod, "host-video");
        video.start();
        video.join();
    }

    public static float getScaleLevel() { record("getScaleLevel"); return scaleAnswer; }
    public static void moreGames() { record("moreGames"); throw new IllegalStateException("no store app on this host"); }
    // extiDialog is left out: the game's call finds no method.

    public static void callRewardedVideo() { record("callRewardedVideo"); }
    public static void displayVideoAds() { record("displayVideoAds"); }
    public static void AppLovin_FullAd() { record("AppLovin_FullAd"); }
    public static void showFullAd() { record("showFullAd"); }
    public static void rateUs() { record("rateUs"); }
    public static void shareApp() { record("shareApp"); }
    public static void showAd() { record("showAd"); }
    public static void hideAd() { record("hideAd"); }
    public static void Submit_Score(long score) { record("Submit_Score " + score); }
}
