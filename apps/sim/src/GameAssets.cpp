/*
 * Builds the list of asset folders: the caller's own, when given, then the one fixed at build
 * time.
 */
#include "sim/GameAssets.h"

namespace sim {

std::filesystem::path gameAssetsDir() {
    return GF_GAME_ASSETS_DIR;
}

std::vector<std::filesystem::path> assetSearchPaths(const std::optional<std::filesystem::path>& first) {
    std::vector<std::filesystem::path> paths;
    if (first) {
        paths.push_back(*first);
    }
    paths.push_back(gameAssetsDir());
    return paths;
}

} // namespace sim
