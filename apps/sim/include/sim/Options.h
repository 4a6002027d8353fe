// The runner's command line.
#pragma once

#include "sim/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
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

    // A monkey session instead of a script (SCRIPT is then empty).
    std::optional<std::uint32_t> monkey;
    double minutes = 60.0;
    std::string mix;                            // "KIND=W,..." as given; empty: the default mix
    std::optional<std::size_t> maxNodes;        // absent: the monkey's default
    std::optional<std::size_t> maxMemoryMb;     // absent: the build's default
    std::optional<std::filesystem::path> repro; // absent: monkey-SEED.txt
};

// args are the words after the program name. Accepts "--opt VALUE" and "--opt=VALUE"; "--" ends
// the options; an option given twice keeps its last value. With -h or --help nothing else is
// checked. Throws UsageError.
Options parseOptions(const std::vector<std::string>& args);

std::string usageText();

} // namespace sim
