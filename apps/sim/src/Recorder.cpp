/*
 * Writes the input of a session as script lines in the form ScriptParser reads. The command
 * methods format their text and hand it to line(), which first writes the frames passed since the
 * previous entry as a "frames N" line. finish() must be called to learn whether the writing
 * worked, and commands after it are dropped.
 */
#include "sim/Recorder.h"

#include "sim/Script.h"

#include <cerrno>
#include <cstring>
#include <engine/Director.h>
#include <stdexcept>

namespace sim {

// Tries more and more decimals until parseDecimal reads the same float back: 0.1f fails as "0" and
// succeeds as "0.1". Notation stays fixed because parseDecimal takes no exponent.
std::string exactDecimal(float v) {
    char text[128];
    // A float needs at most nine significant digits; fixed notation may need
    // more decimals than that for small values, never more than these.
    for (int decimals = 0; decimals <= 60; ++decimals) {
        std::snprintf(text, sizeof text, "%.*f", decimals, static_cast<double>(v));
        double back = 0;
        if (parseDecimal(text, back) && static_cast<float>(back) == v) {
            return text;
        }
    }
    return text;
}

ScriptRecorder::ScriptRecorder(const std::filesystem::path& path, std::string_view header) : path_(path) {
    std::error_code ec;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    out_ = std::fopen(path.c_str(), "w");
    if (!out_) {
        throw std::runtime_error("cannot write the recording " + path.string() + ": " + std::strerror(errno));
    }
    std::fwrite(header.data(), 1, header.size(), out_);
    // Counting starts here, so frames run before the recording leave no "frames" line.
    lastFrame_ = eng::director().frameCount();
}

ScriptRecorder::~ScriptRecorder() {
    if (out_) {
        std::fclose(out_);
    }
}

// The caller holds mutex_ and has checked out_. Commands at frames 10 and 25 get "frames 15"
// between them; two in the same frame get nothing.
void ScriptRecorder::gap() {
    const std::uint64_t now = eng::director().frameCount();
    if (now > lastFrame_) {
        std::fprintf(out_, "frames %llu\n", static_cast<unsigned long long>(now - lastFrame_));
    }
    lastFrame_ = now;
}

void ScriptRecorder::line(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (!out_) {
        return;
    }
    gap();
    std::fprintf(out_, "%s\n", text.c_str());
}

namespace {
std::string at(eng::Vec2 p) {
    return " " + exactDecimal(p.x) + " " + exactDecimal(p.y);
}
} // namespace

void ScriptRecorder::down(eng::Vec2 p) {
    line("down" + at(p));
}
void ScriptRecorder::move(eng::Vec2 p) {
    line("move" + at(p));
}
void ScriptRecorder::up(eng::Vec2 p) {
    line("up" + at(p));
}
void ScriptRecorder::back() {
    line("back");
}
void ScriptRecorder::reward() {
    line("reward");
}
void ScriptRecorder::background() {
    line("background");
}
void ScriptRecorder::foreground() {
    line("foreground");
}

// Writes the trailing frames, then closes. A later call repeats the first outcome from error_.
bool ScriptRecorder::finish() {
    std::lock_guard lock(mutex_);
    if (!out_) {
        return error_.empty();
    }
    gap();
    // Read before fclose, which ends the stream; fclose can fail too, as it writes out what is
    // still buffered.
    const bool failed = std::ferror(out_) != 0;
    const int closed = std::fclose(out_);
    out_ = nullptr;
    if (failed || closed != 0) {
        error_ = "cannot write the recording " + path_.string() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace sim
