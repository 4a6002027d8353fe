package android.app;

import android.content.Intent;
import android.content.res.AssetManager;
import android.content.res.Resources;
import android.os.Bundle;
import android.view.Window;
import android.window.OnBackInvokedCallback;
import android.window.OnBackInvokedDispatcher;
import java.io.File;
import java.util.ArrayList;
import java.util.List;

/**
 * Compile-time stand-in: the members AppActivity uses, no behaviour (a test subclass gives them
 * what it needs).
 */
public class Activity {
    protected void onCreate(Bundle savedInstanceState) {}

    protected void onDestroy() {}

    public void runOnUiThread(Runnable action) {}

    public void startActivity(Intent intent) {}

    public void finish() {}

    public boolean isFinishing() {
        return false;
    }

    public boolean isDestroyed() {
        return false;
    }

    public String getPackageName() {
        return null;
    }

    public File getFilesDir() {
        return null;
    }

    public AssetManager getAssets() {
        return null;
    }

    public Resources getResources() {
        return null;
    }

    private final Window window = new Window();

    public Window getWindow() {
        return window;
    }

    /** The back callbacks registered, in order, for a test to invoke. */
    public final List<OnBackInvokedCallback> backCallbacks = new ArrayList<>();

    public OnBackInvokedDispatcher getOnBackInvokedDispatcher() {
        return new OnBackInvokedDispatcher() {
            @Override
            public void registerOnBackInvokedCallback(int priority, OnBackInvokedCallback callback) {
                backCallbacks.add(callback);
            }

            @Override
            public void unregisterOnBackInvokedCallback(OnBackInvokedCallback callback) {
                backCallbacks.remove(callback);
            }
        };
    }
}
