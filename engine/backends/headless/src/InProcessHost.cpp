/*
 * Answers the engine's host calls from one method table: FindClass hands out the table's address
 * as the class reference, GetStaticMethodID finds ids in it, and the call methods have it record
 * the call before they trace it. mutex_ guards only the set answers, the names marked missing and
 * the reference counts; the table is used outside that lock.
 */
#include "headless/InProcessHost.h"

#include "engine/Log.h"
#include "engine/Trace.h"

#include <thread>

namespace eng::headless {

InProcessHost::InProcessHost(host::HostClass cls) : table_(cls, kRecentCalls) {}

// Answers are looked up at the time of the call, so a new value also reaches method ids handed out
// earlier; a second value for the same pair replaces the first.
void InProcessHost::setAnswer(const std::string& name, const std::string& signature, float value) {
    std::lock_guard lock(mutex_);
    answers_.insert_or_assign({name, signature}, value);
}

// Only lookups consult this set: an id obtained before the name was marked still works in calls.
void InProcessHost::setMissing(const std::string& name) {
    std::lock_guard lock(mutex_);
    missing_.insert(name);
}

std::vector<InProcessHost::Call> InProcessHost::calls() const {
    std::vector<Call> out;
    for (const host::MethodTable::Call& c : table_.recent()) {
        out.push_back({table_.classPath(), c.method->name, c.method->signature, c.args});
    }
    return out;
}

// An empty signature matches nothing: the answer is 0 and the table is not asked.
std::uint64_t InProcessHost::callCount(const std::string& name, const std::string& signature) const {
    return signature.empty() ? 0 : table_.count(name, signature);
}

std::uint64_t InProcessHost::totalCalls() const {
    return table_.total();
}

int InProcessHost::localRefsDeleted() const {
    std::lock_guard lock(mutex_);
    return deleted_;
}

int InProcessHost::localRefsOutstanding() const {
    std::lock_guard lock(mutex_);
    return outstanding_;
}

bool InProcessHost::deliverNativeOnThread(const std::string& name) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // WebAssembly without threads has no second thread to call from; the
    // caller waits for the callback in any case, so it runs on the caller's
    // thread between frames, which the game sees the same way.
    return host::callNative(name);
#else
    bool found = false;
    std::thread hostThread([&] { found = host::callNative(name); });
    // The join comes before found is read and before the captured references go out of scope.
    hostThread.join();
    return found;
#endif
}

// The class reference is the table itself: there is one class.
host::ClassRef InProcessHost::FindClass(const char* classPath) {
    if (!table_.isClass(classPath)) {
        return nullptr;
    }
    // Only a successful lookup counts as a reference: two finds and one delete leave one
    // outstanding, and a null result needs no delete.
    std::lock_guard lock(mutex_);
    ++outstanding_;
    return &table_;
}

host::MethodId InProcessHost::GetStaticMethodID(host::ClassRef cls, const char* name, const char* signature) {
    if (cls != &table_ || !name || !signature) {
        return nullptr;
    }
    {
        std::lock_guard lock(mutex_);
        if (missing_.contains(name)) {
            return nullptr;
        }
    }
    return table_.find(name, signature);
}

void InProcessHost::CallStaticVoidMethod(host::ClassRef, host::MethodId method,
                                         std::span<const host::Value> args) {
    const host::MethodRow* m = table_.record(method, args);
    if (!m) {
        log::warn("in-process host: void call with a method id it never issued ignored");
        return;
    }
    trace::emit("host", std::string(m->name) + " " + m->signature);
}

float InProcessHost::CallStaticFloatMethod(host::ClassRef, host::MethodId method,
                                           std::span<const host::Value> args) {
    const host::MethodRow* m = table_.record(method, args);
    if (!m) {
        log::warn("in-process host: float call with a method id it never issued ignored");
        return 0.0f;
    }
    float answer = 0.0f;
    {
        // The lock ends before the trace is written, so code run by the trace may call setAnswer
        // or setMissing without deadlocking on mutex_.
        std::lock_guard lock(mutex_);
        if (const auto it = answers_.find({m->name, m->signature}); it != answers_.end()) {
            answer = it->second;
        }
    }
    trace::emit("host", std::string(m->name) + " " + m->signature);
    return answer;
}

void InProcessHost::DeleteLocalRef(host::ClassRef ref) {
    if (!ref) {
        return;
    }
    std::lock_guard lock(mutex_);
    ++deleted_;
    --outstanding_;
}

} // namespace eng::headless
