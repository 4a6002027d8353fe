/*
 * Answers the engine's host calls inside the process: lookups create map entries on demand and
 * hand out their addresses, and calls are checked against the issued ids, counted and kept in a
 * bounded window. A caller goes from FindClass to GetStaticMethodID to one of the two call
 * methods, which both pass through record(). That state is guarded by mutex_, while trace output
 * and native callbacks run with it released.
 */
#include "headless/InProcessHost.h"

#include "engine/Log.h"
#include "engine/Trace.h"

#include <thread>

namespace eng::headless {

void InProcessHost::setAnswer(const std::string& name, const std::string& signature, float value) {
    std::lock_guard lock(mutex_);
    answers_.insert_or_assign({name, signature}, value);
}

// Consulted only when a method id is looked up: ids issued before the name was marked keep
// working.
void InProcessHost::setMissing(const std::string& name) {
    std::lock_guard lock(mutex_);
    missing_.insert(name);
}

std::vector<InProcessHost::Call> InProcessHost::calls() const {
    std::lock_guard lock(mutex_);
    std::vector<Call> out;
    out.reserve(recent_.entries().size());
    for (const Recent& r : recent_.entries()) {
        out.push_back({r.method->classPath, r.method->name, r.method->signature, r.args});
    }
    return out;
}

// Sums the per-method counters instead of scanning the recent window, so calls that have dropped
// out of it still count. Two classes whose matching method was called 2 and 3 times give 5.
std::uint64_t InProcessHost::callCount(const std::string& name, const std::string& signature) const {
    std::lock_guard lock(mutex_);
    std::uint64_t n = 0;
    for (const auto& [key, method] : methods_) {
        if (method.name == name && method.signature == signature) {
            n += method.calls;
        }
    }
    return n;
}

std::uint64_t InProcessHost::totalCalls() const {
    std::lock_guard lock(mutex_);
    return recent_.total();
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
    // Written by the other thread and read only after join(), which orders the two. mutex_ is not
    // held here, so the native may call back into this host.
    bool found = false;
    std::thread hostThread([&] { found = host::callNative(name); });
    hostThread.join();
    return found;
#endif
}

host::ClassRef InProcessHost::FindClass(const char* classPath) {
    if (!classPath) {
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    const auto it = classes_.try_emplace(classPath, ClassEntry{classPath}).first;
    // Counted per lookup, not per class: asking twice for one path returns the same address but
    // takes two DeleteLocalRef calls to balance.
    ++outstanding_;
    return &it->second;
}

host::MethodId InProcessHost::GetStaticMethodID(host::ClassRef cls, const char* name, const char* signature) {
    if (!cls || !name || !signature) {
        return nullptr;
    }
    std::lock_guard lock(mutex_);
    if (missing_.contains(name)) {
        return nullptr;
    }
    const std::string& classPath = static_cast<const ClassEntry*>(cls)->path;
    // A repeated lookup finds the existing entry and returns the same id, with its call count
    // intact.
    auto [it, added] = methods_.try_emplace({classPath, name, signature}, Method{classPath, name, signature});
    issued_.insert(&it->second);
    return &it->second;
}

// Callers must hold mutex_. The pointer is only compared until it proves to be an issued id, so a
// foreign one is not dereferenced.
const InProcessHost::Method* InProcessHost::record(host::MethodId method, std::span<const host::Value> args) {
    auto* m = static_cast<Method*>(method);
    if (!issued_.contains(m)) {
        return nullptr;
    }
    ++m->calls;
    recent_.push({m, {args.begin(), args.end()}});
    return m;
}

void InProcessHost::CallStaticVoidMethod(host::ClassRef, host::MethodId method,
                                         std::span<const host::Value> args) {
    std::string detail;
    {
        std::lock_guard lock(mutex_);
        const Method* m = record(method, args);
        if (!m) {
            log::warn("in-process host: void call with a method id it never issued ignored");
            return;
        }
        detail = m->name + " " + m->signature;
    }
    trace::emit("host", detail);
}

float InProcessHost::CallStaticFloatMethod(host::ClassRef, host::MethodId method,
                                           std::span<const host::Value> args) {
    std::string detail;
    float answer = 0.0f;
    {
        std::lock_guard lock(mutex_);
        const Method* m = record(method, args);
        if (!m) {
            log::warn("in-process host: float call with a method id it never issued ignored");
            return 0.0f;
        }
        if (const auto it = answers_.find({m->name, m->signature}); it != answers_.end()) {
            answer = it->second;
        }
        detail = m->name + " " + m->signature;
    }
    trace::emit("host", detail);
    return answer;
}

void InProcessHost::DeleteLocalRef(host::ClassRef ref) {
    if (!ref) {
        return;
    }
    // Only the counters change; the class entry stays, so its address remains valid.
    std::lock_guard lock(mutex_);
    ++deleted_;
    --outstanding_;
}

} // namespace eng::headless
