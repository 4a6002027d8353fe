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

// Null restores the default sink (standard error). The sink must be
// thread-safe; it is not owned.
void setSink(Sink* sink);
// The sink lines go to now (the default one when none is installed), so a
// sink can be put in front of it and the old one installed again later.
Sink* sink();

// printf-style formatting.
void debug(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void warn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace eng::log
