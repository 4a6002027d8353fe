#include "sim/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <system_error>

namespace sim {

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
    try {
        app.parse(reversed);
    } catch (const CLI::ExtrasError&) {
        const std::vector<std::string> extra = app.remaining();
        const std::string word = extra.empty() ? std::string() : extra.front();
        if (word.size() > 1 && word[0] == '-') {
            throw UsageError("unknown option '" + word.substr(0, word.find('=')) + "'");
        }
        std::string message = "unexpected argument '" + word + "'";
        if (!extraHint.empty()) {
            message += " (" + std::string(extraHint) + ")";
        }
        throw UsageError(message);
    } catch (const CLI::ArgumentMismatch& e) {
        // CLI11 words a missing value "--seed: 1 required N missing".
        const std::string what = e.what();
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

std::string languageCode(const std::string& value) {
    const auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    if (value.size() != 2 || !std::all_of(value.begin(), value.end(), letter)) {
        throw UsageError("--lang needs a two-letter language code, not '" + value + "'");
    }
    std::string code = value;
    for (char& c : code) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return code;
}

std::uint32_t seedValue(const std::string& value) {
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    std::uint64_t n = 0;
    bool ok = !value.empty() && value.size() <= 10 && std::all_of(value.begin(), value.end(), digit);
    for (std::size_t i = 0; ok && i < value.size(); ++i) {
        n = n * 10 + static_cast<std::uint64_t>(value[i] - '0');
    }
    if (!ok || n > 0xFFFFFFFFull) {
        throw UsageError("--seed needs a whole number from 0 to 4294967295, not '" + value + "'");
    }
    return static_cast<std::uint32_t>(n);
}

std::filesystem::path existingFolder(std::string_view option, const std::string& value) {
    std::error_code ec;
    if (value.empty() || !std::filesystem::is_directory(value, ec)) {
        throw UsageError(std::string(option) + " needs an existing folder, not '" + value + "'");
    }
    return value;
}

} // namespace sim
