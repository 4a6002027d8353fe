// Logging. The game's debug lines go through log::debug with a tag; the
// engine's own diagnostics go through log::warn, a separate channel.
#pragma once

#include <string_view>

namespace eng::log {

class Sink {
  public:
    virtual ~Sink() = default;
    virtual void debug(std::string_view tag, std::string_view line) = 0;
    virtual void warn(std::string_view line) = 0;
};

// The runtime installs the sink (RuntimeDef::log); without one, and outside
// any runtime, lines go to standard error. A sink must be thread-safe.

// printf-style formatting.
void debug(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void warn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace eng::log
