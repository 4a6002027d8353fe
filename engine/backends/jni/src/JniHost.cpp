/*
 * Carries the engine's host calls into Java. AttachCurrentThread gives each thread its own
 * ThreadEnv bound to the VM; lookups made on it go to findClass and findMethod, which cache their
 * results in maps shared by all threads under mutex_. A call then uses the cached method: its
 * arguments are checked and converted by the parsed signature, the Java method runs, and what it
 * threw is cleared. References and ids are addresses inside the host's maps, so they must not be
 * used once the host is destroyed.
 */
#include "jni/JniHost.h"

#include "engine/Log.h"
#include "engine/Trace.h"

#include <vector>

namespace eng::jni {
namespace {

// JNI 1.6 is what Android offers; desktop VMs offer it too.
constexpr jint kVersion = JNI_VERSION_1_6;

// The parameter letters and the result letter of a method signature
// "(IJ[ILjava/lang/String;)F" -> "IJLL", 'F'. False for a malformed one.
bool parseSignature(const std::string& sig, std::string& params, char& result) {
    params.clear();
    if (sig.empty() || sig[0] != '(') {
        return false;
    }
    std::size_t i = 1;
    const auto skipType = [&](char& letter) {
        std::size_t dims = 0;
        while (i < sig.size() && sig[i] == '[') {
            ++i;
            ++dims;
        }
        if (i >= sig.size()) {
            return false;
        }
        const char c = sig[i];
        if (c == 'L') {
            const std::size_t end = sig.find(';', i);
            if (end == std::string::npos) {
                return false;
            }
            i = end + 1;
        } else if (std::string_view("ZBCSIJFDV").find(c) != std::string_view::npos) {
            if (c == 'V' && dims > 0) {
                return false;
            }
            ++i;
        } else {
            return false;
        }
        letter = (dims > 0 || c == 'L') ? 'L' : c;
        return true;
    };
    // V is refused as a parameter. Leaving the loop at the end of the string means that the
    // closing parenthesis never came.
    while (i < sig.size() && sig[i] != ')') {
        char letter = 0;
        if (!skipType(letter) || letter == 'V') {
            return false;
        }
        params.push_back(letter);
    }
    if (i >= sig.size()) {
        return false;
    }
    ++i; // ')'
    // The result type must use up the rest of the string, so "()VI" is malformed: after V, i is 3
    // and the size is 4.
    if (!skipType(result) || i != sig.size()) {
        return false;
    }
    return true;
}

// The first parameter of AttachCurrentThread is JNIEnv** in Android's jni.h
// and void** in the desktop's.
template <typename VM> JNIEnv* attach(VM* vm, JavaVMAttachArgs* args) {
    // The choice has to be made inside a template: only there is the branch not taken left
    // uninstantiated, so that a call which does not fit this jni.h still compiles.
    if constexpr (requires(VM * v, JNIEnv * *e) { v->AttachCurrentThread(e, args); }) {
        JNIEnv* env = nullptr;
        return vm->AttachCurrentThread(&env, args) == JNI_OK ? env : nullptr;
    } else {
        void* env = nullptr;
        return vm->AttachCurrentThread(&env, args) == JNI_OK ? static_cast<JNIEnv*>(env) : nullptr;
    }
}

// This thread's attachment. Detaches the thread when it ends if the
// attachment was made here, so that a thread the game created does not stay
// known to the VM after it has gone.
class ThreadEnv final : public host::HostEnv {
  public:
    ThreadEnv() = default;
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;
    ~ThreadEnv() override {
        // A thread that was already attached when bind() met it belongs to someone else and must
        // stay attached. Detaching acts on the calling thread, which is why it happens in this
        // thread's own destructor.
        if (attachedHere_ && vm_) {
            vm_->DetachCurrentThread();
        }
    }

    JNIEnv* bind(JniHost& host) {
        // Set before the early return, so that two hosts on one VM can share the attachment while
        // lookups go to the host bound last.
        host_ = &host;
        if (vm_ == host.javaVM() && env_) {
            return env_;
        }
        // Moving to another VM: an attachment made here to the previous one is given up first,
        // since only one VM is tracked per thread.
        if (attachedHere_ && vm_) {
            vm_->DetachCurrentThread();
        }
        vm_ = host.javaVM();
        env_ = nullptr;
        attachedHere_ = false;
        void* env = nullptr;
        // GetEnv tells whether the thread is already attached. Only JNI_EDETACHED leads to
        // attaching; any other failure, such as an unsupported version, leaves env_ null.
        const jint got = vm_->GetEnv(&env, kVersion);
        if (got == JNI_OK) {
            env_ = static_cast<JNIEnv*>(env);
        } else if (got == JNI_EDETACHED) {
            JavaVMAttachArgs args{kVersion, const_cast<char*>("glimmerfall-native"), nullptr};
            env_ = attach(vm_, &args);
            attachedHere_ = env_ != nullptr;
        }
        // With both pointers null again, the next bind() starts over instead of taking the early
        // return.
        if (!env_) {
            vm_ = nullptr;
        }
        return env_;
    }

    JNIEnv* env() const { return env_; }

    host::ClassRef FindClass(const char* classPath) override {
        if (!classPath) {
            return nullptr;
        }
        // What the engine receives is the address of a cache entry, not a jclass. It must come
        // back unchanged to GetStaticMethodID, which casts it to the entry type without checking.
        return const_cast<JniHost::Class*>(host_->findClass(env_, classPath));
    }

    host::MethodId GetStaticMethodID(host::ClassRef cls, const char* name, const char* signature) override {
        if (!cls || !name || !signature) {
            return nullptr;
        }
        return const_cast<JniHost::Method*>(
            host_->findMethod(env_, *static_cast<const JniHost::Class*>(cls), name, signature));
    }

    void CallStaticVoidMethod(host::ClassRef, host::MethodId method,
                              std::span<const host::Value> args) override {
        const auto* m = static_cast<const JniHost::Method*>(method);
        std::vector<jvalue> values;
        // The class argument is ignored, because the method entry already points to its class. The
        // id itself is cast unchecked and must come from GetStaticMethodID.
        if (!prepare(m, 'V', args, values)) {
            return;
        }
        trace::emit("host", m->name + " " + m->signature);
        env_->CallStaticVoidMethodA(m->cls->global, m->id, values.data());
        afterCall(*m);
    }

    float CallStaticFloatMethod(host::ClassRef, host::MethodId method,
                                std::span<const host::Value> args) override {
        const auto* m = static_cast<const JniHost::Method*>(method);
        std::vector<jvalue> values;
        if (!prepare(m, 'F', args, values)) {
            return 0.0f;
        }
        trace::emit("host", m->name + " " + m->signature);
        const jfloat result = env_->CallStaticFloatMethodA(m->cls->global, m->id, values.data());
        // After an exception JNI's return value has no meaning, so 0 is returned instead.
        if (afterCall(*m)) {
            return 0.0f;
        }
        return result;
    }

    // Class references are cached global ones: nothing to release.
    void DeleteLocalRef(host::ClassRef) override {}

    // The lookups and calls above clear what they raise; these report and
    // clear anything else left on this thread.
    bool ExceptionCheck() override { return env_ && env_->ExceptionCheck(); }
    void ExceptionClear() override {
        if (env_) {
            env_->ExceptionClear();
        }
    }

  private:
    // Checks the call against the method's signature and converts the
    // arguments; false (with a warning, nothing called) when they disagree.
    bool prepare(const JniHost::Method* m, char result, std::span<const host::Value> args,
                 std::vector<jvalue>& out) const {
        if (!m || !env_) {
            log::warn("JNI host: call without a method id or an environment ignored");
            return false;
        }
        // Equal sizes also keep params[i] in range in the loop below. A method "(IF)V" has params
        // "IF" and result 'V': a float call, or a void call with one argument, is refused.
        if (m->result != result || m->params.size() != args.size()) {
            log::warn("JNI host: %s %s called as a '%c' method with %zu arguments: ignored", m->name.c_str(),
                      m->signature.c_str(), result, args.size());
            return false;
        }
        out.resize(args.size() + 1); // never empty: data() is then always valid
        for (std::size_t i = 0; i < args.size(); ++i) {
            jvalue& v = out[i];
            switch (m->params[i]) {
            case 'Z':
                // Compared rather than cast: jboolean has 8 bits, so a cast would turn 256 into
                // false.
                v.z = args[i].i != 0 ? JNI_TRUE : JNI_FALSE;
                break;
            case 'B':
                // The narrow integer types keep only the low bits: 300 reaches a byte parameter as
                // 44.
                v.b = static_cast<jbyte>(args[i].i);
                break;
            case 'C':
                v.c = static_cast<jchar>(args[i].i);
                break;
            case 'S':
                v.s = static_cast<jshort>(args[i].i);
                break;
            case 'I':
                v.i = static_cast<jint>(args[i].i);
                break;
            case 'J':
                v.j = static_cast<jlong>(args[i].j);
                break;
            case 'F':
                v.f = args[i].f;
                break;
            case 'D':
                v.d = args[i].d;
                break;
            default:
                log::warn("JNI host: %s %s takes a reference, which the engine cannot pass: ignored",
                          m->name.c_str(), m->signature.c_str());
                return false;
            }
        }
        return true;
    }

    // Clears what the host method threw; true when it threw.
    bool afterCall(const JniHost::Method& m) const {
        const std::string what = "host method " + m.name + " " + m.signature + " threw";
        return clearException(env_, what.c_str());
    }

    JniHost* host_ = nullptr;
    JavaVM* vm_ = nullptr;
    JNIEnv* env_ = nullptr;
    bool attachedHere_ = false;
};

// A JNIEnv is valid only on its own thread, so each thread has its own instance, destroyed when
// the thread ends. The HostEnv pointer taken from it must not be passed to another thread.
thread_local ThreadEnv threadEnv;

// ClassLoader.loadClass takes names with dots where JNI's FindClass takes slashes:
// "org/example/Activity" becomes "org.example.Activity".
std::string dotted(std::string_view classPath) {
    std::string name(classPath);
    for (char& c : name) {
        if (c == '/') {
            c = '.';
        }
    }
    return name;
}

} // namespace

bool clearException(JNIEnv* env, const char* what) {
    if (!env || !env->ExceptionCheck()) {
        return false;
    }
    // The throwable has to be fetched before clearing, which makes the VM forget it. Clearing then
    // comes before the lookups below, because JNI forbids most calls while an exception is
    // pending.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    if (what) {
        std::string text = "(unknown)";
        if (jclass throwable = env->FindClass("java/lang/Throwable")) {
            if (jmethodID toString = env->GetMethodID(throwable, "toString", "()Ljava/lang/String;")) {
                auto str = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
                // toString() may throw in turn: nothing else may be called then.
                if (env->ExceptionCheck()) {
                    env->ExceptionClear();
                    str = nullptr;
                }
                if (str) {
                    if (const char* chars = env->GetStringUTFChars(str, nullptr)) {
                        text = chars;
                        env->ReleaseStringUTFChars(str, chars);
                    }
                    env->DeleteLocalRef(str);
                }
            }
            env->DeleteLocalRef(throwable);
        }
        // Describing the exception must not leave one of its own.
        if (env->ExceptionCheck()) {
            env->ExceptionClear();
        }
        log::warn("%s: %s (cleared)", what, text.c_str());
    }
    // On a natively attached thread local references pile up until it detaches, as no Java frame
    // returns to release them; hence the explicit deletes.
    env->DeleteLocalRef(thrown);
    return true;
}

std::unique_ptr<JniHost> JniHost::create(JavaVM* vm, JNIEnv* env, const char* hostClassPath) {
    if (!vm || !env || !hostClassPath) {
        log::warn("JNI host: no VM, environment or class path");
        return nullptr;
    }
    jclass local = env->FindClass(hostClassPath);
    if (!local) {
        clearException(env);
        log::warn("JNI host: host class %s not found", hostClassPath);
        return nullptr;
    }
    std::unique_ptr<JniHost> host(new JniHost(vm, hostClassPath));
    host->hostClass_ = static_cast<jclass>(env->NewGlobalRef(local));
    // The map holds the same global reference as hostClass_, so findClass serves the host class
    // from the cache and the destructor releases it once, through the map.
    host->classes_.emplace(hostClassPath, Class{hostClassPath, host->hostClass_});

    // The host class's loader, for the classes looked up later from threads
    // that see only the system loader.
    jclass classClass = env->FindClass("java/lang/Class");
    jmethodID getLoader =
        classClass ? env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;") : nullptr;
    // Each step is skipped when the one before gave null, so no lookup runs with an exception
    // pending and one clearing afterwards covers the chain. The loader is also null for a class of
    // the bootstrap loader; findClass then falls back to JNI's FindClass.
    jobject loader = getLoader ? env->CallObjectMethod(local, getLoader) : nullptr;
    clearException(env, "JNI host: the host class's loader");
    if (loader) {
        jclass loaderClass = env->FindClass("java/lang/ClassLoader");
        host->loadClass_ =
            loaderClass ? env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;")
                        : nullptr;
        clearException(env, "JNI host: ClassLoader.loadClass");
        // loader_ is set only together with a usable loadClass_, so findClass needs to test
        // loader_ alone.
        if (host->loadClass_) {
            host->loader_ = env->NewGlobalRef(loader);
        }
        if (loaderClass) {
            env->DeleteLocalRef(loaderClass);
        }
        env->DeleteLocalRef(loader);
    }
    if (classClass) {
        env->DeleteLocalRef(classClass);
    }
    env->DeleteLocalRef(local);
    return host;
}

JniHost::~JniHost() {
    // The destroying thread may be one the VM does not know yet, so it is attached if needed.
    // Method ids are not references and need no release.
    JNIEnv* env = envForThisThread();
    if (!env) {
        return;
    }
    for (auto& [path, cls] : classes_) {
        env->DeleteGlobalRef(cls.global);
    }
    if (loader_) {
        env->DeleteGlobalRef(loader_);
    }
}

JNIEnv* JniHost::envForThisThread() {
    return threadEnv.bind(*this);
}

host::HostEnv* JniHost::AttachCurrentThread() {
    // Each thread gets the same object every time; asking another host on this thread rebinds it
    // to that host.
    return envForThisThread() ? &threadEnv : nullptr;
}

const JniHost::Class* JniHost::findClass(JNIEnv* env, const char* classPath) {
    // Held from the lookup to the insertion, so threads asking for one class at once share a
    // single entry and a single global reference.
    std::lock_guard lock(mutex_);
    if (const auto it = classes_.find(std::string_view(classPath)); it != classes_.end()) {
        return &it->second;
    }
    jclass local = nullptr;
    if (loader_) {
        jstring name = env->NewStringUTF(dotted(classPath).c_str());
        if (name) {
            local = static_cast<jclass>(env->CallObjectMethod(loader_, loadClass_, name));
            env->DeleteLocalRef(name);
        }
    } else {
        local = env->FindClass(classPath);
    }
    // clearException stands first so that it runs even when local is null, as after a
    // ClassNotFoundException. A failure is not cached: the next lookup asks the VM again.
    if (clearException(env) || !local) {
        return nullptr;
    }
    // A local reference is good only on this thread, while the cached one is used from any thread.
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return &classes_.emplace(classPath, Class{classPath, global}).first->second;
}

const JniHost::Method* JniHost::findMethod(JNIEnv* env, const Class& cls, const char* name,
                                           const char* signature) {
    std::lock_guard lock(mutex_);
    auto key = std::make_tuple(cls.path, std::string(name), std::string(signature));
    if (const auto it = methods_.find(key); it != methods_.end()) {
        return &it->second;
    }
    // Keeping the address of cls is sound because it is an entry of classes_, which stays in place
    // until the host is destroyed.
    Method m{&cls, nullptr, name, signature, {}, 'V'};
    if (!parseSignature(m.signature, m.params, m.result)) {
        log::warn("JNI host: malformed signature %s", signature);
        return nullptr;
    }
    // A missing method leaves NoSuchMethodError pending: cleared here, the
    // caller reports the method as missing.
    m.id = env->GetStaticMethodID(cls.global, name, signature);
    if (clearException(env) || !m.id) {
        return nullptr;
    }
    // Stored only once both the signature and the id are good, so a cached method can be called
    // without checking its id again.
    return &methods_.emplace(std::move(key), std::move(m)).first->second;
}

} // namespace eng::jni
