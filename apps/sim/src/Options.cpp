#include "sim/Options.h"

#include "sim/Script.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <system_error>

namespace sim {

std::string usageText() {
    return "usage: glimmerfall-sim [OPTIONS] SCRIPT\n"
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
           "  --host-scale F      the float the host's getScaleLevel answers (default 1.0)\n"
           "  --host-missing NAME the host has no method NAME (repeatable)\n"
           "  --trace PATH        where the trace goes (default: standard output)\n"
           "  --assets DIR        extra asset folder searched before the project's own\n"
           "  -h, --help          prints this usage\n"
           "\n"
           "script commands (one a line, '#' starts a comment; design points, y up):\n"
           "  wait S | frames N | down X Y | move X Y | up X Y | tap X Y\n"
           "  drag X1 Y1 X2 Y2 N | glide X1 Y1 X2 Y2 N | back | reward\n"
           "  background | foreground | dump PATH\n"
           "\n"
           "exit status: 0 the script ran to its end; 2 a bad command line or script line\n"
           "(nothing has run); 1 any other failure.\n";
}

namespace {

float parseScale(const std::string& v) {
    double d = 0;
    if (!parseDecimal(v, d) || !std::isfinite(static_cast<float>(d))) {
        throw UsageError("--host-scale needs a decimal number, not '" + v + "'");
    }
    return static_cast<float>(d);
}

} // namespace

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    if (asksForHelp(args)) {
        o.help = true;
        return o;
    }
    CLI::App app;
    prepareApp(app);
    CLI::Option* store = app.add_option("--store")->type_name("PATH");
    CLI::Option* seed = app.add_option("--seed")->type_name("N");
    CLI::Option* lang = app.add_option("--lang")->type_name("CODE");
    CLI::Option* scale = app.add_option("--host-scale")->type_name("F");
    CLI::Option* missing = app.add_option("--host-missing")
                               ->type_name("NAME")
                               ->expected(1)
                               ->allow_extra_args(false)
                               ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    CLI::Option* trace = app.add_option("--trace")->type_name("PATH");
    CLI::Option* assets = app.add_option("--assets")->type_name("DIR");
    CLI::Option* script = app.add_option("SCRIPT")->type_name("SCRIPT");
    parseWords(app, args, "only one SCRIPT may be given");

    if (store->count()) {
        const std::string v = lastValue(*store);
        std::error_code ec;
        if (v.empty() || std::filesystem::is_directory(v, ec)) {
            throw UsageError("--store needs a file path, not '" + v + "'");
        }
        o.store = v;
    }
    if (seed->count()) {
        o.seed = seedValue(lastValue(*seed));
    }
    if (lang->count()) {
        o.lang = languageCode(lastValue(*lang));
    }
    if (scale->count()) {
        o.hostScale = parseScale(lastValue(*scale));
    }
    for (const std::string& v : missing->results()) {
        if (v.empty()) {
            throw UsageError("--host-missing needs a method name");
        }
        o.hostMissing.push_back(v);
    }
    if (trace->count()) {
        const std::string v = lastValue(*trace);
        if (v.empty()) {
            throw UsageError("--trace needs a path");
        }
        o.trace = v;
    }
    if (assets->count()) {
        o.assets = existingFolder("--assets", lastValue(*assets));
    }
    if (!script->count()) {
        throw UsageError("no SCRIPT given");
    }
    o.script = lastValue(*script);
    return o;
}

} // namespace sim
