// The runner's script parser: a script is refused with a short message that
// names its line, or every command it yields is one the runner can play.
#include "check.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sim/Script.h>
#include <string_view>

namespace {

// How many numbers each built-in command carries.
std::size_t numbersOf(sim::Op op) {
    switch (op) {
    case sim::Op::Wait:
    case sim::Op::Frames:
        return 1;
    case sim::Op::Back:
    case sim::Op::Reward:
    case sim::Op::Background:
    case sim::Op::Foreground:
    case sim::Op::Dump:
        return 0;
    case sim::Op::Down:
    case sim::Op::Move:
    case sim::Op::Up:
    case sim::Op::Tap:
        return 2;
    case sim::Op::Drag:
    case sim::Op::Glide:
        return 5;
    case sim::Op::Custom:
        break;
    }
    return 0;
}

void checkScript(const sim::Script& script, std::size_t textSize) {
    int lastLine = 0;
    for (const sim::Command& cmd : script.commands) {
        FUZZ_CHECK(cmd.line > lastLine && static_cast<std::size_t>(cmd.line) <= textSize);
        lastLine = cmd.line;
        FUZZ_CHECK(!cmd.name.empty());
        FUZZ_CHECK(cmd.frames <= sim::kMaxFramesPerCommand);
        for (const double v : cmd.args) {
            FUZZ_CHECK(std::isfinite(v));
        }
        if (cmd.op == sim::Op::Custom) {
            FUZZ_CHECK(cmd.name == "screenshot" && !cmd.path.empty());
            continue;
        }
        FUZZ_CHECK(cmd.args.size() == numbersOf(cmd.op));
        if (cmd.op == sim::Op::Dump) {
            FUZZ_CHECK(!cmd.path.empty());
            FUZZ_CHECK(cmd.path.front() != ' ' && cmd.path.back() != ' ');
        }
        // The frame count is the last number: whole seconds * 60, or a count.
        if (cmd.op == sim::Op::Wait) {
            FUZZ_CHECK(cmd.args[0] >= 0 &&
                       cmd.frames == static_cast<std::uint64_t>(std::round(cmd.args[0] * 60)));
        } else if (cmd.op == sim::Op::Frames || cmd.op == sim::Op::Drag || cmd.op == sim::Op::Glide) {
            FUZZ_CHECK(static_cast<double>(cmd.frames) == cmd.args.back());
        } else {
            FUZZ_CHECK(cmd.frames == 0);
        }
    }
}

void parseWith(const sim::ScriptParser& parser, std::string_view text) {
    try {
        checkScript(parser.parse(text, "fuzz.txt"), text.size());
    } catch (const sim::ScriptError& e) {
        // "fuzz.txt:LINE: message", of sane length whatever the line held.
        FUZZ_CHECK(e.file() == "fuzz.txt" && e.line() >= 1);
        FUZZ_CHECK(std::strncmp(e.what(), "fuzz.txt:", 9) == 0);
        FUZZ_CHECK(std::strlen(e.what()) <= 400);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The runner's own parser, and the desktop player's with its one more
    // command that takes a path.
    static const sim::ScriptParser runner;
    static const sim::ScriptParser player = [] {
        sim::ScriptParser p;
        p.addCommand("screenshot", {sim::Arg::Path});
        return p;
    }();
    parseWith(runner, text);
    parseWith(player, text);
    return 0;
}
