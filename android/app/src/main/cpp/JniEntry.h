// What the library's JNI entry keeps for the rest of the native side.
#pragma once

namespace eng::jni {
class JniHost;
}

namespace glimmerfall {

// The host bound to the Java VM when the library was loaded; null before.
eng::jni::JniHost* jniHost();

} // namespace glimmerfall
