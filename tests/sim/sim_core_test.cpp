// The runner's own parts in process: script parsing, the command line, the
// trace format, how commands become input frames, and the node listing.
#include "sim/Options.h"
#include "sim/Script.h"
#include "sim/ScriptRunner.h"
#include "sim/StateDump.h"
#include "sim/TempDir.h"
#include "sim/TraceWriter.h"

#include <cstdio>
#include <engine/Director.h>
#include <engine/Layer.h>
#include <engine/Runtime.h>
#include <engine/Sprite.h>
#include <engine/Trace.h>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using sim::Op;

// ---- script -------------------------------------------------------------

TEST(SimScript, ParsesEveryCommand) {
    // The text mixes what a hand-written script may hold: a blank line, a comment after a command,
    // a tab in front, a CRLF ending, a number without its leading zero and a path with a blank in
    // it. Changing its lines shifts the indexes and line numbers checked below.
    const sim::Script s = sim::ScriptParser().parse("# comment\n"
                                                    "\n"
                                                    "wait 10.7   # trailing comment\n"
                                                    "frames 3\n"
                                                    "down 1 2\n"
                                                    "move -3.5 .5\n"
                                                    "up 5 6\n"
                                                    "tap 374.239828 280.268951\n"
                                                    "drag 1 2 3 4 5\n"
                                                    "glide 1 2 3 4 0\n"
                                                    "back\n"
                                                    "reward\n"
                                                    "background\n"
                                                    "\tforeground\r\n"
                                                    "dump out dir/state.json\n",
                                                    "s.txt");
    // One entry per command, in the order of the text, so that an index here is also the index
    // into s.commands below.
    const std::vector<Op> ops{Op::Wait,       Op::Frames,     Op::Down,  Op::Move, Op::Up,
                              Op::Tap,        Op::Drag,       Op::Glide, Op::Back, Op::Reward,
                              Op::Background, Op::Foreground, Op::Dump};
    // Stops the test on a wrong count, since the loop and the checks after it index into commands.
    ASSERT_EQ(s.commands.size(), ops.size());
    for (std::size_t i = 0; i < ops.size(); ++i) {
        EXPECT_EQ(s.commands[i].op, ops[i]) << i;
    }
    EXPECT_EQ(s.commands[0].frames, 642u); // round(10.7 * 60)
    EXPECT_EQ(s.commands[0].line, 3);
    EXPECT_EQ(s.commands[1].frames, 3u);
    // Both values are exact in binary, so the vector can be compared without a tolerance.
    EXPECT_EQ(s.commands[3].args, (std::vector<double>{-3.5, 0.5}));
    EXPECT_DOUBLE_EQ(s.commands[5].args[0], 374.239828);
    // The drag's last number lands in two places: as the frame count here and as the fifth entry
    // of args.
    EXPECT_EQ(s.commands[6].frames, 5u);
    EXPECT_EQ(s.commands[6].args.size(), 5u);
    // A path runs to the end of its line, blanks included; splitting it at blanks would leave
    // "out".
    EXPECT_EQ(s.commands[12].path, "out dir/state.json");
}

// Feeds one bad line at a time and checks three things: the error's file, its line, and a message
// that starts with both and says what is wrong.
TEST(SimScript, BadLinesNameFileAndLine) {
    struct Case {
        const char* line;
        const char* message;
    };
    // Each message is a fragment that must occur somewhere in the error text. The number cases pin
    // a narrow format: exponents, nan and hex are refused although the C library's strtod takes
    // them. Command names are case-sensitive, and a dump followed by nothing but a comment has no
    // path.
    const Case cases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"tap 1", "needs 2 argument(s): tap X Y"},
        {"tap 1 2 3", "too many arguments"},
        {"tap x 2", "must be a number"},
        {"tap 1e3 2", "must be a number"},
        {"tap nan 2", "must be a number"},
        {"tap 0x10 2", "must be a number"},
        {"wait -1", "must be seconds"},
        {"frames 1.5", "whole number"},
        {"frames -2", "whole number"},
        {"frames 100000001", "more than"},
        {"drag 1 2 3 4", "needs 5 argument(s): drag X1 Y1 X2 Y2 N"},
        {"drag 1 2 3 4 2.5", "whole number"},
        {"back now", "too many arguments"},
        {"dump", "needs a path"},
        {"dump   # only a comment", "needs a path"},
        {"Wait 1", "unknown command 'Wait'"},
    };
    for (const Case& c : cases) {
        // The bad line stands between two good ones, so 2 is the right answer for neither a count
        // from 0 nor a parser that reports the last line it read.
        const std::string text = std::string("wait 1\n") + c.line + "\nframes 1\n";
        try {
            sim::ScriptParser().parse(text, "bad.txt");
            // Reached when parse returns without throwing. It records the failure and lets the
            // loop go on to the remaining cases.
            ADD_FAILURE() << c.line << ": accepted";
        } catch (const sim::ScriptError& e) {
            EXPECT_EQ(e.file(), "bad.txt");
            EXPECT_EQ(e.line(), 2) << c.line;
            // rfind with position 0 can match at the start alone, which makes this a "starts with"
            // check.
            EXPECT_EQ(std::string(e.what()).rfind("bad.txt:2: ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.line << " -> " << e.what();
        }
    }
}

// An added command keeps its name in the parsed result, because every added command shares the one
// op Custom and the name is what tells them apart.
TEST(SimScript, AddedCommandParsesAsCustom) {
    sim::ScriptParser parser;
    parser.addCommand("screenshot", {sim::Arg::Path});
    const sim::Script s = parser.parse("screenshot shots/a b.png\n", "p.txt");
    ASSERT_EQ(s.commands.size(), 1u);
    EXPECT_EQ(s.commands[0].op, Op::Custom);
    EXPECT_EQ(s.commands[0].name, "screenshot");
    EXPECT_EQ(s.commands[0].path, "shots/a b.png");
    // A built-in name can't be taken over by an added command.
    EXPECT_THROW(parser.addCommand("tap", {}), std::invalid_argument);
    // A path takes the rest of its line, so a number after it could not be told from the path. The
    // order is refused when the command is added, before a script is read.
    EXPECT_THROW(parser.addCommand("odd", {sim::Arg::Path, sim::Arg::Number}), std::invalid_argument);
    // Without the extension the same line is a bad line that says who takes it.
    try {
        // Added commands belong to the parser object they were added to: this new parser does not
        // know the one added above.
        sim::ScriptParser().parse("wait 1\nscreenshot a.png\n", "p.txt");
        ADD_FAILURE() << "screenshot parsed without the player's extension";
    } catch (const sim::ScriptError& e) {
        EXPECT_EQ(e.line(), 2);
        EXPECT_NE(std::string(e.what()).find("desktop player only"), std::string::npos) << e.what();
    }
}

// A script is bounded in lines and bytes, at figures far beyond any real
// script, so that no input takes the memory of millions of commands.
TEST(SimScript, LinesAndBytesAreBounded) {
    const sim::ScriptParser parser;
    // At the bounds a script is taken (blank lines and a comment cost
    // nothing to parse).
    const std::string lines(sim::kMaxScriptLines - 1, '\n');
    // 3,999,999 newlines and then "frames 1" make 4,000,000 lines: a last line without its newline
    // counts as a line.
    EXPECT_EQ(parser.parse(lines + "frames 1", "big.txt").commands.size(), 1u);
    // The 9 left free are taken by the newline and the eight characters of "frames 1", so the text
    // is exactly 67108864 bytes long.
    std::string bytes(sim::kMaxScriptBytes - 9, '#');
    bytes += "\nframes 1";
    EXPECT_EQ(parser.parse(bytes, "big.txt").commands.size(), 1u);

    struct Case {
        std::string text;
        const char* message;
    };
    // Each text is one past its bound. The first has 4,000,000 newlines and an unfinished last
    // line. The second has 4,000,001 newlines and nothing after them, which is also 4,000,001
    // lines, so a closing newline opens no further line and blank lines count. The third adds a
    // single byte to the largest text that is taken.
    const Case cases[] = {
        {lines + "\nframes 1", "the script has 4000001 lines, more than the 4000000 a script may have"},
        {lines + "\n\n", "the script has 4000001 lines"},
        {bytes + " ", "the script is larger than 67108864 bytes (64 MiB)"},
    };
    for (const Case& c : cases) {
        // The string and the stream overload of parse must hold the same bounds and give the same
        // messages.
        for (const bool stream : {false, true}) {
            try {
                std::istringstream in(c.text);
                stream ? parser.parse(in, "big.txt") : parser.parse(c.text, "big.txt");
                ADD_FAILURE() << c.message << ": accepted";
            } catch (const sim::ScriptError& e) {
                EXPECT_EQ(e.line(), 0);
                EXPECT_EQ(std::string(e.what()).rfind("big.txt: ", 0), 0u) << e.what();
                EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
            }
        }
    }
}

// Writes text to a file of its own in dir.
std::string scriptFile(const sim::TempDir& dir, const std::string& text) {
    // The name is the same for every call, so a second call with the same dir replaces the file. A
    // Script read from the earlier one would then play the new text.
    const std::string path = (dir.path() / "script.txt").string();
    // The unnamed stream is closed at the end of this statement, so the text is in the file before
    // the path is returned. Binary mode keeps "\r\n" as it is written.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Collects what forEach hands out, for scripts whose commands vector stays empty because they are
// played from their file.
std::vector<sim::Command> played(const sim::Script& script) {
    std::vector<sim::Command> out;
    script.forEach([&](const sim::Command& cmd) { out.push_back(cmd); });
    return out;
}

// A script from a file is checked whole, then played from the file line by
// line: 3.9 million lines of "frames 1" held as commands took 709 MB.
TEST(SimScript, AFileIsCheckedWholeAndPlayedFromTheFile) {
    // Declared before the scripts made below, so the folder outlives them; they read their file
    // again whenever they are played.
    const sim::TempDir dir;
    // Lines across the reader's blocks of 64 KiB, a last line without its
    // newline, blank and commented lines.
    const std::string texts[] = {
        "wait 1\ntap 1 2\n",
        std::string(70'000, '#') + "\nframes 3\n" + std::string(140'000, ' ') + "tap 1.5 -2",
        std::string(65'535, '#') + "\ndump a b.json\r\n\n\ndrag 1 2 3 4 5",
        "",
        "\n\n# only comments\n",
    };
    // The second text has a first line that crosses the 65,536-byte mark and a last line that
    // crosses two more. In the third, 65,535 characters and a newline fill one block exactly, so
    // the next line starts on the boundary.
    for (const std::string& text : texts) {
        const sim::Script script = sim::ScriptParser().parseFile(scriptFile(dir, text));
        // A script from a file holds no commands itself. Code that loops over commands would see
        // an empty script here; forEach is the way through it.
        EXPECT_TRUE(script.commands.empty());
        const std::vector<sim::Command> fromFile = played(script);
        // The same text parsed from memory is the reference, so the file reader has to agree with
        // it in count, line numbers and values.
        const std::vector<sim::Command> fromText = sim::ScriptParser().parse(text, "t").commands;
        ASSERT_EQ(fromFile.size(), fromText.size());
        for (std::size_t i = 0; i < fromFile.size(); ++i) {
            EXPECT_EQ(fromFile[i].op, fromText[i].op);
            EXPECT_EQ(fromFile[i].line, fromText[i].line);
            EXPECT_EQ(fromFile[i].args, fromText[i].args);
            EXPECT_EQ(fromFile[i].frames, fromText[i].frames);
            EXPECT_EQ(fromFile[i].path, fromText[i].path);
        }
        // Played again from the start.
        EXPECT_EQ(played(script).size(), fromText.size());
    }
}

TEST(SimScript, AFileIsRefusedWholeBeforeAnythingPlays) {
    const sim::TempDir dir;
    struct Case {
        std::string text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1\nframes 2\nfly 3\n", 3, "unknown command 'fly'"},
        // The first bad line is named, and a bound before it.
        {"tap 1\nfly\n", 1, "'tap' needs 2 argument(s)"},
        {"fly\n" + std::string(sim::kMaxScriptLines, '\n'), 0, "the script has 4000001 lines"},
        {"dump -\ntap 1\n", 2, "'tap' needs 2 argument(s)"},
        {"wait 1\ndump -\n", 2, "refused"},
    };
    // A check that the caller hands to parseFile. It throws a ScriptError with the command's own
    // file and line, so its refusal reaches the catch below in the same form as a parse error.
    const auto refuseDumps = [](const sim::Command& cmd) {
        if (cmd.op == sim::Op::Dump) {
            throw sim::ScriptError(cmd.file, cmd.line, "refused");
        }
    };
    for (const Case& c : cases) {
        try {
            // Nothing plays the result, so the error has to come out of parseFile itself.
            sim::ScriptParser().parseFile(scriptFile(dir, c.text), refuseDumps);
            ADD_FAILURE() << c.message << ": accepted";
        } catch (const sim::ScriptError& e) {
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(SimScript, AFileChangedAfterItsCheckStopsAtTheChangedLine) {
    const sim::TempDir dir;
    const std::string path = scriptFile(dir, "wait 1\nframes 2\n");
    const sim::Script script = sim::ScriptParser().parseFile(path);
    // Opening the file for writing empties it first, and the stream closes with this statement, so
    // forEach below reads the new text.
    std::ofstream(path, std::ios::binary) << "wait 1\nfly 2\n";
    int seen = 0;
    try {
        script.forEach([&](const sim::Command&) { ++seen; });
        ADD_FAILURE() << "a changed script played to its end";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(
            std::string(e.what()).find(":2: unknown command 'fly' (the script changed after it was checked)"),
            std::string::npos)
            << e.what();
    }
    // Commands ahead of the changed line have been played by then, so a caller that catches this
    // error is left with a script half played.
    EXPECT_EQ(seen, 1);
}

TEST(SimScript, MissingFileIsAScriptError) {
    EXPECT_THROW(sim::ScriptParser().parseFile("/nonexistent/script.txt"), sim::ScriptError);
    // A folder is refused with the same error type. On Linux a folder can be opened for reading
    // and fails at the first read, so a check of the open alone would let it through.
    EXPECT_THROW(sim::ScriptParser().parseFile("/tmp"), sim::ScriptError);
}

// ---- command line -------------------------------------------------------

TEST(SimOptions, ReadsEveryOption) {
    // Covers both spellings, "--seed=42" and "--store s.store", and a language code in capitals,
    // which is stored in small letters.
    const sim::Options o = sim::parseOptions({"--store", "s.store", "--seed=42", "--lang", "DE",
                                              "--host-scale", "0.9", "--host-missing", "getScaleLevel",
                                              "--host-missing=rateUs", "--trace", "t.txt", "script.txt"});
    EXPECT_EQ(o.script, "script.txt");
    EXPECT_EQ(o.store->string(), "s.store");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.lang, "de");
    EXPECT_FLOAT_EQ(o.hostScale, 0.9f);
    // This option adds to a list, in the order given. A repeated --seed behaves differently: the
    // last one counts, as checked further down.
    EXPECT_EQ(o.hostMissing, (std::vector<std::string>{"getScaleLevel", "rateUs"}));
    EXPECT_EQ(o.trace->string(), "t.txt");
    EXPECT_FALSE(o.assets);

    // A lone "-" is taken as the script's name, not as an option. The rest of this block pins the
    // defaults.
    const sim::Options d = sim::parseOptions({"-"});
    EXPECT_EQ(d.script, "-");
    EXPECT_EQ(d.seed, 1u);
    EXPECT_EQ(d.lang, "en");
    EXPECT_FLOAT_EQ(d.hostScale, 1.0f);
    EXPECT_FALSE(d.store);
    EXPECT_FALSE(d.trace);
    // A request for help wins over errors to its left: the unknown option here and the bad seed on
    // the next line throw nothing.
    EXPECT_TRUE(sim::parseOptions({"--bogus", "--help"}).help);
    EXPECT_TRUE(sim::parseOptions({"--seed", "x", "-h"}).help);
    // After "--" every word is the script, also one that looks like an option.
    EXPECT_EQ(sim::parseOptions({"--", "-h"}).script, "-h");
    EXPECT_EQ(sim::parseOptions({"--seed", "1", "--seed", "2", "a.txt"}).seed, 2u);
    // The host may be made to answer any float, also none a real host gives.
    for (const char* scale : {"0", "1.5", "-0.9"}) {
        EXPECT_FLOAT_EQ(sim::parseOptions({"--host-scale", scale, "a.txt"}).hostScale, std::stof(scale));
    }
}

TEST(SimOptions, BadCommandLines) {
    // Apart from missing or surplus scripts and unknown options, these are values just outside
    // what is taken. 4294967296 is 2^32, one more than 32 bits hold, and the last scale is above
    // the largest float, about 3.4e38. A folder is refused as the store, as is an --assets folder
    // that does not exist, and an option at the end lacks its value.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"a.txt", "b.txt"},
        {"--bogus", "a.txt"},
        {"-x", "a.txt"},
        {"--seed", "-1", "a.txt"},
        {"--seed", "4294967296", "a.txt"},
        {"--seed", "12ab", "a.txt"},
        {"--lang", "eng", "a.txt"},
        {"--lang", "e1", "a.txt"},
        {"--host-scale", "big", "a.txt"},
        {"--host-missing", "", "a.txt"},
        {"--assets", "/nonexistent-folder", "a.txt"},
        {"--store", "/tmp", "a.txt"},
        {"a.txt", "--trace"},
        {"--trace", "", "a.txt"},
        {"--store", "", "a.txt"},
        {"--host-scale", "10000000000000000000000000000000000000000", "a.txt"},
    };
    for (const auto& args : cases) {
        EXPECT_THROW(sim::parseOptions(args), sim::UsageError) << (args.empty() ? "(none)" : args[0]);
    }
}

// A refusal names the option that was given, the range it takes, and the
// value as it was written, with bytes that are not UTF-8 escaped.
TEST(SimOptions, RefusalsNameTheOptionTheRangeAndTheValue) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // With --monkey no script is needed, so these cases give none. In the inputs "\xff" is one raw
    // byte, while "\\xff" in a message is the four characters printed for it. A hex escape
    // swallows every hex digit that follows: "\xffump" works because u is not one, but "\xffa"
    // would be read as a single escape.
    const std::vector<Case> cases = {
        {{"--monkey", "abc"}, "--monkey needs a whole number from 0 to 4294967295, not 'abc'"},
        {{"--seed", "abc", "a.txt"}, "--seed needs a whole number from 0 to 4294967295, not 'abc'"},
        {{"--monkey", "1", "--minutes", "0.0001"},
         "--minutes needs a number of minutes from 0.001 to 1440 (a day), not '0.0001'"},
        {{"--monkey", "1", "--minutes", "1441"},
         "--minutes needs a number of minutes from 0.001 to 1440 (a day), not '1441'"},
        {{"--host-scale", "2x", "a.txt"}, "--host-scale needs a decimal number, not '2x'"},
        {{"--lang", "\xff\xfe", "a.txt"}, "--lang needs a two-letter language code, not '\\xff\\xfe'"},
        {{"--bogus\xc3", "a.txt"}, "unknown option '--bogus\\xc3'"},
        {{"a.txt", "b\x9b.txt"}, "unexpected argument 'b\\x9b.txt'"},
        {{"--monkey", "1", "--mix", "j\xffump=3"}, "--mix: unknown kind 'j\\xffump'"},
    };
    for (const Case& c : cases) {
        try {
            sim::parseOptions(c.args);
            ADD_FAILURE() << c.message << ": accepted";
        } catch (const sim::UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // The shortest and the longest session are taken.
    EXPECT_DOUBLE_EQ(sim::parseOptions({"--monkey", "1", "--minutes", "0.001"}).minutes, 0.001);
    // Both ends of the range are included: 1440 is taken here and 1441 is refused above, just as
    // 0.001 is taken and 0.0001 is not.
    EXPECT_DOUBLE_EQ(sim::parseOptions({"--monkey", "1", "--minutes", "1440"}).minutes, 1440.0);
}

// ---- trace ----------------------------------------------------------------

TEST(SimTrace, LineFormat) {
    // The first argument is a frame number, and the time printed is that number divided by 60 with
    // three decimals: 741 / 60 = 12.350, and 1 / 60 is rounded to 0.017. An empty last argument
    // leaves no blank at the end of the line.
    EXPECT_EQ(sim::formatLine(0, "scene", "Loading_Screen"), "0.000 scene Loading_Screen");
    EXPECT_EQ(sim::formatLine(741, "music-pause", ""), "12.350 music-pause");
    EXPECT_EQ(sim::formatLine(1, "input", "off"), "0.017 input off");
    // Exact after hours of frames: no running sum to drift.
    EXPECT_EQ(sim::formatTime(60u * 3600u * 5u), "18000.000");
}

// ---- runner in process ----------------------------------------------------

// A scene whose screen layer records what reaches it, with the frame it
// arrived in.
class SimRunnerTest : public ::testing::Test {
  protected:
    // One recorded event. frame is the director's frame count at the moment of delivery; key
    // events have no position and leave x and y at 0.
    struct Seen {
        std::string kind;
        std::uint64_t frame;
        float x, y;
    };

    void SetUp() override { start({}); }
    // Ends the runtime while the fixture is still whole, because the scene's listeners hold a
    // pointer to it.
    void TearDown() override { runtime_.reset(); }

    // A fresh runtime from def, running the probe scene.
    void start(eng::RuntimeDef def) {
        // The old runtime goes before the next is built. The tests reach the engine through
        // eng::director(), which names no runtime, so two should not overlap. seen_ is not cleared
        // here.
        runtime_.reset();
        runtime_.emplace(std::move(def));
        auto scene = eng::Scene::create();
        auto layer = eng::Layer::create();
        layer->setName("Probe_screen");
        // The scene's trace name is what the trace test expects in its first line; the layer's
        // name above is what starts the paths in the node listing.
        scene->setTraceName("Probe_screen");
        eng::TouchListener l;
        // note returns nothing, so the comma runs it first and then gives true as the listener's
        // answer.
        l.began = [this](const eng::Touch& t) { return note("began", t), true; };
        l.moved = [this](const eng::Touch& t) { note("moved", t); };
        l.ended = [this](const eng::Touch& t) { note("ended", t); };
        layer->setTouchListener(std::move(l));
        // The key's number becomes part of the kind, so a test can compare a plain string such as
        // "key6".
        layer->setKeyListener({[this](eng::KeyCode k) {
            seen_.push_back(
                {"key" + std::to_string(static_cast<int>(k)), eng::director().frameCount(), 0, 0});
        }});
        scene->addChild(std::move(layer));
        // The scene, and the layer in it, now belong to the director. A test that needs them goes
        // through runningScene().
        eng::director().runWithScene(std::move(scene));
    }

    void note(const char* kind, const eng::Touch& t) {
        const eng::Vec2 p = t.location();
        seen_.push_back({kind, eng::director().frameCount(), p.x, p.y});
    }

    // Runs with no hooks set. The runtime carries on where it stood, so frame counts add up over
    // several calls in one test.
    void play(const std::string& text, sim::TraceWriter* trace = nullptr) {
        sim::ScriptRunner(sim::RunnerHooks{}, trace).run(sim::ScriptParser().parse(text, "t.txt"));
    }

    std::vector<Seen> seen_;
    // Declared after seen_ and therefore destroyed before it. It is optional so that start can
    // replace the runtime within a test.
    std::optional<eng::Runtime> runtime_;
};

TEST_F(SimRunnerTest, TapHasNoFrameBetweenDownAndUp) {
    // The tap steps no frame of its own: both of its events wait in the queue until "frames 1"
    // runs frame 3.
    play("frames 2\ntap 100 200\nframes 1\n");
    ASSERT_EQ(seen_.size(), 2u);
    EXPECT_EQ(seen_[0].kind, "began");
    EXPECT_EQ(seen_[1].kind, "ended");
    EXPECT_EQ(seen_[0].frame, 3u); // delivered at the start of the next frame
    EXPECT_EQ(seen_[1].frame, 3u);
    EXPECT_NEAR(seen_[0].x, 100.0f, 1e-3);
    EXPECT_NEAR(seen_[0].y, 200.0f, 1e-3);
}

TEST_F(SimRunnerTest, DownWhileDownEndsTheOldTouchAtItsLastPoint) {
    // Frame 1 delivers the first began and the move. The second down finds a touch still held, so
    // an ended at (30, 40) is put in front of the new began, and the up makes five events.
    play("down 10 10\nmove 30 40\nframes 1\ndown 500 600\nup 500 600\n");
    ASSERT_EQ(seen_.size(), 5u);
    EXPECT_EQ(seen_[2].kind, "ended");
    EXPECT_NEAR(seen_[2].x, 30.0f, 1e-3);
    EXPECT_NEAR(seen_[2].y, 40.0f, 1e-3);
    EXPECT_EQ(seen_[3].kind, "began");
    EXPECT_NEAR(seen_[3].x, 500.0f, 1e-3);
    // The script ended with input queued: it still reached the game.
    EXPECT_EQ(seen_[4].kind, "ended");
    // "frames 1" is one frame; the second is the one the runner adds at the end because input was
    // still queued.
    EXPECT_EQ(eng::director().frameCount(), 2u);
}

TEST_F(SimRunnerTest, DragMovesOnePointAFrame) {
    // Three steps from (0, 0) to (30, 60) are (10, 20) each, and the first move is already one
    // step along, not at the start point.
    play("drag 0 0 30 60 3\nframes 1\n");
    ASSERT_EQ(seen_.size(), 5u);
    const float xs[] = {0, 10, 20, 30, 30};
    const float ys[] = {0, 20, 40, 60, 60};
    // The down and the first move share frame 1, and the other moves take frames 2 and 3. The up
    // is queued after that and arrives with the script's "frames 1", in frame 4.
    const std::uint64_t frames[] = {1, 1, 2, 3, 4};
    const char* kinds[] = {"began", "moved", "moved", "moved", "ended"};
    for (std::size_t i = 0; i < seen_.size(); ++i) {
        EXPECT_EQ(seen_[i].kind, kinds[i]) << i;
        EXPECT_EQ(seen_[i].frame, frames[i]) << i;
        EXPECT_NEAR(seen_[i].x, xs[i], 1e-3) << i;
        EXPECT_NEAR(seen_[i].y, ys[i], 1e-3) << i;
    }
}

TEST_F(SimRunnerTest, GlideMovesWithoutDownOrUp) {
    // The glide gives four moves, at x = 25, 50, 75 and 100, one a frame. With the began of the
    // down that is five events, and the touch is still held at the end.
    play("down 0 0\nglide 0 0 100 0 4\n");
    ASSERT_EQ(seen_.size(), 5u);
    EXPECT_EQ(seen_.back().kind, "moved");
    EXPECT_NEAR(seen_.back().x, 100.0f, 1e-3);
    // No frame is added at the end here, since the last move was delivered in frame 4 and nothing
    // is left in the queue.
    EXPECT_EQ(eng::director().frameCount(), 4u);
}

// The points between a line's ends are the same bits in every build: these
// are what the kept golden traces were played with. Before the interpolation
// named each operand, GCC's -O2 vectorizer started from the script's double
// where -O0 and clang started from its float, one float step apart.
TEST_F(SimRunnerTest, GlidePointsAreTheSameBitsInEveryBuild) {
    play("down 293.21 460.71\nglide 293.21 460.71 336.14 350.83 8\n"
         "glide 382.13 688.71 326.23 698.69 8\n");
    // One began and two glides of 8 moves: index 0 is the down, 1 to 8 the first glide, 9 to 16
    // the second. Index 9 is therefore the first step of the second glide, 382.13 - 55.9 / 8,
    // about 375.14.
    ASSERT_EQ(seen_.size(), 17u);
    const struct {
        std::size_t move;
        float x, y;
    } cases[] = {
        {1, 0x1.2a9386p+8f, 0x1.bef998p+8f},
        {4, 0x1.3aaccep+8f, 0x1.95c52p+8f},
        {7, 0x1.4ac616p+8f, 0x1.6c90a4p+8f},
        {9, 0x1.77247ap+8f, 0x1.58fa9p+9f},
    };
    for (const auto& c : cases) {
        // Compared exactly, against hex literals that spell out the float's bits. A tolerance
        // would hide a difference of one float step, which is what this test is for.
        EXPECT_EQ(seen_[c.move].x, c.x) << c.move;
        EXPECT_EQ(seen_[c.move].y, c.y) << c.move;
    }
}

TEST_F(SimRunnerTest, WaitRoundsToFramesAndBackIsKeySix) {
    // 0.5 seconds are 30 frames. The back key is queued after them and waits for the next frame,
    // which the second wait provides.
    play("wait 0.5\nback\nwait 0.01\n");
    EXPECT_EQ(eng::director().frameCount(), 31u); // 30 + round(0.6)
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].kind, "key6");
    EXPECT_EQ(seen_[0].frame, 31u);
}

TEST_F(SimRunnerTest, TraceCarriesTheTimeOfTheFrame) {
    // A temporary file with no name to clean up; it is removed when it is closed.
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    {
        sim::TraceWriter trace(f);
        sim::TraceLogSink log(trace);
        // Replaces the runtime from SetUp with one that reports to this writer. The runtime refers
        // to log and trace, so it has to end before they do.
        start({.log = &log, .trace = trace.sink()});
        eng::trace::emit("probe", "before");
        sim::RunnerHooks hooks;
        hooks.custom = [](const sim::Command& c) { eng::trace::emit("custom", c.path); };
        // This hook takes the place of the runner's own step, so it must step the director itself
        // and pass on its answer. The line it emits after the step still carries that frame's
        // time.
        hooks.stepFrame = [] {
            const bool ran = eng::director().stepFrame(sim::kFrameSeconds);
            eng::trace::emit("probe", "in-frame");
            return ran;
        };
        sim::ScriptParser parser;
        parser.addCommand("mark", {sim::Arg::Path});
        sim::ScriptRunner(hooks, &trace).run(parser.parse("frames 61\nmark between\n", "t.txt"));
        // Hands the lines over to the file before it is read back below.
        trace.flush();
        runtime_.reset(); // before the writer goes
    }
    // The file was just written, so reading has to start from the beginning again; C also requires
    // a reposition between writing to a stream and reading from it.
    std::rewind(f);
    std::string text;
    char buf[256];
    while (std::fgets(buf, sizeof buf, f)) {
        text += buf;
    }
    std::fclose(f);
    EXPECT_EQ(text.rfind("0.000 scene Probe_screen\n0.000 probe before\n0.017 probe in-frame\n", 0), 0u)
        << text;
    // Frame 61 is at 61 / 60 = 1.017 seconds. The custom command runs after it and before any
    // further frame, so its line has the same time and follows directly.
    EXPECT_NE(text.find("1.017 probe in-frame\n1.017 custom between\n"), std::string::npos) << text;
}

TEST_F(SimRunnerTest, CustomCommandWithoutHandlerFails) {
    sim::ScriptParser parser;
    parser.addCommand("screenshot", {sim::Arg::Path});
    const sim::Script s = parser.parse("screenshot a.png\n", "t.txt");
    // The parser knows the command, so the script is valid; the failure comes at run time, as a
    // RunError, when no hook is there to take it.
    EXPECT_THROW(sim::ScriptRunner(sim::RunnerHooks{}).run(s), sim::RunError);
    // The same holds for a built-in command: reward parses with a plain parser but needs its hook
    // to run.
    EXPECT_THROW(sim::ScriptRunner(sim::RunnerHooks{}).run(sim::ScriptParser().parse("reward\n", "t.txt")),
                 sim::RunError);
}

TEST_F(SimRunnerTest, NodesAreListedDepthFirstInDrawingOrder) {
    // The scene's first child is the probe layer from start. The tree owns the nodes, and these
    // plain pointers are good for as long as they stay in it.
    eng::Node* screen = eng::director().runningScene()->children().front().get();
    eng::Node* back = screen->addChild(eng::Sprite::create(), -1);
    back->setName("back");
    eng::Node* group = screen->addChild(eng::Node::create(), 5);
    group->addChild(eng::Sprite::create(), 0)->setName("inner");
    // Added last but with z 1, so it is drawn between back at -1 and the group at 5. An unnamed
    // node is listed by its type and its place in that order, counted from 0: this one is Node#1
    // and the group Node#2.
    screen->addChild(eng::Node::create(), 1); // unnamed: Node#1 once sorted
    const sim::Json nodes = sim::describeNodes(*eng::director().runningScene());
    std::vector<std::string> paths;
    for (const sim::Json& n : nodes) {
        // The key order is part of the format. A JSON type that sorts its keys would put "actions"
        // first.
        ASSERT_EQ(n.begin().key(), "path");
        paths.push_back(n.at("path"));
    }
    // The scene itself is not listed; paths start at its child. A parent comes before its
    // children, and "inner" follows its group directly.
    EXPECT_EQ(paths, (std::vector<std::string>{"Probe_screen", "Probe_screen/back", "Probe_screen/Node#1",
                                               "Probe_screen/Node#2", "Probe_screen/Node#2/inner"}));
    const sim::Json& first = nodes.at(0);
    std::vector<std::string> keys;
    for (const auto& [key, value] : first.items()) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"path", "name", "type", "picture", "x", "y", "anchor",
                                              "scale_x", "scale_y", "rotation", "opacity", "visible", "z",
                                              "tag", "box", "world_box", "actions"}));
    EXPECT_EQ(first.at("type"), "Layer");
    // A node without a picture still has the key, with null as its value, so the set of keys stays
    // the same as in the list above.
    EXPECT_TRUE(first.at("picture").is_null());
    EXPECT_EQ(first.at("tag"), -1);
}

} // namespace
