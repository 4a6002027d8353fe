package android.content.res;

import java.io.File;
import java.io.FileInputStream;
import java.io.FileNotFoundException;
import java.io.IOException;
import java.io.InputStream;

/**
 * Compile-time stand-in: the members AppActivity uses, over a folder of the test's (none: nothing
 * is listed, nothing opens).
 */
public final class AssetManager {
    private final File root;

    public AssetManager() {
        this(null);
    }

    public AssetManager(File root) {
        this.root = root;
    }

    /** A folder's entries; an empty list for a file or nothing, as Android's does. */
    public String[] list(String path) throws IOException {
        final String[] names = root == null ? null : new File(root, path).list();
        return names == null ? new String[0] : names;
    }

    public InputStream open(String fileName) throws IOException {
        if (root == null) {
            throw new FileNotFoundException(fileName);
        }
        return new FileInputStream(new File(root, fileName));
    }
}
