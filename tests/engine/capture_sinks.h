// Log and trace sinks that keep what they receive, and a runtime that has
// them installed, for tests of the engine's services.
#pragma once

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/Trace.h"

#include <mutex>
#include <string>
#include <vector>

namespace enginetest {

class CapturedLog final : public eng::log::Sink {
  public:
    void debug(std::string_view tag, std::string_view line) override {
        std::lock_guard lock(mutex_);
        debugs_.push_back(std::string(tag) + ": " + std::string(line));
    }
    void warn(std::string_view line) override {
        std::lock_guard lock(mutex_);
        warnings_.emplace_back(line);
    }
    std::vector<std::string> debugs() const {
        std::lock_guard lock(mutex_);
        return debugs_;
    }
    std::vector<std::string> warnings() const {
        std::lock_guard lock(mutex_);
        return warnings_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> debugs_;
    std::vector<std::string> warnings_;
};

// Lines as "KIND DETAIL" (or "KIND" when the detail is empty).
class CapturedTrace {
  public:
    CapturedTrace() = default;
    CapturedTrace(const CapturedTrace&) = delete;
    CapturedTrace& operator=(const CapturedTrace&) = delete;

    // The sink for eng::RuntimeDef::trace; the object outlives the runtime.
    eng::trace::Sink sink() {
        return [this](std::string_view kind, std::string_view detail) {
            std::lock_guard lock(mutex_);
            lines_.push_back(detail.empty() ? std::string(kind)
                                            : std::string(kind) + " " + std::string(detail));
        };
    }

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

// A runtime from def with the log and the trace captured.
class Captured {
  public:
    explicit Captured(eng::RuntimeDef def = {}) : runtime_(withSinks(std::move(def))) {}

    CapturedLog log;
    CapturedTrace trace;

  private:
    eng::RuntimeDef withSinks(eng::RuntimeDef def) {
        def.log = &log;
        def.trace = trace.sink();
        return def;
    }
    eng::Runtime runtime_;
};

} // namespace enginetest
