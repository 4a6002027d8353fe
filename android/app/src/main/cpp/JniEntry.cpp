// The native library's JNI entry: when the host activity loads the library,
// a host over the Java VM is made (the program's runtime installs it,
// RuntimeDef::host) and the activity's native callback is registered.
//
// JNI_OnLoad runs on the thread that called System.loadLibrary, inside the
// activity's class loader: the only place where the activity class is
// certain to be found. The host keeps it from there on for every thread.
#include "JniEntry.h"

#include "ActivityReports.h"

#include <core/AdmobHelper.h>
#include <engine/Host.h>
#include <engine/Log.h>
#include <iterator>
#include <jni.h>
#include <jni/JniHost.h>
#include <memory>
#if defined(__ANDROID__)
#include <logcat/LogcatSink.h>
#endif

namespace {

// JNI_OnLoad runs before any runtime has installed a log sink, so on a
// phone, where standard error goes nowhere, its messages go straight to
// Android's log.
void report(const char* line) {
#if defined(__ANDROID__)
    eng::logcat::LogcatSink().warn(line);
#else
    eng::log::warn("%s", line);
#endif
}

std::unique_ptr<eng::jni::JniHost>& installedHost() {
    static std::unique_ptr<eng::jni::JniHost> host;
    return host;
}

// AppActivity.callCppMethod(): the host's report of a watched rewarded
// video, on whatever Java thread the host makes it. It only reads the
// video-requested flags (atomics) and writes the settings store (which
// serialises itself), so it runs here, beside the frames, without waiting
// for one to end. It goes through the engine's natives (the game registers
// "callCppMethod" when it starts): a report that comes while the runtime
// ends is held off its state until that has gone, and finds nothing then.
void JNICALL nativeCallCppMethod(JNIEnv*, jclass) {
    eng::host::callNative("callCppMethod");
}

// AppActivity.onSafeInsets(left, top, right, bottom): the display's safe
// area, on the UI thread whenever the window's insets change; the game's
// loop places its view inside it at its next frame.
void JNICALL nativeOnSafeInsets(JNIEnv*, jclass, jint left, jint top, jint right, jint bottom) {
    glimmerfall::reportSafeInsets(left, top, right, bottom);
}

// AppActivity.onAssetsPending() on the UI thread before the copy starts,
// onAssetsReady() on the copy's thread when it has ended.
void JNICALL nativeOnAssetsPending(JNIEnv*, jclass) {
    glimmerfall::reportAssetsPending();
}

void JNICALL nativeOnAssetsReady(JNIEnv*, jclass) {
    glimmerfall::reportAssetsReady();
}

const JNINativeMethod kCallback[] = {
    {const_cast<char*>("callCppMethod"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(&nativeCallCppMethod)},
};
const JNINativeMethod kSafeInsets[] = {
    {const_cast<char*>("onSafeInsets"), const_cast<char*>("(IIII)V"),
     reinterpret_cast<void*>(&nativeOnSafeInsets)},
};
const JNINativeMethod kAssets[] = {
    {const_cast<char*>("onAssetsPending"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(&nativeOnAssetsPending)},
    {const_cast<char*>("onAssetsReady"), const_cast<char*>("()V"),
     reinterpret_cast<void*>(&nativeOnAssetsReady)},
};

} // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    void* out = nullptr;
    if (vm->GetEnv(&out, JNI_VERSION_1_6) != JNI_OK) {
        return JNI_ERR;
    }
    auto* env = static_cast<JNIEnv*>(out);
    auto host = eng::jni::JniHost::create(vm, env, game::AppActivityClassName);
    if (!host) {
        // Without its activity class the library cannot work: loading fails.
        report("the host activity class cannot be found: the native library does not load");
        return JNI_ERR;
    }
    // Each on its own: one missing does not lose the other.
    if (env->RegisterNatives(host->hostClass(), kCallback, std::size(kCallback)) != JNI_OK) {
        eng::jni::clearException(env, "registering callCppMethod");
        report("the host activity declares no native callCppMethod(): rewarded videos unlock nothing");
    }
    if (env->RegisterNatives(host->hostClass(), kSafeInsets, std::size(kSafeInsets)) != JNI_OK) {
        eng::jni::clearException(env, "registering onSafeInsets");
        report("the host activity declares no native onSafeInsets(int, int, int, int): the game fills the "
               "window");
    }
    if (env->RegisterNatives(host->hostClass(), kAssets, std::size(kAssets)) != JNI_OK) {
        eng::jni::clearException(env, "registering onAssetsPending, onAssetsReady");
        report("the host activity declares no natives onAssetsPending(), onAssetsReady(): the game reads its "
               "assets at once");
    }
    installedHost() = std::move(host);
    return JNI_VERSION_1_6;
}

extern "C" JNIEXPORT void JNICALL JNI_OnUnload(JavaVM*, void*) {
    installedHost().reset();
}

namespace glimmerfall {

// The host bound in JNI_OnLoad (null before, or when loading failed).
eng::jni::JniHost* jniHost() {
    return installedHost().get();
}

} // namespace glimmerfall
