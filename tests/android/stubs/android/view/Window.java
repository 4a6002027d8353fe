package android.view;

/** Compile-time stand-in: one decor view and its attributes. */
public class Window {
    private final View decor = new View();
    private WindowManager.LayoutParams attributes = new WindowManager.LayoutParams();

    public View getDecorView() {
        return decor;
    }

    public WindowManager.LayoutParams getAttributes() {
        return attributes;
    }

    public void setAttributes(WindowManager.LayoutParams a) {
        attributes = a;
    }
}
