#include "logcat/LogcatSink.h"

#include <android/log.h>
#include <string>

namespace eng::logcat {
namespace {

// Where a piece of at most max bytes of text ends without splitting a UTF-8
// sequence: before the last lead byte when the cut falls inside one.
std::size_t pieceEnd(std::string_view text, std::size_t max) {
    if (text.size() <= max) {
        return text.size();
    }
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return end > 0 ? end : max; // no lead byte in reach: not UTF-8, cut anyway
}

void write(int priority, std::string_view tag, std::string_view line) {
    const std::string tagText(tag);
    // An empty line is still an entry: it was written.
    do {
        const std::size_t end = pieceEnd(line, LogcatSink::kMaxEntry);
        const std::string piece(line.substr(0, end));
        __android_log_write(priority, tagText.c_str(), piece.c_str());
        line.remove_prefix(end);
    } while (!line.empty());
}

} // namespace

void LogcatSink::debug(std::string_view tag, std::string_view line) {
    write(ANDROID_LOG_DEBUG, tag, line);
}

void LogcatSink::warn(std::string_view line) {
    write(ANDROID_LOG_WARN, kWarnTag, line);
}

void LogcatSink::error(std::string_view line) {
    write(ANDROID_LOG_ERROR, kWarnTag, line);
}

} // namespace eng::logcat
