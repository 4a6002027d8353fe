#include "PlayerOptions.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace player {
namespace {

float parseFloat(const std::string& opt, const std::string& v) {
    float f = 0.0f;
    const auto r = std::from_chars(v.data(), v.data() + v.size(), f);
    if (r.ec != std::errc{} || r.ptr != v.data() + v.size() || !std::isfinite(f)) {
        throw UsageError(opt + " needs a number, not '" + v + "'");
    }
    return f;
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
           "                    script, a fresh store removed at exit)\n"
           "  --lang CODE       device language, two letters (default: from $LANG)\n"
           "  --banner F        the host's scale level; below 1 a banner strip shows (default 1.0)\n"
           "  --script FILE     play a runner script in the window, then exit;\n"
           "                    extra command: screenshot PATH\n"
           "  --paced | --fast  scripts at real time or as fast as possible\n"
           "                    (default: real time on a display, fast offscreen)\n"
           "  --seed N          seed of the game's random source (default: 1 for scripts, else the clock)\n"
           "  --size WxH        window size in pixels (default: fitted to the screen)\n"
           "  --offscreen       no window on screen (also chosen without a display)\n"
           "  --font PATH       font for picture labels (default: DejaVu Sans, or $GF_FONT)\n"
           "  --verbose         print the game's debug lines\n"
           "  --help            this text\n";
}

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string opt = args[i];
        std::optional<std::string> inlineValue;
        if (const auto eq = opt.find('='); opt.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = opt.substr(eq + 1);
            opt.resize(eq);
        }
        auto value = [&]() -> std::string {
            if (inlineValue) {
                return *inlineValue;
            }
            if (i + 1 >= args.size()) {
                throw UsageError(opt + " needs a value");
            }
            return args[++i];
        };
        auto flag = [&] {
            if (inlineValue) {
                throw UsageError(opt + " takes no value");
            }
        };
        if (opt == "--help" || opt == "-h") {
            o.help = true;
            return o;
        } else if (opt == "--assets") {
            o.assets = value();
        } else if (opt == "--store") {
            o.store = value();
        } else if (opt == "--lang") {
            o.lang = value();
            if (o.lang.size() < 2) {
                throw UsageError("--lang needs a two-letter code");
            }
        } else if (opt == "--banner") {
            o.banner = parseFloat(opt, value());
            if (o.banner <= 0.0f || o.banner > 1.0f) {
                throw UsageError("--banner needs a number above 0 and at most 1");
            }
        } else if (opt == "--script") {
            o.script = value();
        } else if (opt == "--seed") {
            o.seed = static_cast<std::uint32_t>(parseUnsigned(opt, value(), 0xffffffffUL));
        } else if (opt == "--size") {
            const std::string v = value();
            const auto x = v.find('x');
            if (x == std::string::npos) {
                throw UsageError("--size needs WIDTHxHEIGHT, e.g. 576x768");
            }
            o.width = static_cast<int>(parseUnsigned(opt, v.substr(0, x), 8192));
            o.height = static_cast<int>(parseUnsigned(opt, v.substr(x + 1), 8192));
            if (o.width < 16 || o.height < 16) {
                throw UsageError("--size needs at least 16x16");
            }
        } else if (opt == "--offscreen") {
            flag();
            o.offscreen = true;
        } else if (opt == "--paced") {
            flag();
            o.paced = true;
        } else if (opt == "--fast") {
            flag();
            o.paced = false;
        } else if (opt == "--font") {
            o.font = value();
        } else if (opt == "--verbose") {
            flag();
            o.verbose = true;
        } else {
            throw UsageError("unknown option " + opt);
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
