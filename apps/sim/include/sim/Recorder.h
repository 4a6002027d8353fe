// Writes what reached the game as a runner script: touches, moves and
// releases at the design points the game got, the back key, leaving and
// coming back, watched rewarded videos, and between them "frames N" for the
// frames the game ran, so that glimmerfall-sim replays it frame by frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <engine/Geometry.h>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace sim {

// The shortest decimal (no exponent) that the runner's script parser reads
// back as exactly v.
std::string exactDecimal(float v);

class ScriptRecorder {
  public:
    // Creates path (a missing folder is made) and writes header, a comment
    // of one or more lines, first. Frames are counted from the director's
    // frame count now. Throws std::runtime_error when it cannot.
    ScriptRecorder(const std::filesystem::path& path, std::string_view header);
    ~ScriptRecorder();
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    // Each is one script line, after the frames run since the last one.
    void down(eng::Vec2 designPoint);
    void move(eng::Vec2 designPoint);
    void up(eng::Vec2 designPoint);
    void back();
    void reward();
    void background();
    void foreground();

    // The frames run since the last event; then the file is closed. False
    // when anything could not be written (the reason is in error()).
    bool finish();
    const std::string& error() const { return error_; }
    const std::filesystem::path& path() const { return path_; }

  private:
    void line(const std::string& text);
    void gap();

    std::filesystem::path path_;
    std::FILE* out_ = nullptr;
    std::uint64_t lastFrame_ = 0;
    std::string error_;
    std::mutex mutex_;
};

} // namespace sim
