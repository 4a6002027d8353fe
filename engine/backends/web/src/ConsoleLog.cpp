/*
 * Writes log lines to the browser console, with counts_ remembering how often each distinct
 * warning came so that repeats thin out.
 */
#include "web/ConsoleLog.h"

#include <emscripten.h>
#include <string>

namespace eng::web {
namespace {

// clang-format off
EM_JS(void, gf_console_line, (int warning, const char* text), {
    const line = UTF8ToString(text);
    if (warning) console.warn(line); else console.debug(line);
});
// clang-format on

} // namespace

void ConsoleLog::debug(std::string_view tag, std::string_view line) {
    if (debug_) {
        gf_console_line(0, (std::string(tag) + ": " + std::string(line)).c_str());
    }
}

void ConsoleLog::warn(std::string_view line) {
    std::string prefix = "glimmerfall: ";
    if (const auto it = counts_.find(line); it != counts_.end()) {
        const std::uint64_t n = ++it->second;
        // Finds the smallest power of ten not below n: 10 stays 10 and the line is written, 11
        // gives 100 and it is dropped. The division keeps power from overflowing.
        std::uint64_t power = 10;
        while (power < n && power <= UINT64_MAX / 10) {
            power *= 10;
        }
        if (n != power) {
            return;
        }
        prefix += "repeated " + std::to_string(n) + " times so far: ";
    } else if (counts_.size() < kMaxCounted) {
        counts_.emplace(std::string(line), 1);
    }
    gf_console_line(1, (prefix + std::string(line)).c_str());
}

} // namespace eng::web
