package org.libsdl.app;

import android.app.Activity;
import android.os.Bundle;

/**
 * Compile-time stand-in for SDL's activity (its real sources come from SDL's release, see
 * android/fetch-sources.sh): the members of SDL 2.26.5's SDLActivity that AppActivity overrides
 * or calls, declared as that release declares them (tests/android/check/SdlStubCheck.java
 * compares them with the real SDLActivity.java when it is at hand).
 */
public class SDLActivity extends Activity {
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {}

    @Override
    protected void onDestroy() {}
}
