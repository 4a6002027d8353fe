// The runner's command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sim {

struct Options {
    std::string script;                         // a file, or "-" for standard input
    std::optional<std::filesystem::path> store; // absent: a fresh store removed at exit
    std::uint32_t seed = 1;
    std::string lang = "en";
    float hostScale = 1.0f;
    std::vector<std::string> hostMissing;
    std::optional<std::filesystem::path> trace; // absent: standard output
    std::optional<std::filesystem::path> assets;
    bool help = false;
};

// A command line that cannot be run; the runner exits with status 2.
class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// args are the words after the program name. Accepts "--opt VALUE" and "--opt=VALUE"; "--" ends
// the options. With --help nothing else is checked.
Options parseOptions(const std::vector<std::string>& args);

std::string usageText();

} // namespace sim
