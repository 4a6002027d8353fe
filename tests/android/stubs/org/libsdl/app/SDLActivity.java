package org.libsdl.app;

import android.app.Activity;

/**
 * Compile-time stand-in for SDL's activity (its real sources come from SDL's release, see
 * android/fetch-sources.sh): the members AppActivity overrides.
 */
public class SDLActivity extends Activity {
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }
}
