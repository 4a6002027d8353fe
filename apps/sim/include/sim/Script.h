// Runner scripts: one command a line, parsed and checked as a whole before
// anything runs, so a bad line never leaves a half-played run behind.
#pragma once

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

enum class Op {
    Wait,       // seconds -> frames (already converted)
    Frames,     // frames
    Down,       // x y
    Move,       // x y
    Up,         // x y
    Tap,        // x y
    Drag,       // x1 y1 x2 y2 n
    Glide,      // x1 y1 x2 y2 n
    Back,       //
    Reward,     //
    Background, //
    Foreground, //
    Dump,       // path
    Custom,     // a command added with ScriptParser::addCommand
};

// The kind of one argument; numbers are plain decimals ("12", "-3.5", ".5").
enum class Arg {
    Number,  // any decimal (coordinates)
    Seconds, // a decimal >= 0; stored as the frame count round(S * 60)
    Count,   // a whole number >= 0
    Path,    // the rest of the line, trimmed; must not be empty
};

struct Command {
    Op op = Op::Custom;
    std::string name;         // as written: "tap", "screenshot", ...
    std::vector<double> args; // the numbers, in order
    std::uint64_t frames = 0; // Wait, Frames, Drag, Glide: frames / moves
    std::string path;         // Dump and Path-taking custom commands
    std::string file;         // where it was written, for messages
    int line = 0;
};

struct Script {
    std::string file;
    std::vector<Command> commands;
};

// "FILE:LINE: message" for a line that cannot be run.
class ScriptError : public std::runtime_error {
  public:
    ScriptError(std::string file, int line, const std::string& message);
    const std::string& file() const { return file_; }
    int line() const { return line_; }

  private:
    std::string file_;
    int line_;
};

// Counts beyond this are refused as a bad line: no script needs them, and
// they would make a run that, for practical purposes, never ends.
inline constexpr std::uint64_t kMaxFramesPerCommand = 100'000'000;

// A script is read whole before anything runs, so its size is bounded. A
// day-long monkey session's reproduction has about 3.8 million lines (48 MB);
// a recording of an hour of constant dragging, about 0.4 million.
inline constexpr std::uint64_t kMaxScriptBytes = 64ull << 20;
inline constexpr std::uint64_t kMaxScriptLines = 4'000'000;

class ScriptParser {
  public:
    // Knows every built-in command.
    ScriptParser();

    // Adds a command of the caller's own (e.g. the desktop player's
    // "screenshot PATH"); it parses to Op::Custom with its name. Replaces a
    // custom command of the same name; built-in names are refused.
    void addCommand(std::string name, std::vector<Arg> args);

    // Throws ScriptError at the first bad line; a script of more than
    // kMaxScriptBytes or kMaxScriptLines is a ScriptError at line 0 (a
    // stream is read no further than that).
    Script parse(std::istream& in, std::string_view file) const;
    Script parse(std::string_view text, std::string_view file) const;
    // Reads path ("-" is standard input); a file that cannot be read is a
    // ScriptError at line 0.
    Script parseFile(const std::string& path) const;

  private:
    struct CommandForm {
        std::string name;
        Op op;
        std::vector<Arg> args;
    };
    std::vector<CommandForm> forms_;
};

// A strict decimal: optional sign, digits with at most one point, at least
// one digit; no exponent, no hex, no inf/nan.
bool parseDecimal(std::string_view text, double& out);

} // namespace sim
