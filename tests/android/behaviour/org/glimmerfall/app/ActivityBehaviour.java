package org.glimmerfall.app;

import android.app.AlertDialog;
import android.content.res.AssetManager;
import android.graphics.Insets;
import android.os.Build;
import android.view.DisplayCutout;
import android.view.WindowInsets;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayDeque;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Stream;
import org.libsdl.app.SDLActivity;

/**
 * What the host activity does around the game, against the stand-ins of tests/android/stubs: host
 * calls do nothing once the activity is finishing or destroyed (also when that happens between
 * the call and the UI thread's turn), a second exit dialog never stacks on the first, its "Yes"
 * ends the game in place, one back gesture is one back key, the safe area is the union of the
 * system bars and the cutout, and the assets are copied again exactly when their content identity
 * changes.
 *
 * <p>Usage: ActivityBehaviour WORK_FOLDER (emptied, used, removed)
 */
public final class ActivityBehaviour {
    private static int passed;
    private static int failed;

    private ActivityBehaviour() {}

    /** An activity whose UI thread runs only when the test says, and that can be finished. */
    static final class TestActivity extends AppActivity {
        final ArrayDeque<Runnable> ui = new ArrayDeque<>();
        boolean finishing;
        boolean destroyed;
        boolean finishCalled;

        @Override
        public void finish() {
            finishCalled = true;
        }

        @Override
        public void runOnUiThread(Runnable action) {
            ui.add(action);
        }

        @Override
        public boolean isFinishing() {
            return finishing;
        }

        @Override
        public boolean isDestroyed() {
            return destroyed;
        }

        void runUi() {
            while (!ui.isEmpty()) {
                ui.poll().run();
            }
        }
    }

    static void check(boolean ok, String what) {
        if (ok) {
            passed++;
        } else {
            failed++;
            System.out.println("FAILED: " + what);
        }
    }

    static void hostCallsAfterTheActivityWentDoNothing() {
        final TestActivity a = new TestActivity();
        AppActivity.current = a;
        AlertDialog.made = 0;

        AppActivity.extiDialog();
        a.runUi();
        check(AlertDialog.made == 1, "the exit dialog is shown while the activity is");

        a.finishing = true;
        AppActivity.extiDialog();
        check(a.ui.isEmpty(), "nothing is posted to the UI thread of a finishing activity");

        final TestActivity b = new TestActivity();
        AppActivity.current = b;
        AlertDialog.made = 0;
        AppActivity.extiDialog(); // posted while the activity is there ...
        b.destroyed = true;       // ... which is destroyed before the UI thread's turn
        b.runUi();
        check(AlertDialog.made == 0, "work posted before the activity was destroyed does nothing after");
        AppActivity.current = null;
    }

    static void aSecondExitDialogNeverStacks() {
        final TestActivity a = new TestActivity();
        AppActivity.current = a;
        AlertDialog.made = 0;
        AppActivity.extiDialog();
        AppActivity.extiDialog();
        a.runUi();
        AppActivity.extiDialog();
        a.runUi();
        check(AlertDialog.made == 1, "three back keys, one exit dialog (made " + AlertDialog.made + ")");
        AppActivity.current = null;
    }

    /**
     * Under predictive back (Android 13 on) a gesture reaches the activity as its back callback,
     * which hands SDL the back key down and up: one back key for the game. Before 13 the key itself
     * reaches SDL, and no callback is there to make it twice.
     */
    static void oneBackGestureIsOneBackKey() {
        final int release = Build.VERSION.SDK_INT;
        try {
            for (final int sdk : new int[] {33, 36}) {
                Build.VERSION.SDK_INT = sdk;
                final TestActivity a = new TestActivity();
                AppActivity.listenForBack(a);
                check(a.backCallbacks.size() == 1, "Android " + sdk + ": one back callback registered");
                SDLActivity.toNative.clear();
                a.backCallbacks.get(0).onBackInvoked();
                check(SDLActivity.toNative.equals(List.of("down 4", "up 4")),
                      "Android " + sdk + ": one gesture, one back key down and up (" + SDLActivity.toNative + ")");
            }
            Build.VERSION.SDK_INT = 32;
            final TestActivity old = new TestActivity();
            AppActivity.listenForBack(old);
            check(old.backCallbacks.isEmpty(), "before Android 13 the key itself reaches SDL: no callback");
        } finally {
            Build.VERSION.SDK_INT = release;
        }
    }

    /**
     * "Yes" ends the game where it runs (SDL's quit; SDL finishes the activity once the game has
     * returned): the activity does not finish first, so a launch in between finds it instead of
     * making a second game beside the one still ending.
     */
    static void yesEndsTheGameBeforeTheActivityFinishes() {
        final TestActivity a = new TestActivity();
        AppActivity.current = a;
        AppActivity.extiDialog();
        a.runUi();
        SDLActivity.toNative.clear();
        AlertDialog.last.positive.onClick(AlertDialog.last, 0);
        check(SDLActivity.toNative.equals(List.of("quit")), "\"Yes\" sends the game SDL's quit");
        check(!a.finishCalled, "\"Yes\" leaves finishing the activity to SDL, after the game has returned");
        AppActivity.current = null;
    }

    /** The safe area is what the system bars and the cutout cover together, on each release. */
    static void theSafeAreaIsTheBarsAndTheCutout() {
        final int release = Build.VERSION.SDK_INT;
        final class Case {
            final int sdk;
            final Insets bars;
            final DisplayCutout cutout;
            final int[] safe;

            Case(int sdk, Insets bars, DisplayCutout cutout, int... safe) {
                this.sdk = sdk;
                this.bars = bars;
                this.cutout = cutout;
                this.safe = safe;
            }
        }
        final Case[] cases = {
            new Case(36, Insets.of(0, 0, 0, 0), null, 0, 0, 0, 0),                          // immersive, no cutout
            new Case(36, Insets.of(0, 0, 0, 0), new DisplayCutout(0, 96, 0, 0), 0, 96, 0, 0), // a notch
            new Case(36, Insets.of(0, 63, 0, 126), new DisplayCutout(0, 96, 0, 0), 0, 96, 0, 126),
            new Case(35, Insets.of(0, 0, 132, 0), new DisplayCutout(88, 0, 0, 0), 88, 0, 132, 0), // sideways
            new Case(29, Insets.of(0, 24, 0, 48), new DisplayCutout(0, 80, 0, 0), 0, 80, 0, 48),
            new Case(27, Insets.of(0, 24, 0, 48), new DisplayCutout(0, 80, 0, 0), 0, 24, 0, 48), // no cutouts yet
        };
        try {
            for (Case c : cases) {
                Build.VERSION.SDK_INT = c.sdk;
                final int[] got = AppActivity.safeInsets(new WindowInsets(c.bars, c.cutout));
                check(Arrays.equals(got, c.safe), "Android " + c.sdk + ": safe insets " + Arrays.toString(got)
                                                      + ", not " + Arrays.toString(c.safe));
            }
        } finally {
            Build.VERSION.SDK_INT = release;
        }
    }

    static void write(Path file, String text) throws IOException {
        Files.createDirectories(file.getParent());
        Files.write(file, text.getBytes(StandardCharsets.UTF_8));
    }

    static String read(Path file) throws IOException {
        return new String(Files.readAllBytes(file), StandardCharsets.UTF_8);
    }

    static void assetsAreCopiedAgainWhenTheirContentChanges(Path work) throws IOException {
        final Path apk = work.resolve("apk");
        final File target = work.resolve("files/assets").toFile();
        final AssetManager assets = new AssetManager(apk.toFile());
        write(apk.resolve("game/pictures.tsv"), "one");
        write(apk.resolve("game/particles/a.plist"), "p");

        check(AppActivity.copyAssets(assets, "id-1", target), "the first start copies");
        check(read(target.toPath().resolve("pictures.tsv")).equals("one"), "the copy holds the APK's file");
        check(read(target.toPath().resolve("particles/a.plist")).equals("p"), "folders are copied whole");
        check(!AppActivity.copyAssets(assets, "id-1", target), "the same content is not copied again");

        // A new build with the same version code but other assets.
        write(apk.resolve("game/pictures.tsv"), "two");
        removeTree(apk.resolve("game/particles")); // an APK holds no empty folder
        check(AppActivity.copyAssets(assets, "id-2", target), "other content is copied again");
        check(read(target.toPath().resolve("pictures.tsv")).equals("two"), "the new file replaces the old");
        check(!target.toPath().resolve("particles/a.plist").toFile().exists(), "a file the APK lost goes");

        // A copy cut short (no mark written) is made again on the next start.
        Files.delete(target.toPath().resolve(AppActivity.COPIED_ID));
        check(AppActivity.copyAssets(assets, "id-2", target), "an unmarked copy is made again");
        check(AppActivity.copyAssets(assets, null, target), "without an identity the assets are always copied");
    }

    static void removeTree(Path root) throws IOException {
        if (!Files.exists(root)) {
            return;
        }
        try (Stream<Path> all = Files.walk(root)) {
            for (Path p : (Iterable<Path>) all.sorted(Comparator.reverseOrder())::iterator) {
                Files.delete(p);
            }
        }
    }

    public static void main(String[] args) throws IOException {
        final Path work = Path.of(args[0]);
        removeTree(work);
        try {
            hostCallsAfterTheActivityWentDoNothing();
            aSecondExitDialogNeverStacks();
            oneBackGestureIsOneBackKey();
            yesEndsTheGameBeforeTheActivityFinishes();
            theSafeAreaIsTheBarsAndTheCutout();
            assetsAreCopiedAgainWhenTheirContentChanges(work);
        } finally {
            removeTree(work);
        }
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
