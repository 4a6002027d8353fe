/*
 * Writes timed event lines to one stream, each built first and then written whole under a mutex.
 * The engine reaches the writer through the callable from sink() and through TraceLogSink, whose
 * warnings go to a RepeatThrottle instead. Write errors are not thrown but remembered, so a caller
 * has to ask flush() or failed().
 */
#include "sim/TraceWriter.h"

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstring>
#include <engine/Trace.h>

namespace sim {

std::string formatTime(std::uint64_t frame) {
    // From the frame count rather than a running sum, so hours of frames
    // still print the exact time of the frame.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3f", static_cast<double>(frame) * kFrameSeconds);
    return buf;
}

// Frame 0 with kind "log" and detail "x" gives "0.000 log x"; an empty detail leaves no trailing
// space.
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
        fail();
    }
}

bool TraceWriter::flush() {
    std::lock_guard lock(mutex_);
    // ferror also catches a failure left by an earlier write.
    if (std::fflush(out_) != 0 || std::ferror(out_)) {
        fail();
    }
    return !error_;
}

// Called with mutex_ held. Only the first failure's errno is kept, as later ones may just follow
// from it.
void TraceWriter::fail() {
    if (!error_) {
        errno_ = errno;
    }
    error_ = true;
}

std::string TraceWriter::errorText() const {
    std::lock_guard lock(mutex_);
    return errno_ != 0 ? std::strerror(errno_) : "write error";
}

std::string TraceWriter::failureMessage() const {
    // errorText takes the lock itself, so none is held here.
    return "cannot write " + name_ + ": " + errorText();
}

bool TraceWriter::failed() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void TraceLogSink::debug(std::string_view, std::string_view line) {
    trace_.write("log", line);
}

void RepeatThrottle::print(std::string_view note, std::string_view text) {
    std::fprintf(out_, "%s%.*s%.*s\n", prefix_.c_str(), static_cast<int>(note.size()), note.data(),
                 static_cast<int>(text.size()), text.data());
}

void RepeatThrottle::line(std::string_view text) {
    std::lock_guard lock(mutex_);
    const auto it = counts_.find(text);
    if (it == counts_.end()) {
        // When the table is full, a new text is printed every time and never counted.
        if (counts_.size() < kMaxCounted) {
            counts_.emplace(std::string(text), 1);
        }
        print("", text);
        return;
    }
    const std::uint64_t n = ++it->second;
    std::uint64_t power = 10;
    // Finds the first power of ten not below n: 10 and 100 print, while 11 moves on to 100 and
    // stays quiet. The second test prevents overflow.
    while (power < n && power <= UINT64_MAX / 10) {
        power *= 10;
    }
    if (n == power) {
        print("repeated " + std::to_string(n) + " times so far: ", text);
    }
}

void RepeatThrottle::summary() {
    std::lock_guard lock(mutex_);
    for (const auto& [text, n] : counts_) {
        if (n > 1) {
            print("repeated " + std::to_string(n) + " times in all: ", text);
        }
    }
    counts_.clear();
}

void TraceLogSink::warn(std::string_view line) {
    warnings_.line(line);
}

eng::trace::Sink TraceWriter::sink() {
    // The callable holds this, so the writer must outlive it.
    return [this](std::string_view kind, std::string_view detail) { write(kind, detail); };
}

} // namespace sim
