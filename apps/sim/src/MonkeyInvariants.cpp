/*
 * Decides after each frame whether the game still keeps the rules of a session: input comes back
 * in time, the scene shows a known screen, nodes and memory stay within bounds, the store file
 * reads back and no unexpected warning came. Trace events and warnings are only noted as they
 * arrive, under atomics or a lock, and judged at the next frame. The answer is the text of the
 * first broken rule, or an empty string.
 */
#include "sim/MonkeyInvariants.h"

#include "sim/Monkey.h"

#include <algorithm>
#include <cmath>
#include <core/Screens.h>
#include <cstdio>
#include <engine/Director.h>
#include <engine/Settings.h>
#include <fstream>
#include <map>
#include <sstream>

namespace sim::monkey {
namespace {

// The node itself counts, so a scene without children gives 1.
std::size_t countNodes(const eng::Node& n) {
    std::size_t count = 1;
    for (const auto& c : n.children()) {
        count += countNodes(*c);
    }
    return count;
}

} // namespace

Invariants::Invariants(Bounds bounds)
    : bounds_(std::move(bounds)),
      offBound_(static_cast<std::uint64_t>(std::ceil(bounds_.longestLockout * 60.0)) + 2) {}

// Only takes notes, so it is cheap enough for every trace event. The store flag tells whether
// something was written after the last flush, which checkStore() needs in order to know if file
// and memory can be compared.
void Invariants::observe(std::string_view kind, std::string_view detail) {
    if (kind == "input" && detail == "on") {
        inputOnSeen_.store(true, std::memory_order_relaxed);
    } else if (kind == "store-flush") {
        flushes_.fetch_add(1, std::memory_order_relaxed);
        writesSinceFlush_.store(false, std::memory_order_relaxed);
    } else if (kind == "store") {
        writesSinceFlush_.store(true, std::memory_order_relaxed);
    }
}

void Invariants::warned(std::string_view line) {
    // "host method CLASS.NAME SIGNATURE not found: ..."
    const bool expected = line.rfind("host method ", 0) == 0 &&
                          std::any_of(bounds_.missingHostMethods.begin(), bounds_.missingHostMethods.end(),
                                      [&](const std::string& name) {
                                          // The dot and the blank around the name make it match
                                          // whole: "show" does not excuse a warning about ".showAd
                                          // ".
                                          return line.find("." + name + " ") != std::string_view::npos;
                                      });
    if (!expected) {
        std::lock_guard lock(warnMutex_);
        // The first unexpected warning stays and is never cleared, so it is reported at the next
        // check even if it came between two frames.
        if (faultWarning_.empty()) {
            faultWarning_ = "engine warning: " + std::string(line.substr(0, 300));
        }
    }
}

// All the checks run even after one has failed, so that the peaks and the list of screens stay up
// to date; only the first message is returned.
std::string Invariants::afterFrame() {
    auto& director = eng::director();
    std::string first;
    const auto violate = [&first](std::string message) {
        if (first.empty()) {
            first = std::move(message);
        }
    };

    const bool sawOn = inputOnSeen_.exchange(false, std::memory_order_relaxed);
    if (director.events().isEnabled()) {
        offFrames_ = 0;
    } else {
        // If input was on at some moment since the last check, the count starts afresh at 1.
        // Otherwise two separate lock-outs with a short "on" between them would be added up as
        // one.
        offFrames_ = sawOn ? 1 : offFrames_ + 1;
        if (offFrames_ > offBound_) {
            char text[160];
            std::snprintf(text, sizeof text,
                          "input off for %llu frames, longer than the longest lock-out (%.2f s) allows",
                          static_cast<unsigned long long>(offFrames_), bounds_.longestLockout);
            violate(text);
        }
    }

    const eng::Scene* scene = director.runningScene();
    // The first child of the scene is taken as its screen; a missing scene and one without
    // children are both reported as "empty".
    const eng::Node* screen = scene && !scene->children().empty() ? scene->children().front().get() : nullptr;
    const std::string name = screen ? screen->name() : std::string();
    if (!screen || !game::is_scene_screen(name)) {
        violate("the running scene is " + (screen ? "'" + name + "'" : std::string("empty")) +
                ", not one of the game's screens");
    } else if (std::find(screens_.begin(), screens_.end(), name) == screens_.end()) {
        screens_.push_back(name);
    }

    const std::size_t nodes = scene ? countNodes(*scene) : 0;
    largestNodes_ = std::max(largestNodes_, nodes);
    if (nodes > bounds_.maxNodes) {
        violate("the scene has " + std::to_string(nodes) + " nodes, more than the bound of " +
                std::to_string(bounds_.maxNodes));
    }

    const std::size_t memoryKb = residentMemoryKb();
    peakMemoryKb_ = std::max(peakMemoryKb_, memoryKb);
    if (memoryKb > bounds_.maxMemoryMb * 1024) {
        violate("resident memory " + std::to_string(memoryKb / 1024) + " MB, more than the bound of " +
                std::to_string(bounds_.maxMemoryMb) + " MB");
    }

    const std::uint64_t f = flushes_.load(std::memory_order_relaxed);
    // The file is read only when a flush came since the last check, and several flushes in one
    // frame cost one reading.
    if (f != checkedFlushes_) {
        checkedFlushes_ = f;
        violate(checkStore());
    }

    std::lock_guard lock(warnMutex_);
    if (!faultWarning_.empty()) {
        violate(faultWarning_);
    }
    return first;
}

// Reads the file back from the disk and returns what is wrong with it, or an empty string.
std::string Invariants::checkStore() const {
    const std::filesystem::path path = eng::settings().path();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "the store file " + path.string() + " cannot be read after a flush";
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::map<std::string, eng::SettingsStore::Value, std::less<>> values;
    std::string error;
    if (!eng::SettingsStore::parse(text.str(), values, error)) {
        return "the store file " + path.string() + " does not read back: " + error;
    }
    // After a later write the memory is rightly ahead of the file, so the contents are compared
    // only when none came since the flush. That the file parses is required in either case.
    if (!writesSinceFlush_.load(std::memory_order_relaxed) && values != eng::settings().snapshot()) {
        return "the store file " + path.string() + " does not hold what the store held at its flush";
    }
    return {};
}

} // namespace sim::monkey
