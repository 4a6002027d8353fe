// What the runner's and the desktop player's command lines share: the words
// are split by CLI11, the values checked here, so that both programs take
// the same forms and refuse the same mistakes with the same messages.
#pragma once

#include <cstdint>
#include <filesystem>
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

// The device language: two letters, returned lower-case ("DE" is "de").
std::string languageCode(const std::string& value);
// A seed of the game's 32-bit random source: decimal digits only.
std::uint32_t seedValue(const std::string& value);
// An asset folder that exists.
std::filesystem::path existingFolder(std::string_view option, const std::string& value);

} // namespace sim
