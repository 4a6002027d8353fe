package org.glimmerfall.app;

/** Compile-time stand-in for the class Gradle generates. */
public final class BuildConfig {
    public static final int VERSION_CODE = 1;

    private BuildConfig() {}
}
