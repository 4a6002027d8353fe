// The desktop player's command line.
#pragma once

#include <cstdint>
#include <engine/Texture.h>
#include <filesystem>
#include <optional>
#include <sim/CommandLine.h>
#include <string>
#include <vector>

namespace player {

struct Options {
    // The options the runner takes too, under its names and ranges.
    std::optional<std::filesystem::path> assets;
    std::optional<std::filesystem::path> store;
    std::string lang; // empty: from $LANG
    // The host's scale level (--host-scale, or --banner); below 1 the
    // desktop host draws a banner strip.
    float hostScale = 1.0f;
    // A session from a first launch on a fresh store, removed at exit; the
    // saved settings are left as they are.
    bool fresh = false;
    std::optional<std::string> script;
    // Writes what reached the game as a runner script.
    std::optional<std::filesystem::path> record;
    std::optional<std::uint32_t> seed;
    int width = 0, height = 0;
    bool offscreen = false;
    // Scripts: true/false forces pacing at real time; unset paces only on a display.
    std::optional<bool> paced;
    std::optional<std::filesystem::path> font;
    // What the pictures decoded from files may take at once (--picture-budget MB).
    std::uint64_t pictureBudgetBytes = eng::assets::kDecodedPictureBudgetBytes;
    bool verbose = false;
    bool help = false;
};

// The runner's: both programs refuse the same mistakes the same way.
using UsageError = sim::UsageError;

// args are the words after the program name; "--opt VALUE" and "--opt=VALUE",
// as the runner takes them (-h and --help win, an option given twice keeps
// its last value); the options the runner takes too are the runner's
// (sim::SharedOptionSet), with --banner another name of --host-scale.
Options parseOptions(const std::vector<std::string>& args);
std::string usageText();

// The two-letter language of a locale such as "de_DE.UTF-8"; "en" for
// "C", "POSIX", empty or anything not starting with two letters.
std::string languageFromLocale(const char* locale);

// --store, else the saved settings: $XDG_DATA_HOME/glimmerfall/settings.txt,
// else $HOME/.local/share/glimmerfall/settings.txt, else
// ./glimmerfall-settings.txt.
std::filesystem::path storePath(const Options& options);

} // namespace player
