// The log of a web page: the browser's console. Warnings (the engine's own
// diagnostics) always, as console.warn lines starting "glimmerfall: "; a
// warning that repeats (a host method looked up every frame and missing)
// is written whole the first time, then only at its 10th, 100th, 1000th ...
// time with its count, so that it cannot flood the console. The game's
// debug lines, some of which come every frame, only when asked for, as
// console.debug lines "TAG: LINE".
#pragma once

#include "engine/Log.h"

#include <cstdint>
#include <map>
#include <string>

namespace eng::web {

class ConsoleLog final : public log::Sink {
  public:
    explicit ConsoleLog(bool debugLines) : debug_(debugLines) {}
    void debug(std::string_view tag, std::string_view line) override;
    void warn(std::string_view line) override;

  private:
    // Lines beyond this many distinct ones are written every time.
    static constexpr std::size_t kMaxCounted = 256;
    bool debug_;
    std::map<std::string, std::uint64_t, std::less<>> counts_;
};

} // namespace eng::web
