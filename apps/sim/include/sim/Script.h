// Runner scripts: one command a line, parsed and checked as a whole before
// anything runs, so a bad line never leaves a half-played run behind.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <optional>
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

class ScriptSource;

struct Script {
    std::string file;
    // The commands of a script parsed from text (ScriptParser::parse).
    std::vector<Command> commands;
    // A script read by ScriptParser::parseFile holds none of its commands:
    // it is played from its file, which stays open here, read again line by
    // line, so its memory does not grow with its length.
    std::shared_ptr<ScriptSource> source;

    // Every command in order: those above, or each line of the source as it
    // is read again. A source that no longer reads as it was checked (the
    // file changed meanwhile) throws std::runtime_error at that line.
    void forEach(const std::function<void(const Command&)>& visit) const;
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

// A script is checked whole before anything runs, so its size is bounded. A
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
    // Reads path ("-" is standard input) and checks every line, holding
    // none of them: the script is played from the file (standard input is
    // kept in an unnamed temporary file first). check, when given, sees each
    // command as it is read and may throw ScriptError to refuse the script;
    // a bad line anywhere is reported before what check refused. A file that
    // cannot be read is a ScriptError at line 0.
    Script parseFile(const std::string& path, const std::function<void(const Command&)>& check = {}) const;

  private:
    friend class ScriptSource;
    // The command of one line (raw, without its newline), or nullopt for a
    // line without one; throws ScriptError for a bad line.
    std::optional<Command> parseLine(std::string_view raw, const std::string& file, int lineNo) const;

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
