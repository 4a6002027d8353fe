package org.libsdl.app;

import android.app.Activity;
import android.os.Bundle;
import java.util.ArrayList;
import java.util.List;

/**
 * Compile-time stand-in for SDL's activity (its real sources come from SDL's release, see
 * android/fetch-sources.sh): the members of SDL 2.26.5's SDLActivity that AppActivity overrides
 * or calls, declared as that release declares them (tests/android/check/SdlStubCheck.java
 * compares them with the real SDLActivity.java when it is at hand).
 */
public class SDLActivity extends Activity {
    /**
     * What reached SDL's native side, in order ("down 4", "up 4", "quit"), for a test to read; the
     * real methods are natives.
     */
    public static final List<String> toNative = new ArrayList<>();

    public static void onNativeKeyDown(int keycode) {
        toNative.add("down " + keycode);
    }

    public static void onNativeKeyUp(int keycode) {
        toNative.add("up " + keycode);
    }

    public static void nativeSendQuit() {
        toNative.add("quit");
    }

    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {}

    @Override
    protected void onDestroy() {}
}
