// A host that lives in the process, for the headless runner and the tests.
//
// It stands in for the platform host behind the JNI-shaped interface: it
// offers the host class and the methods of the program's table
// (host::HostClass), a method is found unless its name has been marked
// missing, and float methods answer what they were given. Calls are counted
// per method, and the most recent ones are kept in order (a bounded window,
// so that hours of play keep memory flat). One environment serves every
// thread. Thread-safe.
#pragma once

#include "engine/Host.h"
#include "engine/HostMethods.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace eng::headless {

class InProcessHost final : public host::HostVM, public host::HostEnv {
  public:
    struct Call {
        std::string classPath;
        std::string name;
        std::string signature;
        std::vector<host::Value> args;
    };

    // How many of the most recent calls calls() returns.
    static constexpr std::size_t kRecentCalls = 1024;

    // Offers the class and the methods of cls, the program's table (which
    // outlives the host). Installed through eng::RuntimeDef::host; outlives
    // the runtime.
    explicit InProcessHost(host::HostClass cls);
    InProcessHost(const InProcessHost&) = delete;
    InProcessHost& operator=(const InProcessHost&) = delete;

    // What the float method NAME SIGNATURE answers (unset: 0).
    void setAnswer(const std::string& name, const std::string& signature, float value);
    // Looking up a method of this name (any signature) fails.
    void setMissing(const std::string& name);

    // The most recent calls, oldest first: at most kRecentCalls.
    std::vector<Call> calls() const;
    // Calls of the method NAME SIGNATURE since the host was made.
    std::uint64_t callCount(const std::string& name, const std::string& signature) const;
    // Every call since the host was made.
    std::uint64_t totalCalls() const;
    int localRefsDeleted() const;
    // Class references handed out by FindClass and not deleted yet.
    int localRefsOutstanding() const;

    // Calls host::callNative(name) on a thread of its own, as the platform
    // host does, and waits for it; false when no native of that name exists.
    // (A WebAssembly build without threads calls it on the caller's thread.)
    bool deliverNativeOnThread(const std::string& name);

    // HostVM
    host::HostEnv* AttachCurrentThread() override { return this; }

    // HostEnv
    host::ClassRef FindClass(const char* classPath) override;
    host::MethodId GetStaticMethodID(host::ClassRef cls, const char* name, const char* signature) override;
    void CallStaticVoidMethod(host::ClassRef cls, host::MethodId method,
                              std::span<const host::Value> args) override;
    float CallStaticFloatMethod(host::ClassRef cls, host::MethodId method,
                                std::span<const host::Value> args) override;
    void DeleteLocalRef(host::ClassRef ref) override;

  private:
    mutable std::mutex mutex_;
    host::MethodTable table_;
    std::map<std::pair<std::string, std::string>, float> answers_;
    std::set<std::string> missing_;
    int deleted_ = 0;
    int outstanding_ = 0;
};

} // namespace eng::headless
