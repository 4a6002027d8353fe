package org.glimmerfall.test;

/**
 * The test's way into the native library, loaded by the same class loader as the host class:
 * the library belongs to this loader, as an app's library belongs to the app's.
 */
public final class HeadlessGame {
    private HeadlessGame() {}

    public static void load(String library) {
        System.load(library);
    }

    /**
     * Plays the runner script on a thread the native side creates, as the runner would: the
     * trace, the store file, the script's dumps (in the working folder), and the engine's
     * warnings one a line. Returns null, or what went wrong.
     */
    public static native String run(String script, String store, String trace, String warnings);

    /** Calls the game's leaderboard submission with this score, on a native thread. */
    public static native void submitScore(long score);

    /**
     * Calls every method of the game's host table with zero arguments, on a native thread;
     * returns the names of those the host class lacks, one space before each.
     */
    public static native String callEveryHostMethod();

    /** Whether JNI's own FindClass of the host class fails on a natively created thread. */
    public static native boolean plainFindClassFailsOnNativeThread();
}
