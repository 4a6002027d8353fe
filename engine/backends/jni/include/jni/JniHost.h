// The engine's host over a real Java VM: static methods of the host's Java
// classes called through JNI.
//
// - A thread that is not attached to the VM is attached on its first host
//   call and detached when it ends (only if it was attached here).
// - The host class is resolved once, with an environment that sees the
//   application's classes (JNI_OnLoad's), and held as a global reference,
//   together with its class loader: from a natively created thread JNI's
//   FindClass sees only the system class loader, so other classes are loaded
//   through the application's loader instead.
// - A Java exception left by a lookup or a call is cleared before the next
//   JNI call: a missing method is reported as missing (the engine's
//   "host-missing" trace and warning), an exception thrown by a host method
//   as a warning.
// - Arguments are passed as the method's signature says (Z B C S I from
//   Value::i, J from Value::j, F from Value::f, D from Value::d).
#pragma once

#include "engine/Host.h"

#include <jni.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

namespace eng::jni {

class JniHost final : public host::HostVM {
  public:
    // Resolves hostClassPath ("org/example/Activity") with env, which must see
    // the application's classes. Null (with a warning, no pending exception)
    // when the class cannot be found.
    static std::unique_ptr<JniHost> create(JavaVM* vm, JNIEnv* env, const char* hostClassPath);

    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    // The calling thread's environment, attaching the thread when needed;
    // null when the VM refuses.
    host::HostEnv* AttachCurrentThread() override;

    JavaVM* javaVM() const { return vm_; }
    // The global reference to the host class (valid as long as this host).
    jclass hostClass() const { return hostClass_; }
    const std::string& hostClassPath() const { return hostClassPath_; }

    // The environment of the calling thread, attaching it when needed.
    JNIEnv* envForThisThread();

    // What a class reference handed to the engine stands for. Classes are
    // resolved once and kept (global references), so "deleting" one of these
    // references releases nothing.
    struct Class {
        std::string path;
        jclass global = nullptr;
    };
    // What a method id handed to the engine stands for.
    struct Method {
        const Class* cls = nullptr;
        jmethodID id = nullptr;
        std::string name;
        std::string signature;
        std::string params; // one letter per parameter: Z B C S I J F D, L for a reference
        char result = 'V';
    };

    const Class* findClass(JNIEnv* env, const char* classPath);
    const Method* findMethod(JNIEnv* env, const Class& cls, const char* name, const char* signature);

  private:
    JniHost(JavaVM* vm, std::string hostClassPath) : vm_(vm), hostClassPath_(std::move(hostClassPath)) {}

    JavaVM* vm_;
    std::string hostClassPath_;
    jclass hostClass_ = nullptr; // global reference
    jobject loader_ = nullptr;   // global reference to the host class's loader
    jmethodID loadClass_ = nullptr;

    std::mutex mutex_;
    // Node-based: the entries' addresses are the references and ids handed out.
    std::map<std::string, Class, std::less<>> classes_;
    std::map<std::tuple<std::string, std::string, std::string>, Method> methods_;
};

// True (and the exception cleared) when a Java exception is pending; with
// what, writes a warning naming it.
bool clearException(JNIEnv* env, const char* what = nullptr);

} // namespace eng::jni
