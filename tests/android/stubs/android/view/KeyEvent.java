package android.view;

/** Compile-time stand-in: the key codes AppActivity hands SDL. */
public class KeyEvent {
    public static final int KEYCODE_BACK = 4;
}
