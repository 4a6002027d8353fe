package android.view;

/** Compile-time stand-in: a view keeps its insets listener, for a test to call. */
public class View {
    public OnApplyWindowInsetsListener insetsListener;

    public interface OnApplyWindowInsetsListener {
        WindowInsets onApplyWindowInsets(View v, WindowInsets insets);
    }

    public void setOnApplyWindowInsetsListener(OnApplyWindowInsetsListener listener) {
        insetsListener = listener;
    }

    public WindowInsets onApplyWindowInsets(WindowInsets insets) {
        return insets;
    }
}
