#include "engine/Log.h"

#include "EngineState.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace eng::log {
namespace {

// The default sink builds each line whole and writes it with one stdio call:
// stdio locks the stream per call, so lines from different threads never
// interleave.
class StderrSink final : public Sink {
  public:
    void debug(std::string_view tag, std::string_view line) override {
        write("D/" + std::string(tag) + ": " + std::string(line) + "\n");
    }
    void warn(std::string_view line) override { write("W/engine: " + std::string(line) + "\n"); }

  private:
    static void write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stderr); }
};

StderrSink& defaultSink() {
    static StderrSink sink;
    return sink;
}

// Outside any runtime too (a library's load hook, a program's start-up
// before its runtime): there the lines go to standard error.
Sink& current() {
    EngineState* running = detail::current.load(std::memory_order_acquire);
    Sink* s = running ? running->logSink.load(std::memory_order_acquire) : nullptr;
    return s ? *s : defaultSink();
}

std::string format(const char* fmt, std::va_list args) {
    char buffer[512];
    std::va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(buffer, sizeof buffer, fmt, args);
    std::string out;
    if (n < 0) {
        out = fmt; // an encoding error: keep the raw format rather than lose the line
    } else if (static_cast<std::size_t>(n) < sizeof buffer) {
        out.assign(buffer, static_cast<std::size_t>(n));
    } else {
        out.resize(static_cast<std::size_t>(n));
        std::vsnprintf(out.data(), out.size() + 1, fmt, again);
    }
    va_end(again);
    return out;
}

} // namespace

void debug(const char* tag, const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    const std::string line = format(fmt, args);
    va_end(args);
    current().debug(tag ? tag : "", line);
}

void warn(const char* fmt, ...) {
    std::va_list args;
    va_start(args, fmt);
    const std::string line = format(fmt, args);
    va_end(args);
    current().warn(line);
}

} // namespace eng::log
