// Log and trace sinks that keep what they receive, for tests of the engine's
// services. Installed for the lifetime of the object.
#pragma once

#include "engine/Log.h"
#include "engine/Trace.h"

#include <mutex>
#include <string>
#include <vector>

namespace test {

class CapturedLog final : public eng::log::Sink {
  public:
    CapturedLog() { eng::log::setSink(this); }
    ~CapturedLog() override { eng::log::setSink(nullptr); }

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
    CapturedTrace() {
        eng::trace::setSink([this](std::string_view kind, std::string_view detail) {
            std::lock_guard lock(mutex_);
            lines_.push_back(detail.empty() ? std::string(kind)
                                            : std::string(kind) + " " + std::string(detail));
        });
    }
    ~CapturedTrace() { eng::trace::setSink(nullptr); }
    CapturedTrace(const CapturedTrace&) = delete;
    CapturedTrace& operator=(const CapturedTrace&) = delete;

    std::vector<std::string> lines() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

} // namespace test
