// Calls into the platform host (on Android: static Java methods through JNI).
//
// The interface follows JNI: find a class by its slash-separated path, look
// up a static method by name and signature, call it as a void or a float
// method, delete the local class reference; a failed lookup or a call that
// threw leaves an exception pending, which the caller checks and clears. A
// backend implements HostVM and HostEnv (backends/README.md).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace eng::host {

using ClassRef = void*; // like jclass: a local reference
using MethodId = void*; // like jmethodID

// Like jvalue.
union Value {
    std::int32_t i;
    std::int64_t j;
    float f;
    double d;
};

class HostEnv {
  public:
    virtual ~HostEnv() = default;
    virtual ClassRef FindClass(const char* classPath) = 0;
    virtual MethodId GetStaticMethodID(ClassRef cls, const char* name, const char* signature) = 0;
    virtual void CallStaticVoidMethod(ClassRef cls, MethodId method, std::span<const Value> args) = 0;
    virtual float CallStaticFloatMethod(ClassRef cls, MethodId method, std::span<const Value> args) = 0;
    virtual void DeleteLocalRef(ClassRef ref) = 0;
    // Whether the last call left an exception pending, and clearing it. A
    // host that never raises one keeps these defaults.
    virtual bool ExceptionCheck() { return false; }
    virtual void ExceptionClear() {}
};

// Like JavaVM: hands out the environment of the calling thread.
class HostVM {
  public:
    virtual ~HostVM() = default;
    virtual HostEnv* AttachCurrentThread() = 0;
};

// The host the runtime installed (RuntimeDef::host), or null when none is:
// then every lookup fails as a missing method.
HostVM* vm();

struct StaticMethodInfo {
    HostEnv* env = nullptr;
    ClassRef classID = nullptr;
    MethodId methodID = nullptr;
};

// Attaches the thread, finds the class and the method. On failure nothing is
// called, info is left empty, an exception the lookup raised is cleared, and
// a warning line is written; the lookup is traced as
// "host-missing NAME SIGNATURE".
bool getStaticMethodInfo(StaticMethodInfo& info, const char* classPath, const char* methodName,
                         const char* signature);

// Native methods the host may call back (e.g. after a rewarded video),
// registered by name.
using NativeFn = std::function<void()>;
void registerNative(const std::string& name, NativeFn fn);
// Calls a registered native on the calling thread; false when unknown, and
// while no runtime runs (a host's thread may call back at any time).
bool callNative(const std::string& name);

} // namespace eng::host
