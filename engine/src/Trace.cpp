/*
 * Keeps one trace sink and hands events to it. The mutex guards only the pointer copy, so a sink
 * may itself emit or install, and one replaced mid-call lives until that call returns.
 */
#include "engine/Trace.h"

#include "EngineState.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace eng {

void TraceChannel::install(trace::Sink next) {
    std::shared_ptr<const trace::Sink> shared;
    if (next) {
        shared = std::make_shared<const trace::Sink>(std::move(next));
    }
    std::lock_guard lock(mutex);
    hasSink.store(shared != nullptr, std::memory_order_release);
    sink = std::move(shared);
}

namespace trace {

void emit(std::string_view kind, std::string_view detail) {
    TraceChannel& channel = state().trace;
    // With no sink installed, an event costs one atomic load and no lock.
    if (!channel.hasSink.load(std::memory_order_acquire)) {
        return;
    }
    std::shared_ptr<const Sink> sink;
    {
        std::lock_guard lock(channel.mutex);
        sink = channel.sink;
    }
    if (sink) {
        (*sink)(kind, detail);
    }
}

} // namespace trace

} // namespace eng
