#include "engine/Host.h"

#include "RuntimeState.h"
#include "engine/Log.h"
#include "engine/Trace.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace eng::host {
namespace {

std::atomic<HostVM*> currentVM{nullptr};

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
    HostVM* vm = currentVM.load(std::memory_order_acquire);
    return vm ? *vm : none;
}

// Natives are kept behind shared pointers and called outside the lock: the
// host calls them on its own thread, and a native that takes long (or
// registers another one) must not block or deadlock the registry.
std::mutex nativesMutex;
std::map<std::string, std::shared_ptr<const NativeFn>, std::less<>> natives;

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

void setVM(HostVM* vm) {
    currentVM.store(vm, std::memory_order_release);
}
HostVM* vm() {
    return currentVM.load(std::memory_order_acquire);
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

void clearNatives() {
    std::lock_guard lock(nativesMutex);
    natives.clear();
}

// An empty function removes the name.
void registerNative(const std::string& name, NativeFn fn) {
    std::lock_guard lock(nativesMutex);
    if (fn) {
        natives.insert_or_assign(name, std::make_shared<const NativeFn>(std::move(fn)));
    } else {
        natives.erase(name);
    }
}

bool callNative(const std::string& name) {
    std::shared_ptr<const NativeFn> fn;
    {
        std::lock_guard lock(nativesMutex);
        const auto it = natives.find(name);
        if (it == natives.end()) {
            return false;
        }
        fn = it->second;
    }
    (*fn)();
    return true;
}

} // namespace eng::host
