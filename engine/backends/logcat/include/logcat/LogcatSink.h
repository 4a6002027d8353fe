// The engine's log channels through Android's log, which `adb logcat`
// shows: a debug line under its own tag at debug priority, an engine
// warning under the tag "engine" at warning priority. An app has no
// standard error to read, so without this sink every native line is lost.
//
// Android's log keeps at most about 4 KB of one entry; a longer line is
// written as several entries, each a whole piece of the line, so nothing of
// it is cut off. The sink holds no state: any thread may write through it,
// and it may be used before a runtime installs it or after it has gone
// (the entry points' own messages).
#pragma once

#include "engine/Log.h"

#include <cstddef>
#include <string_view>

namespace eng::logcat {

class LogcatSink final : public log::Sink {
  public:
    // The tag of engine warnings.
    static constexpr const char* kWarnTag = "engine";
    // The longest piece of a line written as one entry, in bytes.
    static constexpr std::size_t kMaxEntry = 4000;

    void debug(std::string_view tag, std::string_view line) override;
    void warn(std::string_view line) override;
    // At error priority, under kWarnTag: what stops the app.
    void error(std::string_view line);
};

} // namespace eng::logcat
