package org.libsdl.app;

// A stand-in for a release's SDLActivity.java that disagrees with the
// stand-in the activity compiles against: another result, a final method,
// and no onDestroy.
public class SDLActivity extends Activity {
    protected String getLibraries() {
        return "SDL2";
    }

    @Override
    protected final void onCreate(Bundle savedInstanceState) {}
}
