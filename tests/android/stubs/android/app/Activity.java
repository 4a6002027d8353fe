package android.app;

import android.content.Intent;
import android.content.res.AssetManager;
import android.content.res.Resources;
import android.os.Bundle;
import java.io.File;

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
}
