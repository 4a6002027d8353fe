// The JVM test's own natives (HeadlessGame), beside the app's JNI entry
// (JNI_OnLoad, callCppMethod) in the same library. Each piece of game code
// runs on a thread made here, which the JNI host attaches on its first host
// call, as the game's threads are on a phone.
#include "sim/Script.h"
#include "sim/ScriptRunner.h"
#include "sim/Session.h"
#include "sim/TraceWriter.h"

#include <JniEntry.h>
#include <core/AdmobHelper.h>
#include <core/HostMethods.h>
#include <cstdint>
#include <cstdio>
#include <engine/Log.h>
#include <engine/Runtime.h>
#include <exception>
#include <filesystem>
#include <fstream>
#include <jni.h>
#include <jni/JniHost.h>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

std::string text(JNIEnv* env, jstring s) {
    const char* chars = env->GetStringUTFChars(s, nullptr);
    std::string out = chars ? chars : "";
    if (chars) {
        env->ReleaseStringUTFChars(s, chars);
    }
    return out;
}

// The game's debug lines go into the trace, as the runner writes them; the
// engine's warnings also into a file the Java side reads.
class TestLogSink final : public eng::log::Sink {
  public:
    TestLogSink(sim::TraceWriter& trace, const std::string& warningsPath)
        : inner_(trace), warnings_(warningsPath) {}
    void debug(std::string_view tag, std::string_view line) override { inner_.debug(tag, line); }
    void warn(std::string_view line) override {
        inner_.warn(line);
        std::lock_guard lock(mutex_);
        warnings_ << line << '\n' << std::flush;
    }

  private:
    sim::TraceLogSink inner_;
    std::mutex mutex_;
    std::ofstream warnings_;
};

// The reward: the test host's deliverReward() makes a Java thread of its own
// call callCppMethod, and returns once it has.
void deliverReward() {
    eng::jni::JniHost* host = glimmerfall::jniHost();
    JNIEnv* env = host ? host->envForThisThread() : nullptr;
    if (!env) {
        throw sim::RunError("reward: no JNI host");
    }
    const jmethodID deliver = env->GetStaticMethodID(host->hostClass(), "deliverReward", "()V");
    if (eng::jni::clearException(env, "reward: AppActivity.deliverReward") || !deliver) {
        throw sim::RunError("reward: the host class has no deliverReward()");
    }
    env->CallStaticVoidMethod(host->hostClass(), deliver);
    if (eng::jni::clearException(env, "reward: AppActivity.deliverReward")) {
        throw sim::RunError("reward: deliverReward() threw");
    }
}

// The runner's run of the script (sim::playSession) with the JNI host in
// place of the in-process one, and its defaults, so that the two can be
// compared.
void play(const std::string& scriptPath, const std::string& storePath, const std::string& tracePath,
          const std::string& warningsPath) {
    eng::jni::JniHost* host = glimmerfall::jniHost();
    if (!host) {
        throw std::runtime_error("the library was loaded without a host class");
    }
    const sim::Script script = sim::ScriptParser().parseFile(scriptPath);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(tracePath.c_str(), "w"),
                                                              &std::fclose);
    if (!out) {
        throw std::runtime_error("cannot write the trace " + tracePath);
    }
    sim::TraceWriter trace(out.get());
    TestLogSink log(trace, warningsPath);
    sim::RunnerHooks hooks;
    hooks.reward = deliverReward;
    sim::playScriptOnHost(*host, std::move(hooks), sim::Options{}, script, storePath, trace, log);
    if (!trace.flush()) {
        throw std::runtime_error("cannot write the trace");
    }
}

// Runs fn on a new native thread and waits for it; the message of what it
// threw, or empty.
template <typename Fn> std::string onNativeThread(Fn fn) {
    std::string failure;
    std::thread worker([&] {
        try {
            fn();
        } catch (const std::exception& e) {
            failure = e.what();
            if (failure.empty()) {
                failure = "failed";
            }
        }
    });
    worker.join();
    return failure;
}

} // namespace

extern "C" JNIEXPORT jstring JNICALL Java_org_glimmerfall_test_HeadlessGame_run(JNIEnv* env, jclass,
                                                                                jstring script, jstring store,
                                                                                jstring trace,
                                                                                jstring warnings) {
    const std::string args[] = {text(env, script), text(env, store), text(env, trace), text(env, warnings)};
    const std::string failure = onNativeThread([&] { play(args[0], args[1], args[2], args[3]); });
    return failure.empty() ? nullptr : env->NewStringUTF(failure.c_str());
}

extern "C" JNIEXPORT void JNICALL Java_org_glimmerfall_test_HeadlessGame_submitScore(JNIEnv*, jclass,
                                                                                     jlong score) {
    onNativeThread([score] {
        eng::RuntimeDef def;
        def.host = glimmerfall::jniHost();
        const eng::Runtime runtime(std::move(def));
        game::AdmobHelper::submitScore(static_cast<std::int64_t>(score));
    });
}

// Looks up every method of the game's host table through the JNI host and
// calls it with zeros for its arguments, on a native thread; the names of the
// methods not found, one space before each.
extern "C" JNIEXPORT jstring JNICALL Java_org_glimmerfall_test_HeadlessGame_callEveryHostMethod(JNIEnv* env,
                                                                                                jclass) {
    std::string missing;
    onNativeThread([&missing] {
        eng::RuntimeDef def;
        def.host = glimmerfall::jniHost();
        const eng::Runtime runtime(std::move(def));
        for (const eng::host::MethodRow& m : game::kHostClass.methods) {
            eng::host::StaticMethodInfo info;
            if (!eng::host::getStaticMethodInfo(info, game::kHostClass.path, m.name, m.signature)) {
                missing += std::string(" ") + m.name;
                continue;
            }
            const std::string_view sig = m.signature;
            const std::vector<eng::host::Value> zeros(sig.find(')') - 1, eng::host::Value{});
            if (sig.back() == 'F') {
                info.env->CallStaticFloatMethod(info.classID, info.methodID, zeros);
            } else {
                info.env->CallStaticVoidMethod(info.classID, info.methodID, zeros);
            }
            info.env->DeleteLocalRef(info.classID);
        }
    });
    return env->NewStringUTF(missing.c_str());
}

// What a natively created thread finds through JNI's own FindClass: the
// system class loader's classes only, so the host class (in the app's
// loader) is not among them. True when the lookup failed as expected; the
// exception it raised is cleared.
extern "C" JNIEXPORT jboolean JNICALL
Java_org_glimmerfall_test_HeadlessGame_plainFindClassFailsOnNativeThread(JNIEnv*, jclass) {
    bool failed = false;
    onNativeThread([&failed] {
        JNIEnv* env = glimmerfall::jniHost()->envForThisThread();
        jclass cls = env->FindClass(game::AppActivityClassName);
        const bool threw = eng::jni::clearException(env);
        failed = cls == nullptr && threw;
        if (cls) {
            env->DeleteLocalRef(cls);
        }
    });
    return failed ? JNI_TRUE : JNI_FALSE;
}
