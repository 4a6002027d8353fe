#include "engine/Host.h"

#include "EngineState.h"
#include "engine/Log.h"
#include "engine/Trace.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace eng::host {
namespace {

// The host of a process that installed none: no class, no method.
class NoHost final : public HostVM, public HostEnv {
  public:
    HostEnv* AttachCurrentThread() override { return this; }
    ClassRef FindClass(const char*) override { return nullptr; }
    MethodId GetStaticMethodID(ClassRef, const char*, const char*) override { return nullptr; }
    void CallStaticVoidMethod(ClassRef, MethodId, std::span<const Value>) override {}
    float CallStaticFloatMethod(ClassRef, MethodId, std::span<const Value>) override { return 0.0f; }
    void DeleteLocalRef(ClassRef) override {}
};

HostVM& installedOrNone() {
    static NoHost none;
    HostVM* vm = state().hostVM.load(std::memory_order_acquire);
    return vm ? *vm : none;
}

// The gate between the host's threads and the state they reach: a native
// runs on a host thread while the main thread may end the runtime whose
// state it uses. Process-wide, as it outlives every runtime's state.
struct CallbackGate {
    std::mutex mutex;
    std::condition_variable returned;
    bool closed = false;
    // Natives running now, on any thread.
    int running = 0;
};

CallbackGate& gate() {
    // Never destroyed: a host thread may call back during the process's exit.
    static CallbackGate* const g = new CallbackGate;
    return *g;
}

// Natives the calling thread is inside, so that a runtime ended from within
// a native does not wait for itself.
thread_local int runningHere = 0;

const char* orNull(const char* s) {
    return s ? s : "(null)";
}

bool lookupFailed(const char* classPath, const char* methodName, const char* signature, const char* why) {
    log::warn("host method %s.%s %s not found: %s", orNull(classPath), orNull(methodName), orNull(signature),
              why);
    trace::emit("host-missing", std::string(orNull(methodName)) + " " + orNull(signature));
    return false;
}

// A failed lookup raises an exception on a JNI host (NoClassDefFoundError,
// NoSuchMethodError); the thread cannot call into the host again until it
// is cleared.
void clearPending(HostEnv& env) {
    if (env.ExceptionCheck()) {
        env.ExceptionClear();
    }
}

} // namespace

HostVM* vm() {
    return state().hostVM.load(std::memory_order_acquire);
}

bool getStaticMethodInfo(StaticMethodInfo& info, const char* classPath, const char* methodName,
                         const char* signature) {
    info = {};
    if (!classPath || !methodName || !signature) {
        return lookupFailed(classPath, methodName, signature, "missing name");
    }
    HostEnv* env = installedOrNone().AttachCurrentThread();
    if (!env) {
        return lookupFailed(classPath, methodName, signature, "cannot attach the thread");
    }
    ClassRef cls = env->FindClass(classPath);
    if (!cls) {
        clearPending(*env);
        return lookupFailed(classPath, methodName, signature, "class not found");
    }
    MethodId method = env->GetStaticMethodID(cls, methodName, signature);
    if (!method) {
        clearPending(*env);
        // The caller gets nothing to release, so the found class is released here.
        env->DeleteLocalRef(cls);
        return lookupFailed(classPath, methodName, signature, "no such static method");
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

// An empty function removes the name.
void registerNative(const std::string& name, NativeFn fn) {
    NativeRegistry& registry = state().natives;
    std::lock_guard lock(registry.mutex);
    if (fn) {
        registry.natives.insert_or_assign(name, std::make_shared<const NativeFn>(std::move(fn)));
    } else {
        registry.natives.erase(name);
    }
}

bool callNative(const std::string& name) {
    CallbackGate& g = gate();
    std::shared_ptr<const NativeFn> fn;
    {
        std::lock_guard open(g.mutex);
        // A host's thread may call back at any time, also while no runtime
        // runs: then no native is found.
        EngineState* running = detail::current.load(std::memory_order_acquire);
        if (g.closed || !running) {
            return false;
        }
        NativeRegistry& registry = running->natives;
        std::lock_guard lock(registry.mutex);
        const auto it = registry.natives.find(name);
        if (it == registry.natives.end()) {
            return false;
        }
        fn = it->second;
        ++g.running;
    }
    ++runningHere;
    struct Returned {
        CallbackGate& g;
        ~Returned() {
            --runningHere;
            std::lock_guard lock(g.mutex);
            --g.running;
            g.returned.notify_all();
        }
    } returned{g};
    (*fn)();
    return true;
}

void closeCallbacks() {
    CallbackGate& g = gate();
    std::unique_lock lock(g.mutex);
    g.closed = true;
    g.returned.wait(lock, [&] { return g.running == runningHere; });
}

void reopenCallbacks() {
    CallbackGate& g = gate();
    std::lock_guard lock(g.mutex);
    g.closed = false;
}

} // namespace eng::host
