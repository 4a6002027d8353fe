/*
 * Turns the player's command line into an Options value and finds the language and the settings
 * file from the environment. parseOptions declares the options, lets the parser run once, and only
 * then reads, checks and combines the values; bad input ends in a UsageError. usageText calls
 * storePath, so the help names the settings file that a plain run would use.
 */
#include "PlayerOptions.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <engine/Texture.h>
#include <sim/Recorder.h>

namespace player {
namespace {

// Takes the whole string or throws. from_chars skips no spaces and accepts no sign here, an empty
// or overflowing value sets ec, and "12px" fails because the parse stops before the end.
unsigned long parseUnsigned(const std::string& opt, const std::string& v, unsigned long max) {
    unsigned long n = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
    if (r.ec != std::errc{} || r.ptr != v.data() + v.size() || n > max) {
        throw UsageError(opt + " needs a whole number up to " + std::to_string(max) + ", not " +
                         sim::quoteValue(v));
    }
    return n;
}

} // namespace

// The text depends on the environment, through storePath with default options. The budget is
// shifted from bytes to megabytes, the reverse of the shift in parseOptions.
std::string usageText() {
    return "usage: glimmerfall [OPTIONS]\n"
           "  --assets DIR      asset folder searched before the project's own\n"
           "  --store PATH      settings file (default: the saved settings, below; for a\n"
           "                    script or a recording, a fresh store removed at exit)\n"
           "  --fresh           play from a first launch on a fresh store removed at exit;\n"
           "                    the saved settings stay as they are\n"
           "  --lang CODE       device language, two letters (default: from $LANG)\n"
           "  --host-scale F    the host's scale level (a real host's is above 0 and at\n"
           "                    most 1); below 1 a banner strip shows (default 1.0);\n"
           "                    --banner F is the same; --any-host-scale takes any level\n"
           "  --script FILE     play a runner script in the window, then exit;\n"
           "                    extra commands: screenshot PATH, window W H (resizes it)\n"
           "  --record FILE     write what reaches the game (touches, back key, leaving and\n"
           "                    coming back, watched videos) as a runner script that\n"
           "                    glimmerfall-sim replays frame by frame\n"
           "  --paced | --fast  scripts at real time or as fast as possible\n"
           "                    (default: real time on a display, fast offscreen)\n"
           "  --seed N          seed of the game's random source (default: 1 for scripts and recordings,\n"
           "                    else the clock)\n"
           "  --size WxH        window size in pixels (default: fitted to the screen)\n"
           "  --offscreen       no window on screen (also chosen without a display)\n"
           "  --font PATH       font for picture labels (default: DejaVu Sans, or $GF_FONT)\n"
           "  --picture-budget MB\n"
           "                    what the pictures decoded from files may take at once\n"
           "                    (default " +
           std::to_string(eng::assets::kDecodedPictureBudgetBytes >> 20) +
           "); pictures past it are drawn as small placeholders\n"
           "  --verbose         print the game's debug lines (a line that repeats is printed\n"
           "                    again at its 10th, 100th, ... time, and counted at the end)\n"
           "  -h, --help        this text\n"
           "\n"
           "The saved settings (unlocks, language) are in\n"
           "  " +
           storePath(Options{}).string() +
           "\n"
           "($XDG_DATA_HOME/glimmerfall/settings.txt, else ~/.local/share/glimmerfall/settings.txt).\n"
           "To start again from a first launch, delete that file, or play once with --fresh.\n";
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    // Help wins over everything else: the function returns before parsing, so mistakes in the
    // other options are not reported.
    if (sim::asksForHelp(args)) {
        o.help = true;
        return o;
    }
    CLI::App app;
    sim::prepareApp(app);
    // Set up on app before parseWords and read after it, like the options added below.
    const sim::SharedOptionSet shared(app, {"--banner"});
    CLI::Option* script = app.add_option("--script")->type_name("FILE");
    CLI::Option* record = app.add_option("--record")->type_name("FILE");
    CLI::Option* size = app.add_option("--size")->type_name("WxH");
    CLI::Option* font = app.add_option("--font")->type_name("PATH");
    CLI::Option* budget = app.add_option("--picture-budget")->type_name("MB");
    // A flag takes no value ("--offscreen=1" is refused).
    const auto flag = [&app](const char* name, bool& to) {
        return app.add_flag(name, to)->disable_flag_override();
    };
    // These only give the parser somewhere to write; the loop at the end decides by the order of
    // the flags.
    bool paced = false, fast = false;
    flag("--offscreen", o.offscreen);
    const CLI::Option* pacedFlag = flag("--paced", paced);
    const CLI::Option* fastFlag = flag("--fast", fast);
    flag("--verbose", o.verbose);
    flag("--fresh", o.fresh);
    bool anyHostScale = false;
    flag("--any-host-scale", anyHostScale);
    // Fills the flags through the references given above, so the fields of o they name are set
    // from here on.
    sim::parseWords(app, args);

    const sim::SharedOptions values = shared.read();
    o.assets = values.assets;
    o.store = values.store;
    o.lang = values.lang.value_or("");
    o.hostScale = values.hostScale.value_or(o.hostScale);
    // A level no real host answers breaks the layout the game shows; it is
    // taken only when asked for as such.
    if (!anyHostScale && !(o.hostScale > 0.0f && o.hostScale <= 1.0f)) {
        // The condition is a negated range rather than two comparisons, so a NaN is refused as
        // well. 0 is refused and 1 is accepted.
        throw UsageError("--host-scale needs a level a real host answers, above 0 and at most 1, not " +
                         sim::exactDecimal(o.hostScale) + " (with --any-host-scale the host answers any)");
    }
    o.seed = values.seed;
    if (o.fresh && o.store) {
        throw UsageError("--fresh plays on a fresh store of its own; it does not go with --store");
    }
    if (script->count()) {
        o.script = sim::lastValue(*script);
    }
    if (record->count()) {
        o.record = sim::filePath("--record", sim::lastValue(*record));
    }
    if (size->count()) {
        const std::string v = sim::lastValue(*size);
        const auto x = v.find('x');
        if (x == std::string::npos) {
            throw UsageError("--size needs WIDTHxHEIGHT, e.g. 576x768, not " + sim::quoteValue(v));
        }
        // Splits at the first x: "576x768" gives 576 and 768, while in "1x2x3" the second part
        // "2x3" is refused as a number. The limit of 8192 keeps the casts to int exact.
        o.width = static_cast<int>(parseUnsigned("--size", v.substr(0, x), 8192));
        o.height = static_cast<int>(parseUnsigned("--size", v.substr(x + 1), 8192));
        if (o.width < 16 || o.height < 16) {
            throw UsageError("--size needs at least 16x16");
        }
    }
    if (font->count()) {
        o.font = sim::lastValue(*font);
    }
    if (budget->count()) {
        // Megabytes to bytes: 48 becomes 50331648. The largest value allowed gives 2 to the 40th
        // bytes, so the shift needs the 64-bit type.
        o.pictureBudgetBytes =
            std::uint64_t{parseUnsigned("--picture-budget", sim::lastValue(*budget), 1u << 20)} << 20;
    }
    // Of --paced and --fast, the last one given counts.
    for (const CLI::Option* given : app.parse_order()) {
        if (given == pacedFlag || given == fastFlag) {
            // Later flags overwrite earlier ones: "--paced --fast" leaves false. With neither
            // flag, o.paced keeps its initial value.
            o.paced = given == pacedFlag;
        }
    }
    return o;
}

// Takes the language from a locale name: "de_DE.UTF-8" gives "de". Null, an empty string, "C" and
// "POSIX" give "en".
std::string languageFromLocale(const char* locale) {
    if (!locale || std::strlen(locale) < 2) {
        return "en";
    }
    // The character functions are undefined for negative values, which a plain char may hold.
    const auto a = static_cast<unsigned char>(locale[0]);
    const auto b = static_cast<unsigned char>(locale[1]);
    // Reading the third character is within bounds, since two are known to exist and the
    // terminator follows at the latest. It must end the language part, so a longer word is not cut
    // to its first two letters.
    const bool twoLetters =
        std::isalpha(a) && std::isalpha(b) &&
        (locale[2] == '\0' || locale[2] == '_' || locale[2] == '.' || locale[2] == '@' || locale[2] == '-');
    if (!twoLetters) {
        return "en";
    }
    return {static_cast<char>(std::tolower(a)), static_cast<char>(std::tolower(b))};
}

// Only forms the path and creates nothing. A path given in the options comes first, and
// options.fresh is not looked at.
std::filesystem::path storePath(const Options& options) {
    if (options.store) {
        return *options.store;
    }
    // Only an absolute path counts; an unset, empty or relative value falls through to HOME, which
    // is tested the same way.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return std::filesystem::path(xdg) / "glimmerfall" / "settings.txt";
    }
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return std::filesystem::path(home) / ".local" / "share" / "glimmerfall" / "settings.txt";
    }
    // With neither variable usable, the file is relative to the working directory.
    return "glimmerfall-settings.txt";
}

} // namespace player
