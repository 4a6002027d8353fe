// The runner's script parser: a script is refused with a short message that
// names its line, or every command it yields is one the runner can play.
#include "check.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sim/Script.h>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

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

// What a parse gives: the commands' lines, ops and frames, or the error.
std::string outcome(const sim::Script& script) {
    std::string out;
    script.forEach([&](const sim::Command& cmd) {
        out += std::to_string(cmd.line) + " " + std::to_string(static_cast<int>(cmd.op)) + " " +
               std::to_string(cmd.frames) + " " + std::to_string(cmd.args.size()) + " " + cmd.path + "\n";
    });
    return out;
}

// What the text gives parsed whole under the name file, or its error.
std::string fromText(const sim::ScriptParser& parser, std::string_view text, const std::string& file) {
    try {
        return outcome(parser.parse(text, file));
    } catch (const sim::ScriptError& e) {
        return e.what();
    }
}

// The same text read from a file: checked, then played line by line from
// there, it must give what the text gives.
void checkFromFile(const sim::ScriptParser& parser, std::string_view text) {
    const int fd = ::memfd_create("fuzz.txt", 0);
    FUZZ_CHECK(fd >= 0);
    FUZZ_CHECK(::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()));
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    std::string got;
    try {
        got = outcome(parser.parseFile(path));
    } catch (const sim::ScriptError& e) {
        got = e.what();
    }
    FUZZ_CHECK(got == fromText(parser, text, path));
    ::close(fd);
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
    checkFromFile(parser, text);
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
