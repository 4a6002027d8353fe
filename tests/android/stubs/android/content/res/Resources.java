package android.content.res;

import android.util.DisplayMetrics;

/** Compile-time stand-in: the members AppActivity uses, no behaviour. */
public class Resources {
    public DisplayMetrics getDisplayMetrics() {
        return null;
    }
}
