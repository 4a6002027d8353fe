package android.os;

/** Compile-time stand-in: the release a test runs as (settable, where Android's is final). */
public final class Build {
    private Build() {}

    public static final class VERSION {
        private VERSION() {}

        public static int SDK_INT = 36;
    }
}
