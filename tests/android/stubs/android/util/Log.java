package android.util;

/** Compile-time stand-in: the members AppActivity uses; lines go to standard error. */
public final class Log {
    private Log() {}

    private static int line(String level, String tag, String msg) {
        System.err.println(level + "/" + tag + ": " + msg);
        return 0;
    }

    public static int i(String tag, String msg) {
        return line("I", tag, msg);
    }

    public static int w(String tag, String msg) {
        return line("W", tag, msg);
    }

    public static int e(String tag, String msg, Throwable tr) {
        return line("E", tag, msg + ": " + tr);
    }
}
