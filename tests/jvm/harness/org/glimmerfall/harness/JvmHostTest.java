package org.glimmerfall.harness;

import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.regex.Pattern;

/**
 * Runs the game against the JNI host in this Java VM and checks, from the Java side, what the
 * host class saw. The host class and the library's loader class live in a folder that only a
 * class loader of their own sees, as an app's classes do on a phone: JNI's FindClass from a
 * natively created thread cannot find them there.
 *
 * <p>Usage: JvmHostTest APP_CLASSES LIBRARY SCRIPT RUN_FOLDER FILES_FOLDER HOST_TABLE. The trace
 * goes to RUN_FOLDER, which must be the working folder (the script's dumps go there too); the
 * store file and the warnings to FILES_FOLDER. HOST_TABLE is the game's host table as host_calls
 * prints it ("class PATH", then "NAME SIGNATURE" lines): every method of it must reach the host
 * class but the one it lacks on purpose.
 */
public final class JvmHostTest {
    private static final String HOST = "org.glimmerfall.app.AppActivity";
    private static final String NATIVE_THREAD = "@glimmerfall-native";
    /** The host method the test's host class lacks on purpose. */
    private static final String LEFT_OUT = "extiDialog";
    private static int passed;
    private static int failed;

    private JvmHostTest() {}

    private static void check(boolean ok, String what) {
        if (ok) {
            passed++;
            System.out.println("ok: " + what);
        } else {
            failed++;
            System.out.println("FAILED: " + what);
        }
    }

    private static boolean visible(ClassLoader loader, String name) {
        try {
            Class.forName(name, false, loader);
            return true;
        } catch (ClassNotFoundException e) {
            return false;
        }
    }

    private static Object call(Class<?> cls, String name, Class<?>[] types, Object... args) throws Exception {
        Method m = cls.getMethod(name, types);
        return m.invoke(null, args);
    }

    private static String read(Path p) throws Exception {
        return Files.exists(p) ? new String(Files.readAllBytes(p), StandardCharsets.UTF_8) : "";
    }

    @SuppressWarnings("unchecked")
    private static List<String> calls(Class<?> host) throws Exception {
        return (List<String>) call(host, "calls", new Class<?>[0]);
    }

    public static void main(String[] args) throws Exception {
        Path appClasses = Path.of(args[0]);
        String library = args[1];
        String script = args[2];
        Path work = Path.of(args[3]);
        Path files = Path.of(args[4]);
        List<String> table = Files.readAllLines(Path.of(args[5]), StandardCharsets.UTF_8);

        check(!visible(ClassLoader.getSystemClassLoader(), HOST),
              "the system class loader does not see the host class");
        URLClassLoader app = new URLClassLoader(new URL[] {appClasses.toUri().toURL()},
                                                ClassLoader.getPlatformClassLoader());
        Class<?> host = Class.forName(HOST, true, app);
        Class<?> game = Class.forName("org.glimmerfall.test.HeadlessGame", true, app);
        call(host, "setScaleAnswer", new Class<?>[] {float.class}, 0.9f);
        call(game, "load", new Class<?>[] {String.class}, library);

        check((Boolean) call(game, "plainFindClassFailsOnNativeThread", new Class<?>[0]),
              "JNI's FindClass of the host class fails on a native thread (the class-loader trap is real)");

        Path store = files.resolve("settings.store");
        Path trace = work.resolve("trace.txt");
        Path warnings = files.resolve("warnings.txt");
        Object failure = call(game, "run",
                              new Class<?>[] {String.class, String.class, String.class, String.class},
                              script, store.toString(), trace.toString(), warnings.toString());
        check(failure == null, "the scripted session ran to its end" + (failure == null ? "" : ": " + failure));

        check(Thread.getAllStackTraces().keySet().stream().noneMatch(t -> t.getName().equals("glimmerfall-native")),
              "the native threads the host attached were detached when they ended");

        List<String> seen = calls(host);
        check(seen.contains("getScaleLevel" + NATIVE_THREAD),
              "the launch's getScaleLevel calls arrive from the attached native thread");
        check(seen.contains("moreGames" + NATIVE_THREAD), "the main menu's moreGames call arrives");
        int locked = seen.indexOf("callRewardedVideo" + NATIVE_THREAD);
        check(locked >= 0, "the tap on a locked necklace reaches callRewardedVideo");

        String storeText = read(store);
        check(storeText.contains("bool neckless true"),
              "callCppMethod from the host's Java thread wrote the unlock key to the store file");
        check(storeText.contains("bool makeupneckless false"), "the other unlock keys stay false");

        String traceText = read(trace);
        String warned = read(warnings);
        check(traceText.contains(" host-missing extiDialog ()V\n"),
              "the host class's missing extiDialog is traced as host-missing");
        check(warned.contains("AppActivity.extiDialog ()V not found"), "and warned about");
        check(warned.contains("moreGames ()V threw: java.lang.IllegalStateException"),
              "an exception thrown by a host method is cleared with a warning");
        int missing = traceText.indexOf("host-missing extiDialog");
        check(missing >= 0 && traceText.indexOf(" host getScaleLevel ()F", missing) > missing,
              "host calls go on after the missing method (no exception left pending)");

        check(traceText.contains(" log Get Scale Height 0.900000\n"), "getScaleLevel's 0.9 reaches scale_view");
        String hub = read(work.resolve("hub.json"));
        check(hub.contains("\"scale_view\": 0.9,"), "the hub's dump shows scale_view 0.9");
        check(Pattern.compile("\"path\": \"level_screen\",[^}]*\"scale_y\": 0\\.9,").matcher(hub).find(),
              "the hub's layer is scaled to 0.9 for the banner");

        check(table.get(0).equals("class " + HOST.replace('.', '/')), "the game's host table names this host class");
        int before = calls(host).size();
        Object lacking = call(game, "callEveryHostMethod", new Class<?>[0]);
        check((" " + LEFT_OUT).equals(lacking), "every method of the host table but " + LEFT_OUT
              + " is found (lacking:" + lacking + ")");
        List<String> arrived = calls(host).subList(before, calls(host).size());
        for (String row : table.subList(1, table.size())) {
            String name = row.split(" ")[0];
            if (name.equals(LEFT_OUT)) {
                continue;
            }
            check(arrived.stream().anyMatch(c -> c.startsWith(name + "@") || c.startsWith(name + " ")),
                  "the host table's " + row + " reaches the host class through JNI");
        }

        for (long score : new long[] {5_000_000_123L, -42L, Long.MIN_VALUE}) {
            call(game, "submitScore", new Class<?>[] {long.class}, score);
            List<String> now = calls(host);
            check(now.get(now.size() - 1).equals("Submit_Score " + score + NATIVE_THREAD),
                  "Submit_Score receives the 64-bit score " + score);
        }

        System.out.println(passed + " passed, " + failed + " failed");
        System.exit(failed == 0 ? 0 : 1);
    }
}
