#include "sim/TraceWriter.h"

#include <cinttypes>
#include <engine/Trace.h>

namespace sim {

std::string formatTime(std::uint64_t frame) {
    // From the frame count rather than a running sum, so hours of frames
    // still print the exact time of the frame.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(frame) * kFrameSeconds);
    return buf;
}

std::string formatLine(std::uint64_t frame, std::string_view kind, std::string_view detail) {
    std::string line = formatTime(frame);
    line += ' ';
    line += kind;
    if (!detail.empty()) {
        line += ' ';
        line += detail;
    }
    return line;
}

void TraceWriter::write(std::string_view kind, std::string_view detail) {
    std::string line = formatLine(frame(), kind, detail);
    line += '\n';
    std::lock_guard lock(mutex_);
    if (std::fwrite(line.data(), 1, line.size(), out_) != line.size()) {
        error_ = true;
    }
}

bool TraceWriter::flush() {
    std::lock_guard lock(mutex_);
    if (std::fflush(out_) != 0 || std::ferror(out_)) {
        error_ = true;
    }
    return !error_;
}

bool TraceWriter::failed() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void TraceLogSink::debug(std::string_view, std::string_view line) {
    trace_.write("log", line);
}

void TraceLogSink::warn(std::string_view line) {
    std::lock_guard lock(warnMutex_);
    std::fprintf(stderr, "warning: %.*s\n", static_cast<int>(line.size()), line.data());
}

TraceInstallation::TraceInstallation(TraceWriter& trace) : logSink_(trace) {
    eng::trace::setSink(
        [&trace](std::string_view kind, std::string_view detail) { trace.write(kind, detail); });
    eng::log::setSink(&logSink_);
}

TraceInstallation::~TraceInstallation() {
    eng::log::setSink(nullptr);
    eng::trace::setSink(nullptr);
}

} // namespace sim
