package android.util;

/** Compile-time stand-in. */
public class DisplayMetrics {
    public int heightPixels;
}
