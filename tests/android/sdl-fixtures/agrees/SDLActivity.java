package org.libsdl.app;

// A stand-in for a release's SDLActivity.java that agrees with the stand-in
// the activity compiles against (and declares more, as the real one does).
public class SDLActivity extends Activity implements View.OnSystemUiVisibilityChangeListener {
    protected static SDLActivity mSingleton;

    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
    }

    @Override
    protected void onDestroy() {}

    public static native void nativeSendQuit();

    public static native void onNativeKeyDown(int keycode);

    public static native void onNativeKeyUp(int keycode);

    public static boolean setActivityTitle(String title) {
        return true;
    }
}
