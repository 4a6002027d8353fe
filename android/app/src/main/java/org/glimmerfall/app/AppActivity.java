package org.glimmerfall.app;

import android.app.AlertDialog;
import android.content.ActivityNotFoundException;
import android.content.Intent;
import android.content.res.AssetManager;
import android.net.Uri;
import android.os.Build;
import android.os.Bundle;
import android.util.Log;
import android.view.DisplayCutout;
import android.view.KeyEvent;
import android.view.Window;
import android.view.WindowInsets;
import android.view.WindowManager;
import android.window.OnBackInvokedDispatcher;
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileInputStream;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import org.libsdl.app.SDLActivity;

/**
 * The game's host activity. SDL's activity provides the surface, the main-loop thread (which runs
 * the game's SDL_main), touches, the back key and pause/resume; this class adds the static host
 * methods the game calls through JNI, each with the exact name and signature the game looks up,
 * and the native callback the game registers (callCppMethod).
 *
 * <p>Around SDL's activity it adds what a phone of today asks for: the back gesture under predictive
 * back reaches the game as the back key, the display's safe area (cutout, system bars) goes to the
 * native side, which places the game's view inside it, and the game's assets are copied off the UI
 * thread while the native side waits for them.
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

    static volatile AppActivity current;
    /** What getScaleLevel answers: the share of the screen's height left above the banner. */
    private static volatile float scaleLevel = 1.0f;

    /** The APK's asset that names its game assets' content (app/build.gradle writes it). */
    static final String ASSETS_ID = "game.id";
    /** Beside the copied assets: the content they were copied from. */
    static final String COPIED_ID = ".content-id";
    private static final Object COPY_LOCK = new Object();

    private VendorServices vendor;
    /** The exit dialog while it is shown; a second request does not stack another. */
    private AlertDialog exitDialog;

    /** The game's callback after a rewarded video was watched to the end; any thread. */
    public static native void callCppMethod();

    /** The display's safe area in the window's pixels, on the UI thread whenever it changes. */
    static native void onSafeInsets(int left, int top, int right, int bottom);

    /** The game's assets are being copied: the game waits before it reads them. */
    static native void onAssetsPending();

    /** The copy has ended (made, kept or failed): the game reads what is there. */
    static native void onAssetsReady();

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
        // Loads the native library; SDL starts the game later, once the
        // surface exists.
        super.onCreate(savedInstanceState);
        vendor = vendorServices();
        vendor.start(this);
        current = this;
        updateScaleLevel();
        listenForBack(this);
        listenForSafeArea();
        startAssetCopy();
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

    // --- the back gesture, the safe area ----------------------------------------

    /**
     * From Android 13 on (the manifest opts in; from target 36 it is the only way) the back key and
     * the back gesture reach the app as a back callback and no longer as KEYCODE_BACK. The callback
     * hands SDL the back key's own events, down and up, so that the game gets exactly one back key
     * per gesture, as from the key before. Below 13 the key reaches SDL as it always did, and no
     * callback is registered.
     */
    static void listenForBack(AppActivity activity) {
        if (Build.VERSION.SDK_INT >= 33) {
            BackCallback.register(activity);
        }
    }

    /** Apart, so that phones before Android 13 never load the callback's types. */
    static final class BackCallback {
        private BackCallback() {}

        static void register(AppActivity activity) {
            activity.getOnBackInvokedDispatcher().registerOnBackInvokedCallback(
                OnBackInvokedDispatcher.PRIORITY_DEFAULT, AppActivity::sendBackKey);
        }
    }

    /** The back key, down then up, as SDL's activity hands it on from the key itself. */
    static void sendBackKey() {
        try {
            SDLActivity.onNativeKeyDown(KeyEvent.KEYCODE_BACK);
            SDLActivity.onNativeKeyUp(KeyEvent.KEYCODE_BACK);
        } catch (UnsatisfiedLinkError e) {
            Log.w(TAG, "the back key cannot reach the game: its library is not loaded");
        }
    }

    /**
     * The window covers the whole display, the cutout's edges too (Android 15 on draws every app
     * edge to edge anyway), and the insets of the cutout and the system bars go to the native side,
     * which keeps the game's view inside them and fills the rest.
     */
    private void listenForSafeArea() {
        final Window window = getWindow();
        if (Build.VERSION.SDK_INT >= 28) {
            final WindowManager.LayoutParams attributes = window.getAttributes();
            attributes.layoutInDisplayCutoutMode = Build.VERSION.SDK_INT >= 30
                                                       ? WindowManager.LayoutParams.LAYOUT_IN_DISPLAY_CUTOUT_MODE_ALWAYS
                                                       : WindowManager.LayoutParams.LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES;
            window.setAttributes(attributes);
        }
        window.getDecorView().setOnApplyWindowInsetsListener((view, insets) -> {
            final int[] safe = safeInsets(insets);
            try {
                onSafeInsets(safe[0], safe[1], safe[2], safe[3]);
            } catch (UnsatisfiedLinkError e) {
                Log.w(TAG, "the safe area cannot reach the game: its library is not loaded");
            }
            return view.onApplyWindowInsets(insets);
        });
    }

    /** Left, top, right, bottom: what the system bars and the display's cutout cover of the window. */
    static int[] safeInsets(WindowInsets insets) {
        if (Build.VERSION.SDK_INT >= 30) {
            final android.graphics.Insets i =
                insets.getInsets(WindowInsets.Type.systemBars() | WindowInsets.Type.displayCutout());
            return new int[] {i.left, i.top, i.right, i.bottom};
        }
        final int[] safe = {insets.getSystemWindowInsetLeft(), insets.getSystemWindowInsetTop(),
                            insets.getSystemWindowInsetRight(), insets.getSystemWindowInsetBottom()};
        final DisplayCutout cutout = Build.VERSION.SDK_INT >= 28 ? insets.getDisplayCutout() : null;
        if (cutout != null) {
            safe[0] = Math.max(safe[0], cutout.getSafeInsetLeft());
            safe[1] = Math.max(safe[1], cutout.getSafeInsetTop());
            safe[2] = Math.max(safe[2], cutout.getSafeInsetRight());
            safe[3] = Math.max(safe[3], cutout.getSafeInsetBottom());
        }
        return safe;
    }

    // --- on the UI thread -------------------------------------------------------

    interface UiWork {
        void run(AppActivity activity);
    }

    /**
     * Runs work on the UI thread of the activity shown; drops it (with a log line) when none is, or
     * when the activity is finishing or destroyed: a dialog, an intent or an advertisement must not
     * be shown from an activity that is gone. The check is made again on the UI thread, where the
     * work runs: the activity may have started finishing in between.
     */
    static void onUi(UiWork work) {
        final AppActivity a = current;
        if (a == null || a.gone()) {
            Log.i(TAG, "host call without an activity shown ignored");
            return;
        }
        a.runOnUiThread(() -> {
            if (a.gone()) {
                Log.i(TAG, "host call after the activity went ignored");
                return;
            }
            work.run(a);
        });
    }

    private boolean gone() {
        return isFinishing() || isDestroyed();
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
        if (exitDialog != null && exitDialog.isShowing()) {
            return; // the back key again while the question stands
        }
        exitDialog = new AlertDialog.Builder(this)
                         .setMessage("Do you want to leave the game?")
                         .setPositiveButton("Yes", (dialog, which) -> endGame())
                         .setNegativeButton("No", (dialog, which) -> dialog.dismiss())
                         .create();
        exitDialog.show();
    }

    /**
     * "Yes" ends the game where it runs: its loop gets SDL's quit, the game's runtime ends, and SDL's
     * thread finishes the activity once the game has returned. Until then the activity is not
     * finishing, so launching the app again in between brings this activity back instead of making
     * a second one whose game would meet this one's still running.
     */
    private void endGame() {
        try {
            SDLActivity.nativeSendQuit();
        } catch (UnsatisfiedLinkError e) {
            finish(); // no game runs without its library
        }
    }

    // --- the game's files -------------------------------------------------------

    /**
     * Copies the game's assets on a thread of its own: a copy of real art takes seconds, which on
     * the UI thread would be an ANR on the first start and after every update. The game waits for
     * it (onAssetsPending, onAssetsReady) before it reads them, on its own thread.
     */
    private void startAssetCopy() {
        try {
            onAssetsPending();
        } catch (UnsatisfiedLinkError e) {
            return; // SDL's activity reports a library that cannot load; no game to copy for
        }
        final Thread copy = new Thread(() -> {
            try {
                // One copy at a time: an activity made again at once copies
                // into the same folder.
                synchronized (COPY_LOCK) {
                    copyAssets();
                }
            } finally {
                onAssetsReady();
            }
        }, "glimmerfall-assets");
        copy.start();
    }

    /**
     * Copies the game's assets (the APK's "game" folder, app/build.gradle puts them there) to
     * files/assets when they are not there yet or the APK brings other ones: the copy is marked with
     * the content identity the build wrote ("game.id"), last, so that a copy cut short is made again.
     * An APK without the identity has its assets copied on every start.
     */
    private void copyAssets() {
        final String id = readAsset(getAssets(), ASSETS_ID);
        if (id == null) {
            Log.w(TAG, "the APK names no content of its assets: copying them");
        }
        copyAssets(getAssets(), id, new File(getFilesDir(), "assets"));
    }

    /** Copies "game" of assets into target unless target is marked as a copy of content id. */
    static boolean copyAssets(AssetManager assets, String id, File target) {
        final File mark = new File(target, COPIED_ID);
        if (id != null && id.equals(readFile(mark))) {
            return false;
        }
        try {
            deleteTree(target);
            copyTree(assets, "game", target);
            if (id != null) {
                try (OutputStream out = new FileOutputStream(mark)) {
                    out.write(id.getBytes(StandardCharsets.UTF_8));
                }
            }
        } catch (IOException e) {
            Log.e(TAG, "copying the assets failed", e);
        }
        return true;
    }

    /** The asset's text, trimmed; null when there is none. */
    private static String readAsset(AssetManager assets, String path) {
        try (InputStream in = assets.open(path)) {
            return readAll(in);
        } catch (IOException e) {
            return null;
        }
    }

    private static String readFile(File f) {
        try (InputStream in = new FileInputStream(f)) {
            return readAll(in);
        } catch (IOException e) {
            return null;
        }
    }

    private static String readAll(InputStream in) throws IOException {
        final ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        final byte[] buffer = new byte[4096];
        for (int n; (n = in.read(buffer)) > 0;) {
            bytes.write(buffer, 0, n);
        }
        return new String(bytes.toByteArray(), StandardCharsets.UTF_8).trim();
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
