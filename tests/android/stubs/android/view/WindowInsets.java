package android.view;

import android.graphics.Insets;

/**
 * Compile-time stand-in: a window's insets as a test gives them, the system bars' and the cutout's
 * apart; getInsets answers the union of the types asked for, as Android's does.
 */
public final class WindowInsets {
    private final Insets bars;
    private final DisplayCutout cutout;

    public WindowInsets(Insets bars, DisplayCutout cutout) {
        this.bars = bars;
        this.cutout = cutout;
    }

    public static final class Type {
        private Type() {}

        public static int systemBars() {
            return 1;
        }

        public static int displayCutout() {
            return 2;
        }
    }

    public Insets getInsets(int types) {
        int l = 0, t = 0, r = 0, b = 0;
        if ((types & Type.systemBars()) != 0) {
            l = bars.left;
            t = bars.top;
            r = bars.right;
            b = bars.bottom;
        }
        if ((types & Type.displayCutout()) != 0 && cutout != null) {
            l = Math.max(l, cutout.getSafeInsetLeft());
            t = Math.max(t, cutout.getSafeInsetTop());
            r = Math.max(r, cutout.getSafeInsetRight());
            b = Math.max(b, cutout.getSafeInsetBottom());
        }
        return Insets.of(l, t, r, b);
    }

    public int getSystemWindowInsetLeft() {
        return bars.left;
    }

    public int getSystemWindowInsetTop() {
        return bars.top;
    }

    public int getSystemWindowInsetRight() {
        return bars.right;
    }

    public int getSystemWindowInsetBottom() {
        return bars.bottom;
    }

    public DisplayCutout getDisplayCutout() {
        return cutout;
    }
}
