package org.glimmerfall.app;

import android.app.AlertDialog;
import android.content.res.AssetManager;
import java.io.File;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayDeque;
import java.util.Comparator;
import java.util.stream.Stream;

/**
 * What the host activity does around the game, against the stand-ins of tests/android/stubs: host
 * calls do nothing once the activity is finishing or destroyed (also when that happens between
 * the call and the UI thread's turn), a second exit dialog never stacks on the first, and the
 * assets are copied again exactly when their content identity changes.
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
            assetsAreCopiedAgainWhenTheirContentChanges(work);
        } finally {
            removeTree(work);
        }
        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
