// Where the game's own pictures, sounds and particle files are, for the
// programs that run it (the runner, the desktop player): the engine knows no
// folder, the app hands it in its runtime's description.
#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace sim {

// The repository's assets folder, compiled in.
std::filesystem::path gameAssetsDir();

// The folders to search: first the one the command line names, if any,
// then the game's own.
std::vector<std::filesystem::path> assetSearchPaths(const std::optional<std::filesystem::path>& first);

} // namespace sim
