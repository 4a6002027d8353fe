/*
 * Turns the words of a command line into checked values and reports bad input as a UsageError. A
 * caller prepares the CLI11 app, adds its options, among them the shared ones of SharedOptionSet,
 * passes the words to parseWords() and only then calls read(). Values stay text until the checkers
 * here convert them. replayOptions() goes the other way and writes values as options.
 */
#include "sim/CommandLine.h"

#include "sim/Recorder.h"
#include "sim/Script.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <engine/Excerpt.h>
#include <system_error>

namespace sim {

// Words are compared whole with no regard to the options before them, so "--store -h" asks for
// help too. After "--" the words are plain arguments and no longer count.
bool asksForHelp(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--") {
            return false;
        }
        if (a == "--help" || a == "-h") {
            return true;
        }
    }
    return false;
}

// Must run before options are added, because CLI11 copies the defaults into each option as it is
// created. With no help flag, --help is left to asksForHelp(). With TakeLast, "--seed 1 --seed 2"
// means 2 and is no error.
void prepareApp(CLI::App& app) {
    app.set_help_flag();
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void parseWords(CLI::App& app, const std::vector<std::string>& args, std::string_view extraHint) {
    // A flag stands alone: CLI11 would read "--offscreen=1" as a value for it.
    for (const std::string& a : args) {
        if (a == "--") {
            break;
        }
        const auto eq = a.find('=');
        if (a.rfind("--", 0) == 0 && eq != std::string::npos) {
            const CLI::Option* opt = app.get_option_no_throw(a.substr(0, eq));
            if (opt && opt->get_expected_max() == 0) {
                throw UsageError(a.substr(0, eq) + " takes no value");
            }
        }
    }
    // CLI11 takes the words last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    // The two narrower errors derive from ParseError, so their handlers must stay ahead of the
    // general one.
    try {
        app.parse(reversed);
    } catch (const CLI::ExtrasError&) {
        const std::vector<std::string> extra = app.remaining();
        const std::string word = extra.empty() ? std::string() : extra.front();
        // A lone "-" counts as an argument; "--foo=3" is reported as "--foo".
        if (word.size() > 1 && word[0] == '-') {
            throw UsageError("unknown option " + quoteValue(word.substr(0, word.find('='))));
        }
        std::string message = "unexpected argument " + quoteValue(word);
        if (!extraHint.empty()) {
            message += " (" + std::string(extraHint) + ")";
        }
        throw UsageError(message);
    } catch (const CLI::ArgumentMismatch& e) {
        // CLI11 words a missing value "--seed: 1 required N missing".
        const std::string what = e.what();
        // The example becomes "--seed needs a value". The length test keeps size() - 8 from
        // wrapping below zero on a short text.
        const auto colon = what.find(':');
        if (colon != std::string::npos && what.size() > 8 &&
            what.compare(what.size() - 8, 8, " missing") == 0) {
            throw UsageError(what.substr(0, colon) + " needs a value");
        }
        throw UsageError(what);
    } catch (const CLI::ParseError& e) {
        throw UsageError(e.what());
    }
}

std::string lastValue(const CLI::Option& option) {
    const auto& given = option.results();
    return given.empty() ? std::string() : given.back();
}

std::string quoteValue(std::string_view value) {
    return eng::excerpt(value);
}

// Checks only the form: "EN" becomes "en", while "eng" and "e1" are refused. The casts matter
// because the <cctype> functions are undefined for negative char values.
std::string languageCode(const std::string& value) {
    const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    if (value.size() != 2 || !std::all_of(value.begin(), value.end(), letter)) {
        throw UsageError("--lang needs a two-letter language code, not " + quoteValue(value));
    }
    std::string code = value;
    for (char& c : code) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

// Ten digits make at most 9999999999, which n holds without overflow, so the limit can be tested
// after the loop: 4294967296 is read, then refused. Signs, spaces and an eleventh digit, even a
// leading zero, fail before it.
std::uint32_t seedValue(std::string_view option, const std::string& value) {
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    std::uint64_t n = 0;
    bool ok = !value.empty() && value.size() <= 10 && std::all_of(value.begin(), value.end(), digit);
    for (std::size_t i = 0; ok && i < value.size(); ++i) {
        n = n * 10 + static_cast<std::uint64_t>(value[i] - '0');
    }
    if (!ok || n > 0xFFFFFFFFull) {
        throw UsageError(std::string(option) + " needs a whole number from 0 to 4294967295, not " +
                         quoteValue(value));
    }
    return static_cast<std::uint32_t>(n);
}

std::filesystem::path existingFolder(std::string_view option, const std::string& value) {
    std::error_code ec;
    if (value.empty() || !std::filesystem::is_directory(value, ec)) {
        throw UsageError(std::string(option) + " needs an existing folder, not " + quoteValue(value));
    }
    return value;
}

float hostScaleValue(std::string_view option, const std::string& value) {
    double d = 0;
    // A real host answers the share of the screen left to the game once its
    // banner is placed (above 0, at most 1), but the runner has always let a
    // script's author make the host answer any float, and outside tools may
    // rely on that; both programs take the same range.
    if (!parseDecimal(value, d) || !std::isfinite(static_cast<float>(d))) {
        throw UsageError(std::string(option) + " needs a decimal number, not " + quoteValue(value));
    }
    return static_cast<float>(d);
}

// The file need not exist yet; just an empty value and an existing folder are refused.
std::filesystem::path filePath(std::string_view option, const std::string& value) {
    std::error_code ec;
    if (value.empty() || std::filesystem::is_directory(value, ec)) {
        throw UsageError(std::string(option) + " needs a file path, not " + quoteValue(value));
    }
    return value;
}

// CLI11 reads comma-separated names as one option, so an alias "--scale" makes
// "--host-scale,--scale". The app owns the options and must outlive the pointers kept here.
SharedOptionSet::SharedOptionSet(CLI::App& app, const std::vector<std::string>& hostScaleAliases) {
    std::string scaleNames = "--host-scale";
    for (const std::string& alias : hostScaleAliases) {
        scaleNames += "," + alias;
    }
    store_ = app.add_option("--store")->type_name("PATH");
    seed_ = app.add_option("--seed")->type_name("N");
    lang_ = app.add_option("--lang")->type_name("CODE");
    assets_ = app.add_option("--assets")->type_name("DIR");
    hostScale_ = app.add_option(scaleNames)->type_name("F");
}

// Fields whose option was not given keep the defaults of SharedOptions. Errors name --host-scale
// even when an alias was typed.
SharedOptions SharedOptionSet::read() const {
    SharedOptions o;
    if (store_->count()) {
        o.store = filePath("--store", lastValue(*store_));
    }
    if (seed_->count()) {
        o.seed = seedValue("--seed", lastValue(*seed_));
    }
    if (lang_->count()) {
        o.lang = languageCode(lastValue(*lang_));
    }
    if (assets_->count()) {
        o.assets = existingFolder("--assets", lastValue(*assets_));
    }
    if (hostScale_->count()) {
        o.hostScale = hostScaleValue("--host-scale", lastValue(*hostScale_));
    }
    return o;
}

namespace {

// A word of a command line shown for a shell: as it is when it is plain,
// else in single quotes.
std::string shellWord(const std::string& word) {
    const auto plain = [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) ||
               std::string_view("_./-+=:,@%").find(c) != std::string_view::npos;
    };
    if (!word.empty() && std::all_of(word.begin(), word.end(), plain)) {
        return word;
    }
    std::string out = "'";
    for (const char c : word) {
        // A single quote cannot stand inside single quotes, so it closes them, adds an escaped one
        // and opens them again: it's becomes 'it'\''s'.
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

} // namespace

// Each part starts with a space, so the result can follow a program name directly: seed 7, "en",
// scale 1 and no assets give " --seed 7".
std::string replayOptions(std::uint32_t seed, const std::string& lang, float hostScale,
                          const std::optional<std::filesystem::path>& assets) {
    std::string out = " --seed " + std::to_string(seed);
    if (lang != "en") {
        out += " --lang " + lang;
    }
    if (hostScale != 1.0f) {
        out += " --host-scale " + exactDecimal(hostScale);
    }
    if (assets) {
        out += " --assets " + shellWord(assets->string());
    }
    return out;
}

} // namespace sim
