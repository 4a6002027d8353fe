#include "PlayerOptions.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <engine/Decimal.h>
#include <optional>

namespace player {
namespace {

float parseFloat(const std::string& opt, const std::string& v) {
    const std::optional<float> f = eng::parseFloat(v);
    if (!f || !std::isfinite(*f)) {
        throw UsageError(opt + " needs a number, not '" + v + "'");
    }
    return *f;
}

unsigned long parseUnsigned(const std::string& opt, const std::string& v, unsigned long max) {
    unsigned long n = 0;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), n);
    if (r.ec != std::errc{} || r.ptr != v.data() + v.size() || n > max) {
        throw UsageError(opt + " needs a whole number up to " + std::to_string(max) + ", not '" + v + "'");
    }
    return n;
}

} // namespace

std::string usageText() {
    return "usage: glimmerfall [OPTIONS]\n"
           "  --assets DIR      asset folder searched before the project's own\n"
           "  --store PATH      settings file (default: the per-user data folder; for a\n"
           "                    script or a recording, a fresh store removed at exit)\n"
           "  --lang CODE       device language, two letters (default: from $LANG)\n"
           "  --banner F        the host's scale level; below 1 a banner strip shows (default 1.0)\n"
           "  --script FILE     play a runner script in the window, then exit;\n"
           "                    extra command: screenshot PATH\n"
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
           "  --verbose         print the game's debug lines\n"
           "  -h, --help        this text\n";
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    if (sim::asksForHelp(args)) {
        o.help = true;
        return o;
    }
    CLI::App app;
    sim::prepareApp(app);
    CLI::Option* assets = app.add_option("--assets")->type_name("DIR");
    CLI::Option* store = app.add_option("--store")->type_name("PATH");
    CLI::Option* lang = app.add_option("--lang")->type_name("CODE");
    CLI::Option* banner = app.add_option("--banner")->type_name("F");
    CLI::Option* script = app.add_option("--script")->type_name("FILE");
    CLI::Option* seed = app.add_option("--seed")->type_name("N");
    CLI::Option* record = app.add_option("--record")->type_name("FILE");
    CLI::Option* size = app.add_option("--size")->type_name("WxH");
    CLI::Option* font = app.add_option("--font")->type_name("PATH");
    // A flag takes no value ("--offscreen=1" is refused).
    const auto flag = [&app](const char* name, bool& to) {
        return app.add_flag(name, to)->disable_flag_override();
    };
    bool paced = false, fast = false;
    flag("--offscreen", o.offscreen);
    const CLI::Option* pacedFlag = flag("--paced", paced);
    const CLI::Option* fastFlag = flag("--fast", fast);
    flag("--verbose", o.verbose);
    sim::parseWords(app, args);

    if (assets->count()) {
        o.assets = sim::existingFolder("--assets", sim::lastValue(*assets));
    }
    if (store->count()) {
        o.store = sim::lastValue(*store);
    }
    if (lang->count()) {
        o.lang = sim::languageCode(sim::lastValue(*lang));
    }
    if (banner->count()) {
        o.banner = parseFloat("--banner", sim::lastValue(*banner));
        if (o.banner <= 0.0f || o.banner > 1.0f) {
            throw UsageError("--banner needs a number above 0 and at most 1");
        }
    }
    if (script->count()) {
        o.script = sim::lastValue(*script);
    }
    if (seed->count()) {
        o.seed = sim::seedValue(sim::lastValue(*seed));
    }
    if (record->count()) {
        const std::string v = sim::lastValue(*record);
        std::error_code ec;
        if (v.empty() || std::filesystem::is_directory(v, ec)) {
            throw UsageError("--record needs a file path, not '" + v + "'");
        }
        o.record = v;
    }
    if (size->count()) {
        const std::string v = sim::lastValue(*size);
        const auto x = v.find('x');
        if (x == std::string::npos) {
            throw UsageError("--size needs WIDTHxHEIGHT, e.g. 576x768");
        }
        o.width = static_cast<int>(parseUnsigned("--size", v.substr(0, x), 8192));
        o.height = static_cast<int>(parseUnsigned("--size", v.substr(x + 1), 8192));
        if (o.width < 16 || o.height < 16) {
            throw UsageError("--size needs at least 16x16");
        }
    }
    if (font->count()) {
        o.font = sim::lastValue(*font);
    }
    // Of --paced and --fast, the last one given counts.
    for (const CLI::Option* given : app.parse_order()) {
        if (given == pacedFlag || given == fastFlag) {
            o.paced = given == pacedFlag;
        }
    }
    return o;
}

std::string languageFromLocale(const char* locale) {
    if (!locale || std::strlen(locale) < 2) {
        return "en";
    }
    const auto a = static_cast<unsigned char>(locale[0]);
    const auto b = static_cast<unsigned char>(locale[1]);
    const bool twoLetters =
        std::isalpha(a) && std::isalpha(b) &&
        (locale[2] == '\0' || locale[2] == '_' || locale[2] == '.' || locale[2] == '@' || locale[2] == '-');
    if (!twoLetters) {
        return "en";
    }
    return {static_cast<char>(std::tolower(a)), static_cast<char>(std::tolower(b))};
}

std::filesystem::path storePath(const Options& options) {
    if (options.store) {
        return *options.store;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return std::filesystem::path(xdg) / "glimmerfall" / "settings.txt";
    }
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        return std::filesystem::path(home) / ".local" / "share" / "glimmerfall" / "settings.txt";
    }
    return "glimmerfall-settings.txt";
}

} // namespace player
