// Pictures and the asset search path.
//
// A picture's size comes from its PNG header when the file exists in the
// search path, otherwise from the placeholder manifest "pictures.tsv" (file
// name, width, height, colour, optional kind, optional caption) found in the
// search path. A file that cannot be read, or would cost more than a phone
// can give a picture, is refused with a warning naming it and drawn as a
// placeholder.
#pragma once

#include "engine/Geometry.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

struct Texture {
    std::string file;
    Size size;
    // Full path of the real file, when one was found.
    std::optional<std::filesystem::path> path;
    // Placeholder look from the manifest (also set for real files listed there).
    Color4B placeholderColor{200, 200, 200, 255};
    std::string kind;   // e.g. "background", "character", "button"; may be empty
    bool known = false; // false: neither a file nor in the manifest
    // What a placeholder's label says, from the manifest; may be empty.
    std::string caption;
};

namespace assets {

// Folders searched in order (the runtime's RuntimeDef::assetSearchPaths);
// none in a fresh process. The app knows where its assets are.
void setSearchPaths(std::vector<std::filesystem::path> paths);
void addSearchPath(std::filesystem::path path);
const std::vector<std::filesystem::path>& searchPaths();
// The first existing file of that name in the search path.
std::optional<std::filesystem::path> fullPath(std::string_view file);
// What a picture may cost. A phone decodes a picture into width x height x 4
// bytes (and holds a copy on its way to the GPU), and 4096 is the largest
// texture side every phone GPU takes; a file is read whole before decoding.
// Larger pictures are refused from their header, before anything is decoded,
// and drawn as placeholders.
inline constexpr std::uint32_t kMaxPictureSide = 4096;
inline constexpr std::uint64_t kMaxPicturePixels = 8u << 20; // 32 MB decoded
inline constexpr std::uintmax_t kMaxPictureFileBytes = 16u << 20;
// Chunks a picture file may have, image data included: an encoder writes its
// image data in pieces of 8 KB or more, so a file of the largest size has
// about 2,000. More are padding (empty chunks by the million) that every
// reader would have to walk; such a file is refused once this many are seen.
inline constexpr std::uint32_t kMaxPictureChunks = 8192;
// The manifest's bounds: ours is about 25 KB, its longest line 116 bytes. A
// larger file is not read; a longer line is ignored, each with a warning.
inline constexpr std::uintmax_t kMaxManifestBytes = 1u << 20;
inline constexpr std::size_t kMaxManifestLineBytes = 1024;
// What all decoded pictures held at once may cost by default: a phone's share
// of memory for one game's pictures. A phone of 2 GB, the small end of those
// the game runs on, leaves a game in the foreground about 512 MB before the
// system starts ending apps; half of that goes to the pictures, the rest to
// the system's copies, the sound and the code. RuntimeDef's
// decodedPictureBudgetBytes sets another (the player's --picture-budget, the
// page's ?picture-budget=).
inline constexpr std::uint64_t kDecodedPictureBudgetBytes = 256u << 20;

// A picture file as its header and chunk list describe it, checked without
// decoding anything: a PNG of at most the sizes above whose image data is
// there (a file cut short, or a header alone, claims pixels it cannot hold).
struct PictureFile {
    std::uintmax_t bytes = 0;
    // From the header, when there is a readable one.
    std::optional<Size> size;
    // Why it may not be decoded; empty when it may.
    std::string refusal;
};
PictureFile inspectPicture(const std::filesystem::path& path);
// The same checks on a file's bytes in memory.
PictureFile inspectPicture(std::span<const std::uint8_t> bytes);
// A picture file's bytes, for a renderer to decode, when it passes the same
// checks; nullopt with the reason when it does not or cannot be read.
std::optional<std::vector<std::uint8_t>> readPicture(const std::filesystem::path& path, std::string& error);

} // namespace assets

// Texture cache keyed by file name: one texture for each name asked for,
// for the cache's life.
class TextureCache {
  public:
    static TextureCache& get();
    // Never null. Unknown pictures get size 0 and one warning line.
    const Texture* texture(std::string_view file);
    // Forgets what it read (the search path changed; memory was given back):
    // the manifest, and every picture's size and file. Textures handed out
    // stay valid: sprites hold them. A name asked for again is read again
    // into its same texture, so the cache never holds more than one texture
    // for each name, however often it is cleared.
    void clear();
    // Textures held.
    std::size_t size() const { return cache_.size(); }

  private:
    void loadManifest();
    bool manifestLoaded_ = false;
    struct Entry {
        Size size;
        Color4B color;
        std::string kind;
        std::string caption;
    };
    std::unordered_map<std::string, Entry> manifest_;
    struct Cached {
        std::unique_ptr<Texture> texture;
        // The clear() it was read after; an older one is read again.
        std::uint64_t generation = 0;
    };
    std::unordered_map<std::string, Cached> cache_;
    std::uint64_t generation_ = 0;
};

} // namespace eng
