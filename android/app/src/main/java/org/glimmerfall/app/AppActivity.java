package org.glimmerfall.app;

import android.app.AlertDialog;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.content.res.AssetManager;
import android.net.Uri;
import android.os.Bundle;
import android.util.Log;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import org.libsdl.app.SDLActivity;

/**
 * The game's host activity. SDL's activity provides the surface, the main-loop thread (which runs
 * the game's SDL_main), touches, the back key and pause/resume; this class adds the static host
 * methods the game calls through JNI, each with the exact name and signature the game looks up,
 * and the native callback the game registers (callCppMethod).
 *
 * <p>The game calls these methods on SDL's main-loop thread. They never block it: what touches
 * views runs on the UI thread. Advertising, rewarded videos and game services go through one
 * {@link VendorServices}; rating, sharing, the maker's other games and the exit dialog are plain
 * intents and dialogs.
 */
public class AppActivity extends SDLActivity {
    private static final String TAG = "glimmerfall";
    /** The maker's name on the store, for "more games". */
    private static final String PUBLISHER = "Glimmerfall";

    private static volatile AppActivity current;
    /** What getScaleLevel answers: the share of the screen's height left above the banner. */
    private static volatile float scaleLevel = 1.0f;

    private VendorServices vendor;

    /** The game's callback after a rewarded video was watched to the end; any thread. */
    public static native void callCppMethod();

    /** The vendor SDKs this build uses; override to plug real ones in. */
    protected VendorServices vendorServices() {
        return new NoVendorServices();
    }

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        // The game reads its pictures, particles and texts as files: they are
        // copied out of the APK before SDL loads the library and starts it.
        copyAssets();
        super.onCreate(savedInstanceState);
        vendor = vendorServices();
        vendor.start(this);
        current = this;
        updateScaleLevel();
    }

    @Override
    protected void onDestroy() {
        if (current == this) {
            current = null;
        }
        super.onDestroy();
    }

    // --- what the game calls (static, on SDL's thread) -------------------------

    public static void callRewardedVideo() {
        onUi(a -> a.vendor.showRewardedVideo(AppActivity::callCppMethod));
    }

    public static void displayVideoAds() {
        onUi(a -> a.vendor.showVideoAd("displayVideoAds"));
    }

    public static void AppLovin_FullAd() {
        onUi(a -> a.vendor.showInterstitial("AppLovin_FullAd"));
    }

    public static void showFullAd() {
        onUi(a -> a.vendor.showInterstitial("showFullAd"));
    }

    public static float getScaleLevel() {
        return scaleLevel;
    }

    public static void moreGames() {
        onUi(a -> a.openStore("market://search?q=pub:" + PUBLISHER,
                              "https://play.google.com/store/apps/developer?id=" + PUBLISHER));
    }

    public static void rateUs() {
        onUi(AppActivity::openOwnPage);
    }

    public static void shareApp() {
        onUi(AppActivity::share);
    }

    public static void extiDialog() {
        onUi(AppActivity::askToLeave);
    }

    public static void showAd() {
        onUi(a -> {
            a.vendor.showBanner();
            a.updateScaleLevel();
        });
    }

    public static void hideAd() {
        onUi(a -> {
            a.vendor.hideBanner();
            a.updateScaleLevel();
        });
    }

    public static void Prealod_fullad() {
        onUi(a -> a.vendor.preloadInterstitial());
    }

    public static void game_desc() {
        onUi(AppActivity::openOwnPage);
    }

    public static void playphone_showLederBoard() {
        onUi(a -> a.vendor.showLeaderboards());
    }

    public static void playphone_submitscore() {
        Log.i(TAG, "playphone_submitscore: the game passes no score; nothing submitted");
    }

    public static void showChartboost_FULLAD() {
        onUi(a -> a.vendor.showInterstitial("showChartboost_FULLAD"));
    }

    public static void showChartboost_MOREAPP() {
        moreGames();
    }

    public static void showChartboost_VIDEOADD() {
        onUi(a -> a.vendor.showRewardedVideo(AppActivity::callCppMethod));
    }

    public static void Adcolony_V4V_Video() {
        onUi(a -> a.vendor.showRewardedVideo(AppActivity::callCppMethod));
    }

    public static void APPNEXT_VIDEO_AD() {
        onUi(a -> a.vendor.showVideoAd("APPNEXT_VIDEO_AD"));
    }

    public static void viewBoard() {
        onUi(a -> a.vendor.showLeaderboards());
    }

    public static void showLeaderBoard() {
        onUi(a -> a.vendor.showLeaderboards());
    }

    public static void shareTwitter() {
        onUi(AppActivity::share);
    }

    public static void shareFb() {
        onUi(AppActivity::share);
    }

    /** The game calls this as a method without result ("()V") and reads no answer. */
    public static void isSignedIn() {
        Log.i(TAG, "isSignedIn: the game reads no answer");
    }

    public static void gameServicesSignIn() {
        onUi(a -> a.vendor.signIn());
    }

    public static void gameServicesSignOut() {
        onUi(a -> a.vendor.signOut());
    }

    public static void Submit_Score(long score) {
        onUi(a -> a.vendor.submitScore(score));
    }

    public static void unlockAchievement() {
        onUi(a -> a.vendor.unlockAchievement());
    }

    public static void incrementAchievement() {
        onUi(a -> a.vendor.incrementAchievement());
    }

    public static void showAchievements() {
        onUi(a -> a.vendor.showAchievements());
    }

    public static void showLeaderboard() {
        onUi(a -> a.vendor.showLeaderboards());
    }

    // --- on the UI thread -------------------------------------------------------

    private interface UiWork {
        void run(AppActivity activity);
    }

    /** Runs work on the UI thread of the activity shown; drops it (with a log line) when none is. */
    private static void onUi(UiWork work) {
        final AppActivity a = current;
        if (a == null) {
            Log.i(TAG, "host call without an activity ignored");
            return;
        }
        a.runOnUiThread(() -> work.run(a));
    }

    private void updateScaleLevel() {
        final int height = getResources().getDisplayMetrics().heightPixels;
        final int banner = vendor.bannerHeightPixels();
        scaleLevel = height > 0 && banner > 0 && banner < height ? (float) (height - banner) / height : 1.0f;
    }

    private void openStore(String marketUri, String webUri) {
        try {
            startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(marketUri)));
        } catch (ActivityNotFoundException e) {
            try {
                startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(webUri)));
            } catch (ActivityNotFoundException again) {
                Log.i(TAG, "no app opens " + webUri);
            }
        }
    }

    private void openOwnPage() {
        openStore("market://details?id=" + getPackageName(),
                  "https://play.google.com/store/apps/details?id=" + getPackageName());
    }

    private void share() {
        final Intent send = new Intent(Intent.ACTION_SEND);
        send.setType("text/plain");
        send.putExtra(Intent.EXTRA_TEXT, "https://play.google.com/store/apps/details?id=" + getPackageName());
        try {
            startActivity(Intent.createChooser(send, null));
        } catch (ActivityNotFoundException e) {
            Log.i(TAG, "no app to share with");
        }
    }

    private void askToLeave() {
        new AlertDialog.Builder(this)
            .setMessage("Do you want to leave the game?")
            .setPositiveButton("Yes", (dialog, which) -> finish())
            .setNegativeButton("No", (dialog, which) -> dialog.dismiss())
            .show();
    }

    // --- the game's files -------------------------------------------------------

    /**
     * Copies the game's assets (the APK's "game" folder, app/build.gradle puts them there) to
     * files/assets once per installed version.
     */
    private void copyAssets() {
        final File target = new File(getFilesDir(), "assets");
        final File stamp = new File(target, ".version-" + BuildConfig.VERSION_CODE);
        if (stamp.exists()) {
            return;
        }
        try {
            deleteTree(target);
            copyTree(getAssets(), "game", target);
            if (!stamp.createNewFile()) {
                Log.w(TAG, "cannot mark the copied assets");
            }
        } catch (IOException e) {
            Log.e(TAG, "copying the assets failed", e);
        }
    }

    private static void copyTree(AssetManager assets, String path, File to) throws IOException {
        final String[] names = assets.list(path);
        if (names == null || names.length == 0) {
            copyFile(assets, path, to);
            return;
        }
        if (!to.isDirectory() && !to.mkdirs()) {
            throw new IOException("cannot make " + to);
        }
        for (String name : names) {
            copyTree(assets, path + "/" + name, new File(to, name));
        }
    }

    private static void copyFile(AssetManager assets, String path, File to) throws IOException {
        try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(to)) {
            final byte[] buffer = new byte[64 * 1024];
            for (int n; (n = in.read(buffer)) > 0;) {
                out.write(buffer, 0, n);
            }
        }
    }

    private static void deleteTree(File f) {
        final File[] children = f.listFiles();
        if (children != null) {
            for (File c : children) {
                deleteTree(c);
            }
        }
        if (f.exists() && !f.delete()) {
            Log.w(TAG, "cannot delete " + f);
        }
    }
}
