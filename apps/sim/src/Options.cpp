#include "sim/Options.h"

#include "sim/Script.h"

#include <cctype>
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
           "  --help              prints this usage\n"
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

std::uint32_t parseSeed(const std::string& v) {
    if (v.empty() || v.size() > 10) {
        throw UsageError("--seed needs a whole number from 0 to 4294967295, not '" + v + "'");
    }
    std::uint64_t n = 0;
    for (char c : v) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            throw UsageError("--seed needs a whole number from 0 to 4294967295, not '" + v + "'");
        }
        n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (n > 0xFFFFFFFFull) {
        throw UsageError("--seed needs a whole number from 0 to 4294967295, not '" + v + "'");
    }
    return static_cast<std::uint32_t>(n);
}

std::string parseLang(const std::string& v) {
    if (v.size() != 2 || !std::isalpha(static_cast<unsigned char>(v[0])) ||
        !std::isalpha(static_cast<unsigned char>(v[1]))) {
        throw UsageError("--lang needs a two-letter language code, not '" + v + "'");
    }
    std::string code = v;
    for (char& c : code) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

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
    // --help wins wherever it stands, so a half-remembered command line
    // still gets the usage instead of an error.
    for (const std::string& a : args) {
        if (a == "--") {
            break;
        }
        if (a == "--help") {
            o.help = true;
            return o;
        }
    }
    bool haveScript = false;
    bool optionsEnded = false;
    auto setScript = [&](const std::string& s) {
        if (haveScript) {
            throw UsageError("only one SCRIPT may be given ('" + o.script + "' and '" + s + "')");
        }
        o.script = s;
        haveScript = true;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a == "-" || a.size() < 2 || a.compare(0, 2, "--") != 0) {
            if (!optionsEnded && a.size() > 1 && a[0] == '-' && a != "-") {
                throw UsageError("unknown option '" + a + "'");
            }
            setScript(a);
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = a;
        std::optional<std::string> value;
        if (auto eq = a.find('='); eq != std::string::npos) {
            name = a.substr(0, eq);
            value = a.substr(eq + 1);
        }
        auto take = [&]() -> std::string {
            if (value) {
                return *value;
            }
            if (i + 1 >= args.size()) {
                throw UsageError(name + " needs a value");
            }
            return args[++i];
        };
        if (name == "--store") {
            const std::string v = take();
            std::error_code ec;
            if (v.empty() || std::filesystem::is_directory(v, ec)) {
                throw UsageError("--store needs a file path, not '" + v + "'");
            }
            o.store = v;
        } else if (name == "--seed") {
            o.seed = parseSeed(take());
        } else if (name == "--lang") {
            o.lang = parseLang(take());
        } else if (name == "--host-scale") {
            o.hostScale = parseScale(take());
        } else if (name == "--host-missing") {
            const std::string v = take();
            if (v.empty()) {
                throw UsageError("--host-missing needs a method name");
            }
            o.hostMissing.push_back(v);
        } else if (name == "--trace") {
            const std::string v = take();
            if (v.empty()) {
                throw UsageError("--trace needs a path");
            }
            o.trace = v;
        } else if (name == "--assets") {
            const std::string v = take();
            std::error_code ec;
            if (v.empty() || !std::filesystem::is_directory(v, ec)) {
                throw UsageError("--assets needs an existing folder, not '" + v + "'");
            }
            o.assets = v;
        } else {
            throw UsageError("unknown option '" + name + "'");
        }
    }
    if (!haveScript) {
        throw UsageError("no SCRIPT given");
    }
    return o;
}

} // namespace sim
