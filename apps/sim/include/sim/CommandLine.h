// What the runner's and the desktop player's command lines share: the words
// are split by CLI11, the values checked here, so that both programs take
// the same forms and refuse the same mistakes with the same messages. The
// options both programs take are declared here once, each with one name
// and one range (SharedOptionSet); the runner's names are the ones outside
// tools rely on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace sim {

// A command line that cannot be run; the program exits with status 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// True when "-h" or "--help" stands anywhere before a "--": help wins over
// any mistake elsewhere on the line, so a half-remembered command line still
// gets the usage.
bool asksForHelp(const std::vector<std::string>& args);

// Sets app up as both programs want it before options are added: help is
// asksForHelp's, and an option given twice keeps its last value.
void prepareApp(CLI::App& app);

// Parses args (the words after the program name) with app; "--opt VALUE",
// "--opt=VALUE" and "--" are understood. A word app does not take is a
// UsageError: "unknown option '-x'" for a dash-word, else
// "unexpected argument 'W'" followed by extraHint when given.
void parseWords(CLI::App& app, const std::vector<std::string>& args, std::string_view extraHint = {});

// The last value given for option, as written (also an empty one).
std::string lastValue(const CLI::Option& option);

// A value as a message quotes it: short, and with control bytes and bytes
// that are not UTF-8 escaped (eng::excerpt).
std::string quoteValue(std::string_view value);

// The device language: two letters, returned lower-case ("DE" is "de").
std::string languageCode(const std::string& value);
// A seed of a 32-bit random source, decimal digits only; option names the
// option in the message ("--seed", "--monkey").
std::uint32_t seedValue(std::string_view option, const std::string& value);
// The host's scale level: a decimal above 0 and at most 1.
float hostScaleValue(std::string_view option, const std::string& value);
// An asset folder that exists.
std::filesystem::path existingFolder(std::string_view option, const std::string& value);
// A file to write: not empty, not a folder.
std::filesystem::path filePath(std::string_view option, const std::string& value);

// The options both programs take, as given (absent: not given); each
// program has its own defaults.
struct SharedOptions {
    std::optional<std::filesystem::path> store;
    std::optional<std::uint32_t> seed;
    std::optional<std::string> lang; // two letters, lower case
    std::optional<std::filesystem::path> assets;
    std::optional<float> hostScale; // above 0, at most 1
};

// Declares the shared options on an app made ready by prepareApp:
// --store PATH, --seed N, --lang CODE, --assets DIR and --host-scale F, the
// last also under the names in hostScaleAliases (the player's --banner).
// read() checks the values once parseWords has run.
class SharedOptionSet {
  public:
    explicit SharedOptionSet(CLI::App& app, const std::vector<std::string>& hostScaleAliases = {});
    SharedOptions read() const;

  private:
    CLI::Option* store_;
    CLI::Option* seed_;
    CLI::Option* lang_;
    CLI::Option* assets_;
    CLI::Option* hostScale_;
};

// The runner's options that replay a session played with these values:
// " --seed N", then --lang, --host-scale and --assets where they are not the
// runner's defaults; the scale as the decimal that reads back as exactly it.
std::string replayOptions(std::uint32_t seed, const std::string& lang, float hostScale,
                          const std::optional<std::filesystem::path>& assets);

} // namespace sim
