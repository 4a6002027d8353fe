package android.window;

/** Compile-time stand-in. */
public interface OnBackInvokedCallback {
    void onBackInvoked();
}
