#include "engine/Trace.h"

#include "RuntimeState.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace eng::trace {
namespace {

// The sink is called outside the lock, through a shared copy, so that a slow
// sink never blocks setSink and a sink replaced during an emit stays alive
// until that emit returns.
std::mutex sinkMutex;
std::shared_ptr<const Sink> installed;
std::atomic<bool> hasSink{false};

} // namespace

void setSink(Sink sink) {
    std::shared_ptr<const Sink> next;
    if (sink) {
        next = std::make_shared<const Sink>(std::move(sink));
    }
    std::lock_guard lock(sinkMutex);
    hasSink.store(next != nullptr, std::memory_order_release);
    installed = std::move(next);
}

void emit(std::string_view kind, std::string_view detail) {
    if (!hasSink.load(std::memory_order_acquire)) {
        return;
    }
    std::shared_ptr<const Sink> sink;
    {
        std::lock_guard lock(sinkMutex);
        sink = installed;
    }
    if (sink) {
        (*sink)(kind, detail);
    }
}

} // namespace eng::trace
