/*
 * Turns the words of the command line into an Options value and holds the usage text. A request
 * for help is answered first; otherwise CLI11 only sorts the words into raw strings, and
 * parseOptions converts and checks them afterwards, throwing UsageError for a value it refuses.
 * The options shared through SharedOptionSet are read first, then the run splits in two: a monkey
 * session returns early, and what follows that return applies to a SCRIPT run alone. The order
 * matters, because an option has a value to read only after parseWords has run.
 */
#include "sim/Options.h"

#include "sim/Monkey.h"
#include "sim/Script.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cmath>
#include <system_error>

namespace sim {

// The two script limits are built from the constants that ScriptParser enforces, and the shift by
// 20 turns bytes into whole MiB (1048576 becomes 1). The other defaults and ranges are plain text
// here, so a change to one of them in the code must be repeated by hand.
std::string usageText() {
    return "usage: glimmerfall-sim [OPTIONS] SCRIPT\n"
           "       glimmerfall-sim [OPTIONS] --monkey SEED [--minutes N] [MONKEY OPTIONS]\n"
           "\n"
           "Plays the game without a window, driven by the commands of SCRIPT\n"
           "('-' reads them from standard input), and writes a trace of what it does.\n"
           "\n"
           "options:\n"
           "  --store PATH        settings-store file; created when absent and kept, so a\n"
           "                      second run with the same PATH is the next launch\n"
           "                      (default: a fresh store in a temporary folder, removed at exit)\n"
           "  --seed N            seed of the game's 32-bit random source (default 1)\n"
           "  --lang CODE         the device language, a two-letter code (default en)\n"
           "  --host-scale F      the float the host's getScaleLevel answers (default 1.0;\n"
           "                      a real host answers above 0 and at most 1)\n"
           "  --host-missing NAME the host has no method NAME (repeatable)\n"
           "  --trace PATH        where the trace goes (default: standard output)\n"
           "  --assets DIR        extra asset folder searched before the project's own\n"
           "  -h, --help          prints this usage\n"
           "\n"
           "monkey sessions (a random session that SEED and the options decide):\n"
           "  --monkey SEED       plays a monkey session instead of a SCRIPT\n"
           "  --minutes N         its length in simulated minutes, 0.001 to 1440 (default 60)\n"
           "  --mix KIND=W,...    weights of its actions: aimed, tap, drag, glide, back,\n"
           "                      background, reward, wait (default aimed=70,tap=6,drag=5,\n"
           "                      glide=3,back=4,background=2,reward=2,wait=8)\n"
           "  --max-nodes N       the largest node count allowed (default 20000)\n"
           "  --max-memory MB     the most resident memory allowed (default 1024; more\n"
           "                      under the sanitizers)\n"
           "  --repro PATH        where a session that broke an invariant is written as a\n"
           "                      script (default monkey-SEED.txt)\n"
           "\n"
           "script commands (one a line, '#' starts a comment; design points, y up):\n"
           "  wait S | frames N | down X Y | move X Y | up X Y | tap X Y\n"
           "  drag X1 Y1 X2 Y2 N | glide X1 Y1 X2 Y2 N | back | reward\n"
           "  background | foreground | dump PATH ('dump -' writes to standard output)\n"
           "  (a script has at most " +
           std::to_string(kMaxScriptBytes >> 20) + " MiB and " + std::to_string(kMaxScriptLines) +
           " lines)\n"
           "\n"
           "exit status: 0 the script ran to its end; 2 a bad command line or script line\n"
           "(nothing has run); 1 any other failure (a trace that cannot be written stops the\n"
           "run there); 3 a monkey session broke an invariant. INT, TERM and HUP stop a run\n"
           "between two frames, remove its temporary folders and end it by that signal.\n";
}

namespace {

// Reading through parseDecimal keeps out exponents, "inf" and "nan", so the range test always
// compares finite numbers. Both bounds are themselves allowed. The message spells them out as text
// and must change together with the constants.
double parseMinutes(const std::string& v) {
    double d = 0;
    if (!parseDecimal(v, d) || d < kMinMonkeyMinutes || d > kMaxMonkeyMinutes) {
        throw UsageError("--minutes needs a number of minutes from 0.001 to 1440 (a day), not " +
                         quoteValue(v));
    }
    return d;
}

// The tests run from cheap to risky: at most twelve digits always fit an unsigned 64-bit number,
// so std::stoull can neither overflow nor meet text it would throw on. "007" gives 7, while "0",
// "000", "+5" and an empty value are refused.
std::size_t parseCount(std::string_view option, const std::string& v) {
    const bool digits = !v.empty() && v.size() <= 12 &&
                        std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits || std::stoull(v) == 0) {
        throw UsageError(std::string(option) + " needs a whole number from 1 to 999999999999, not " +
                         quoteValue(v));
    }
    return static_cast<std::size_t>(std::stoull(v));
}

} // namespace

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    // This comes before any parsing, so a request for help is answered even when other words on
    // the line are wrong.
    if (asksForHelp(args)) {
        o.help = true;
        return o;
    }
    CLI::App app;
    prepareApp(app);
    const SharedOptionSet shared(app);
    // Each --host-missing takes exactly one word, so a SCRIPT that follows is not swallowed as a
    // second name, and TakeAll keeps the values of repeated options. "--host-missing a
    // --host-missing b run.txt" gives the names a and b and the script run.txt.
    CLI::Option* missing = app.add_option("--host-missing")
                               ->type_name("NAME")
                               ->expected(1)
                               ->allow_extra_args(false)
                               ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    CLI::Option* trace = app.add_option("--trace")->type_name("PATH");
    CLI::Option* monkey = app.add_option("--monkey")->type_name("SEED");
    CLI::Option* minutes = app.add_option("--minutes")->type_name("N");
    CLI::Option* mix = app.add_option("--mix")->type_name("KIND=W,...");
    CLI::Option* maxNodes = app.add_option("--max-nodes")->type_name("N");
    CLI::Option* maxMemory = app.add_option("--max-memory")->type_name("MB");
    CLI::Option* repro = app.add_option("--repro")->type_name("PATH");
    // A name without dashes makes this a positional argument in CLI11.
    CLI::Option* script = app.add_option("SCRIPT")->type_name("SCRIPT");
    parseWords(app, args, "only one SCRIPT may be given");

    const SharedOptions given = shared.read();
    o.store = given.store;
    // value_or leaves the default that Options already holds when the option was not given.
    o.seed = given.seed.value_or(o.seed);
    o.lang = given.lang.value_or(o.lang);
    o.hostScale = given.hostScale.value_or(o.hostScale);
    o.assets = given.assets;
    for (const std::string& v : missing->results()) {
        if (v.empty()) {
            throw UsageError("--host-missing needs a method name");
        }
        o.hostMissing.push_back(v);
    }
    // count() tells an option given with an empty value from one not given, so an empty path is an
    // error here and does not silently mean the default.
    if (trace->count()) {
        const std::string v = lastValue(*trace);
        if (v.empty()) {
            throw UsageError("--trace needs a path");
        }
        o.trace = v;
    }
    // From here to the return the run is a monkey session, and a SCRIPT beside it is an error.
    if (monkey->count()) {
        o.monkey = seedValue("--monkey", lastValue(*monkey));
        if (script->count()) {
            throw UsageError("--monkey plays without a SCRIPT, not " + quoteValue(lastValue(*script)));
        }
        if (minutes->count()) {
            o.minutes = parseMinutes(lastValue(*minutes));
        }
        if (mix->count()) {
            o.mix = lastValue(*mix);
            try {
                // Called only for its exception: the result is dropped and o.mix keeps the text. A
                // bad mix is thus reported as a command line error before anything runs.
                MonkeyMix::parse(o.mix);
            } catch (const std::invalid_argument& e) {
                throw UsageError(std::string("--mix: ") + e.what());
            }
        }
        if (maxNodes->count()) {
            o.maxNodes = parseCount("--max-nodes", lastValue(*maxNodes));
        }
        if (maxMemory->count()) {
            o.maxMemoryMb = parseCount("--max-memory", lastValue(*maxMemory));
        }
        if (repro->count()) {
            o.repro = filePath("--repro", lastValue(*repro));
        }
        return o;
    }
    // Without --monkey these options would have no effect, so they are refused, not ignored. This
    // comes before the test for a SCRIPT, so "--minutes 5" alone is answered with the message
    // about --minutes.
    for (const CLI::Option* only : {minutes, mix, maxNodes, maxMemory, repro}) {
        if (only->count()) {
            throw UsageError(only->get_name() + " goes with --monkey only");
        }
    }
    if (!script->count()) {
        throw UsageError("no SCRIPT given");
    }
    o.script = lastValue(*script);
    return o;
}

} // namespace sim
