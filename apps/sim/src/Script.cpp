/*
 * Turns script text into commands, one to a line, after a table of command forms that callers can
 * extend. Text and streams are parsed into a list of commands held in memory. A script file is
 * instead checked line by line and then kept open, and its commands are read from it again each
 * time it is played, so its length costs little memory. Both ways keep the same bounds on bytes
 * and lines and report a broken bound before a bad line. Errors carry the file and line.
 */
#include "sim/Script.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <engine/Decimal.h>
#include <engine/Excerpt.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace sim {
namespace {

// The desktop player adds this command to the same scripts (it writes the
// window's frame); a script meant for the player names it.
constexpr std::string_view kPlayerOnlyCommand = "screenshot";

std::string where(const std::string& file, int line) {
    return line > 0 ? file + ":" + std::to_string(line) : file;
}

// The newline is missing because lines are split before this is asked. '\r' counts as a blank, so
// scripts with Windows line ends read the same.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isSpace(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits off the first word; returns it and leaves the rest in s.
std::string_view nextWord(std::string_view& s) {
    // An s with only blanks gives an empty word, which parseLine() takes as a missing argument.
    // From "tap 10 20" the word is "tap", and " 10 20" stays in s.
    s = trim(s);
    std::size_t end = 0;
    while (end < s.size() && !isSpace(s[end])) {
        ++end;
    }
    std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    return word;
}

const char* argName(Arg a) {
    switch (a) {
    case Arg::Number:
        return "a number";
    case Arg::Seconds:
        return "seconds (a number >= 0)";
    case Arg::Count:
        return "a whole number >= 0";
    case Arg::Path:
        return "a path";
    }
    return "an argument";
}

std::string usage(const std::string& name, const std::vector<Arg>& args) {
    // Coordinates read as the points they are: "X Y", or "X1 Y1 X2 Y2" for a line.
    const auto numbers = std::count(args.begin(), args.end(), Arg::Number);
    static constexpr const char* kPoint[] = {" X", " Y"};
    static constexpr const char* kLine[] = {" X1", " Y1", " X2", " Y2"};
    std::size_t nth = 0;
    std::string u = name;
    for (Arg a : args) {
        switch (a) {
        case Arg::Number:
            // The tables have 2 and 4 entries and are used only for exactly that many numbers, so
            // nth stays inside them. "tap" reads as "tap X Y" and "drag" as "drag X1 Y1 X2 Y2 N";
            // with another count each number shows as X.
            u += numbers == 2 ? kPoint[nth] : numbers == 4 ? kLine[nth] : " X";
            ++nth;
            break;
        case Arg::Seconds:
            u += " S";
            break;
        case Arg::Count:
            u += " N";
            break;
        case Arg::Path:
            u += " PATH";
            break;
        }
    }
    return u;
}

} // namespace

ScriptError::ScriptError(std::string file, int line, const std::string& message)
    : std::runtime_error(where(file, line) + ": " + message), file_(std::move(file)), line_(line) {}

// Takes an optional sign, digits and at most one point. Exponents, hexadecimal, "inf" and "nan"
// are refused by the scan, since a letter ends it. When the scan refuses the text, out keeps its
// value.
bool parseDecimal(std::string_view t, double& out) {
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        ++i;
    }
    std::size_t digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(t[i]))) {
            ++digits;
        } else if (t[i] == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Catches the empty text, a lone sign and a lone point. It also makes sure that t has a first
    // character for the look at '+' below.
    if (digits == 0) {
        return false;
    }
    // The text is a plain decimal by now; it is read whatever the process's
    // locale (a host such as a Java VM may have set one with a decimal comma).
    const std::optional<double> v = eng::parseDouble(t.front() == '+' ? t.substr(1) : t);
    if (!v) {
        return false;
    }
    out = *v;
    // A long enough row of digits can lie beyond the range of a double, and an infinite result is
    // not a number for a script.
    return std::isfinite(out);
}

// The table is the whole grammar: parseLine() looks names up in it, and the arguments and the
// usage text in errors follow from it. A point is two numbers; a line is two points and a count of
// frames.
ScriptParser::ScriptParser() {
    using enum Arg;
    const std::vector<Arg> point{Number, Number};
    const std::vector<Arg> line{Number, Number, Number, Number, Count};
    forms_ = {
        {"wait", Op::Wait, {Seconds}},
        {"frames", Op::Frames, {Count}},
        {"down", Op::Down, point},
        {"move", Op::Move, point},
        {"up", Op::Up, point},
        {"tap", Op::Tap, point},
        {"drag", Op::Drag, line},
        {"glide", Op::Glide, line},
        {"back", Op::Back, {}},
        {"reward", Op::Reward, {}},
        {"background", Op::Background, {}},
        {"foreground", Op::Foreground, {}},
        {"dump", Op::Dump, {Path}},
    };
}

void ScriptParser::addCommand(std::string name, std::vector<Arg> args) {
    auto it =
        std::find_if(forms_.begin(), forms_.end(), [&](const CommandForm& s) { return s.name == name; });
    if (it != forms_.end()) {
        // A command added earlier may be added again, and its new arguments replace the old ones.
        // The built-in ones are fixed, since their op tells what they do.
        if (it->op != Op::Custom) {
            throw std::invalid_argument("cannot redefine the built-in command " + name);
        }
        it->args = std::move(args);
        return;
    }
    // A path swallows the rest of the line, so it can only come last.
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == Arg::Path) {
            throw std::invalid_argument("a PATH argument must be the last one of " + name);
        }
    }
    forms_.push_back({std::move(name), Op::Custom, std::move(args)});
}

namespace {

std::string tooLarge() {
    // The shift by 20 turns bytes into whole MiB.
    return "the script is larger than " + std::to_string(kMaxScriptBytes) + " bytes (" +
           std::to_string(kMaxScriptBytes >> 20) + " MiB), more than a script may have";
}

std::string tooManyLines(std::uint64_t lines) {
    return "the script has " + std::to_string(lines) + " lines, more than the " +
           std::to_string(kMaxScriptLines) + " a script may have";
}

// The lines of text as std::getline gives them: a last line without its
// newline counts, an end after a newline adds none.
template <typename Visit> void forEachLine(std::string_view text, Visit&& visit) {
    std::size_t start = 0;
    // With < an empty text has no lines, and "a\nb\n" has two. For a last line without a newline,
    // start ends up one past the size, which stops the loop as well.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        visit(text.substr(start, end - start));
        start = end + 1;
    }
}

// The line without its comment and surrounding blanks; empty for a line
// that has no command.
std::string_view commandPart(std::string_view line) {
    // The first '#' starts a comment wherever it stands, even inside a path: "dump out#1.json" has
    // the path "out".
    if (auto hash = line.find('#'); hash != std::string_view::npos) {
        line = line.substr(0, hash);
    }
    return trim(line);
}

} // namespace

Script ScriptParser::parse(std::istream& in, std::string_view fileName) const {
    // Read whole, but never beyond the bound: a stream without end stops
    // one chunk past it.
    std::string text;
    char chunk[1 << 16];
    // The last, short read sets the stream's fail state but still delivers bytes, so gcount() is
    // asked as well; without it the end of the script would be lost.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
        if (text.size() > kMaxScriptBytes) {
            throw ScriptError(std::string(fileName), 0, tooLarge());
        }
    }
    // The end of the input also makes the loop stop, so only bad() tells a real read error from
    // it.
    if (in.bad()) {
        throw ScriptError(std::string(fileName), 0, "cannot read the script");
    }
    return parse(std::string_view(text), fileName);
}

Script ScriptParser::parse(std::string_view text, std::string_view fileName) const {
    Script script;
    script.file = std::string(fileName);
    if (text.size() > kMaxScriptBytes) {
        throw ScriptError(script.file, 0, tooLarge());
    }
    // The whole is measured before a line is parsed, and the commands are
    // stored in one allocation of their exact count.
    std::uint64_t lines = 0;
    std::size_t commands = 0;
    // This first pass only counts. A script with too many lines is thus refused for that, even if
    // one of its lines is bad as well.
    forEachLine(text, [&](std::string_view line) {
        ++lines;
        commands += commandPart(line).empty() ? 0 : 1;
    });
    if (lines > kMaxScriptLines) {
        throw ScriptError(script.file, 0, tooManyLines(lines));
    }
    script.commands.reserve(commands);
    int lineNo = 0;
    forEachLine(text, [&](std::string_view raw) {
        // The number goes up for blank and comment lines too, so that errors name the line an
        // editor shows.
        if (std::optional<Command> cmd = parseLine(raw, script.file, ++lineNo)) {
            script.commands.push_back(std::move(*cmd));
        }
    });
    return script;
}

// Gives nothing for a line without a command and throws a ScriptError for a bad one. It keeps no
// state between lines, so the same line can be parsed once as a check and again when the script is
// played.
std::optional<Command> ScriptParser::parseLine(std::string_view raw, const std::string& file,
                                               int lineNo) const {
    // Always throws: the code after each call relies on not being reached, such as the use of
    // form_of once the name is known to be in the table.
    auto fail = [&](const std::string& msg) { throw ScriptError(file, lineNo, msg); };
    std::string_view rest = commandPart(raw);
    if (rest.empty()) {
        return std::nullopt;
    }
    // The comment is cut off by now, so a NUL inside one does no harm.
    if (rest.find('\0') != std::string_view::npos) {
        fail("a NUL character in the line");
    }
    const std::string name(nextWord(rest));
    auto form_of =
        std::find_if(forms_.begin(), forms_.end(), [&](const CommandForm& s) { return s.name == name; });
    if (form_of == forms_.end()) {
        if (name == kPlayerOnlyCommand) {
            fail("'" + name + "' is a command of the desktop player only (glimmerfall --script " + file +
                 ")");
        }
        fail("unknown command " + eng::excerpt(name));
    }
    Command cmd;
    cmd.op = form_of->op;
    cmd.name = name;
    cmd.file = file;
    cmd.line = lineNo;
    const std::string form = usage(form_of->name, form_of->args);
    for (std::size_t i = 0; i < form_of->args.size(); ++i) {
        const Arg kind = form_of->args[i];
        if (kind == Arg::Path) {
            // Takes the rest of the line with its inner blanks: "dump my file.json" has the path
            // "my file.json". No quotes are needed, and none are removed.
            const std::string_view path = trim(rest);
            if (path.empty()) {
                fail("'" + name + "' needs a path: " + form);
            }
            cmd.path = std::string(path);
            rest = {};
            continue;
        }
        const std::string_view word = nextWord(rest);
        if (word.empty()) {
            fail("'" + name + "' needs " + std::to_string(form_of->args.size()) + " argument(s): " + form);
        }
        double v = 0;
        if (!parseDecimal(word, v)) {
            fail("argument " + std::to_string(i + 1) + " of '" + name + "' must be " + argName(kind) +
                 ", not " + eng::excerpt(word));
        }
        if (kind == Arg::Seconds || kind == Arg::Count) {
            if (v < 0) {
                fail("argument " + std::to_string(i + 1) + " of '" + name + "' must be " + argName(kind));
            }
            if (kind == Arg::Count && v != std::floor(v)) {
                fail("argument " + std::to_string(i + 1) + " of '" + name + "' must be " + argName(kind));
            }
            // Seconds become frames at 60 to the second, rounded to the nearest: "wait 0.5" gives
            // 30, "wait 0.01" gives 1 (from 0.6) and "wait 0.005" gives 0 (from 0.3).
            const double frames = kind == Arg::Seconds ? std::round(v * 60.0) : v;
            // Compared while still a double, because converting one that doesn't fit the integer
            // type is undefined behaviour.
            if (frames > static_cast<double>(kMaxFramesPerCommand)) {
                fail("'" + name + "' asks for more than " + std::to_string(kMaxFramesPerCommand) + " frames");
            }
            cmd.frames = static_cast<std::uint64_t>(frames);
        }
        // Holds the number as written, so a time stays in seconds here while cmd.frames has it in
        // frames.
        cmd.args.push_back(v);
    }
    // Words left over are an error, not ignored. After a path there are none, as it has taken them
    // all.
    if (!trim(rest).empty()) {
        fail("too many arguments for '" + name + "': " + form);
    }
    return cmd;
}

namespace {

struct FileCloser {
    // unique_ptr calls this only for a pointer that isn't null, so a failed open needs no test
    // here.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// The lines of a file as forEachLine gives them, read in blocks: a line is
// valid until the next one is asked for.
class LineReader {
  public:
    // Reads from the handle's current position and does not own it; the caller keeps the file open
    // and closes it.
    explicit LineReader(std::FILE* in) : in_(in), block_(1 << 16) {}

    // False at the end, at a read error (failed()) and past kMaxScriptBytes (tooLarge()).
    bool next(std::string_view& line) {
        // The line given out before may be a view of this buffer, or of the block that is refilled
        // below, which is why it ends with the next call.
        carry_.clear();
        bool partial = false;
        for (;;) {
            if (pos_ == end_) {
                end_ = std::fread(block_.data(), 1, block_.size(), in_);
                pos_ = 0;
                bytes_ += end_;
                // The size is tested as soon as a block is in, before any line of it is given out,
                // so an input without end stops within one block of the bound.
                if (end_ == 0 || tooLarge()) {
                    failed_ = std::ferror(in_) != 0;
                    break;
                }
            }
            const char* start = block_.data() + pos_;
            const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
            if (newline) {
                const auto length = static_cast<std::size_t>(newline - start);
                pos_ += length + 1;
                // A line that lies whole in the block is given out as a view, without a copy. Only
                // one that crosses a block's end is put together in carry_.
                if (!partial) {
                    line = std::string_view(start, length);
                } else {
                    carry_.append(start, length);
                    line = carry_;
                }
                return true;
            }
            // No newline in the rest of the block: the piece is saved, and the next round reads
            // on. A line can span many blocks this way.
            carry_.append(start, end_ - pos_);
            pos_ = end_;
            partial = true;
        }
        // A last line without a newline still counts. If the input ended with a newline, nothing
        // was carried over and no empty line is added. After an error or past the bound the piece
        // is dropped, as it may be cut short.
        if (partial && !tooLarge() && !failed_) {
            line = carry_;
            return true;
        }
        return false;
    }
    // Counts the bytes read so far, not those of the lines given out.
    bool tooLarge() const { return bytes_ > kMaxScriptBytes; }
    bool failed() const { return failed_; }

  private:
    std::FILE* in_;
    std::vector<char> block_;
    std::size_t pos_ = 0, end_ = 0;
    std::uint64_t bytes_ = 0;
    std::string carry_;
    bool failed_ = false;
};

// Asks the open handle and not the path, so the answer is about the file that will be read even if
// the path has since come to name another.
bool isRegular(std::FILE* f) {
    struct stat st {};
    return ::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

// A stream that cannot be read twice (standard input, a pipe), copied into
// an unnamed temporary file, no further than one block past the bound.
FilePtr spool(std::FILE* in, const std::string& name) {
    // The system removes this file when it is closed, so no exit from here, by return or by
    // exception, leaves it behind.
    FilePtr copy(std::tmpfile());
    if (!copy) {
        throw ScriptError(name, 0, std::string("cannot keep the script to play it: ") + std::strerror(errno));
    }
    std::vector<char> block(1 << 16);
    std::uint64_t bytes = 0;
    while (const std::size_t n = std::fread(block.data(), 1, block.size(), in)) {
        bytes += n;
        // Tested before the block is written, so the copy never grows past the bound.
        if (bytes > kMaxScriptBytes) {
            throw ScriptError(name, 0, tooLarge());
        }
        if (std::fwrite(block.data(), 1, n, copy.get()) != n) {
            throw ScriptError(name, 0,
                              std::string("cannot keep the script to play it: ") + std::strerror(errno));
        }
    }
    // fread returns 0 at the end and at an error alike; without this a script cut short would pass
    // as a whole one.
    if (std::ferror(in)) {
        throw ScriptError(name, 0, "cannot read the script");
    }
    return copy;
}

} // namespace

// The open file a checked script is played from, and the parser that checked it.
class ScriptSource {
  public:
    ScriptSource(FilePtr file, ScriptParser parser, std::string name)
        : file_(std::move(file)), parser_(std::move(parser)), name_(std::move(name)) {}

    // Every line from the start; each command to visit.
    void forEach(const std::function<void(const Command&)>& visit) const {
        // Starting over each time lets a script be played more than once. The file has a single
        // position, so one run must end before another on the same source begins, and visit must
        // not start one.
        if (std::fseek(file_.get(), 0, SEEK_SET) != 0) {
            throw std::runtime_error("cannot read the script " + name_ + " again: " + std::strerror(errno));
        }
        LineReader lines(file_.get());
        std::string_view raw;
        int lineNo = 0;
        while (lines.next(raw)) {
            // Declared outside the try so that visit is called after it: a ScriptError thrown by
            // visit passes on as it is and isn't taken for a changed file.
            std::optional<Command> cmd;
            try {
                cmd = parser_.parseLine(raw, name_, ++lineNo);
            } catch (const ScriptError& e) {
                throw std::runtime_error(std::string(e.what()) +
                                         " (the script changed after it was checked)");
            }
            if (cmd) {
                visit(*cmd);
            }
        }
        // next() also returns false for these two, so they are told apart from the normal end
        // here. The commands before that point have already been visited.
        if (lines.failed() || lines.tooLarge()) {
            throw std::runtime_error("cannot read the script " + name_ + " again");
        }
    }

  private:
    FilePtr file_;
    ScriptParser parser_;
    std::string name_;
};

void Script::forEach(const std::function<void(const Command&)>& visit) const {
    // A script from parseFile() has a source and an empty commands list, and one from parse() the
    // reverse. Callers that go through here need not know which they have.
    if (source) {
        source->forEach(visit);
        return;
    }
    for (const Command& cmd : commands) {
        visit(cmd);
    }
}

// Checks a whole script without keeping its commands. The optional check sees each command as it
// is parsed and can refuse it with a ScriptError; any other exception from it ends the parsing at
// once.
Script ScriptParser::parseFile(const std::string& path,
                               const std::function<void(const Command&)>& check) const {
    const std::string name = path == "-" ? std::string("<stdin>") : path;
    FilePtr owned;
    std::FILE* in = stdin;
    if (path != "-") {
        std::error_code ec;
        if (std::filesystem::is_directory(path, ec)) {
            throw ScriptError(path, 0, "is a folder, not a script");
        }
        owned.reset(std::fopen(path.c_str(), "rb"));
        if (!owned) {
            throw ScriptError(path, 0, "cannot open the script");
        }
        // A file known to be too large is refused unread.
        if (std::filesystem::is_regular_file(path, ec) &&
            std::filesystem::file_size(path, ec) > kMaxScriptBytes) {
            throw ScriptError(path, 0, tooLarge());
        }
        in = owned.get();
    }
    // Standard input is always copied, even when a file is redirected into it, and so is a path
    // that names a pipe. Playing needs to go back to the start, which these cannot promise.
    if (!owned || !isRegular(owned.get())) {
        owned = spool(in, name);
        // Writing the copy left its position at the end, where the reader would find no lines.
        std::rewind(owned.get());
    }
    // Every line is counted, and checked up to the first bad one; the bounds
    // are reported before a bad line, as for a script parsed from text.
    LineReader lines(owned.get());
    std::string_view raw;
    std::uint64_t count = 0;
    // The first bad line and the first refusal are remembered, not thrown at once, because the
    // bounds are known only when all has been read.
    std::optional<ScriptError> bad, refused;
    while (lines.next(raw)) {
        ++count;
        // After a bad line the rest is only counted. The limit on count also keeps a huge number
        // of lines from being parsed for nothing.
        if (bad || count > kMaxScriptLines) {
            continue;
        }
        try {
            const std::optional<Command> cmd = parseLine(raw, name, static_cast<int>(count));
            // After a refusal the parsing goes on but check is not asked again. A bad line further
            // down therefore wins over an earlier refusal.
            if (cmd && check && !refused) {
                try {
                    check(*cmd);
                } catch (const ScriptError& e) {
                    refused = e;
                }
            }
        } catch (const ScriptError& e) {
            bad = e;
        }
    }
    // The order sets what is reported when several things are wrong: size, read error, number of
    // lines, bad line, refusal.
    if (lines.tooLarge()) {
        throw ScriptError(name, 0, tooLarge());
    }
    if (lines.failed()) {
        throw ScriptError(name, 0, "cannot read the script");
    }
    if (count > kMaxScriptLines) {
        throw ScriptError(name, 0, tooManyLines(count));
    }
    if (bad) {
        throw *bad;
    }
    if (refused) {
        throw *refused;
    }
    Script script;
    script.file = name;
    // The source gets its own copy of this parser, so later added commands don't change the
    // script. Copies of the Script share the one open file, which is closed with the last of them.
    script.source = std::make_shared<ScriptSource>(std::move(owned), *this, name);
    return script;
}

} // namespace sim
