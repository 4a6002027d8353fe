#include "engine/Texture.h"

#include "EngineState.h"
#include "engine/Decimal.h"
#include "engine/Excerpt.h"
#include "engine/Log.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

namespace eng {
namespace assets {
namespace {

bool withinLimits(std::uint64_t w, std::uint64_t h) {
    return w <= kMaxPictureSide && h <= kMaxPictureSide && w * h <= kMaxPicturePixels;
}

std::vector<std::filesystem::path>& paths() {
    return state().searchPaths;
}

} // namespace

void setSearchPaths(std::vector<std::filesystem::path> p) {
    paths() = std::move(p);
    TextureCache::get().clear();
}

void addSearchPath(std::filesystem::path p) {
    paths().push_back(std::move(p));
    TextureCache::get().clear();
}

const std::vector<std::filesystem::path>& searchPaths() {
    return paths();
}

std::optional<std::filesystem::path> fullPath(std::string_view file) {
    if (file.empty()) {
        return std::nullopt;
    }
    // Asset names are plain names inside the search folders: a name that
    // climbs out of them or is absolute is not an asset.
    const std::filesystem::path rel{std::string(file)};
    if (rel.is_absolute()) {
        return std::nullopt;
    }
    for (const auto& part : rel) {
        if (part == "..") {
            return std::nullopt;
        }
    }
    std::error_code ec;
    for (const auto& dir : paths()) {
        for (const auto& candidate : {dir / rel, dir / "particles" / rel}) {
            if (std::filesystem::is_regular_file(candidate, ec)) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Deflate, PNG's compression, packs at most about 1032 bytes into one.
constexpr std::uint64_t kMaxDeflateRatio = 1032;
// How much of a file one read of its chunk headers takes.
constexpr std::size_t kPictureReadWindow = 64u << 10;

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

// Bits per pixel of a PNG's colour type and bit depth; 0 for a pair PNG
// does not have (grey takes 1, 2, 4, 8 or 16 bits, a palette up to 8, the
// others 8 or 16).
std::uint64_t bitsPerPixel(std::uint8_t colourType, std::uint8_t depth) {
    const bool small = depth == 1 || depth == 2 || depth == 4;
    const bool whole = depth == 8 || depth == 16;
    switch (colourType) {
    case 0: // grey
        return small || whole ? depth : 0;
    case 3: // palette
        return small || depth == 8 ? depth : 0;
    case 2: // RGB
        return whole ? 3u * depth : 0;
    case 4: // grey and alpha
        return whole ? 2u * depth : 0;
    case 6: // RGBA
        return whole ? 4u * depth : 0;
    default:
        return 0;
    }
}

// Reads n bytes at offset into out; false when the file ends first.
using ReadAt = std::function<bool(std::uint64_t offset, std::size_t n, std::uint8_t* out)>;

// The checks of inspectPicture on any source of the file's bytes: the header
// first, then only the chunks' headers (never their data), at most
// kMaxPictureChunks of them, so a huge, cut or padded file costs a few reads.
void check(PictureFile& f, const ReadAt& read) {
    if (f.bytes > kMaxPictureFileBytes) {
        f.refusal =
            "is larger than a picture file may be (" + std::to_string(kMaxPictureFileBytes) + " bytes)";
        return;
    }
    // The signature, then the IHDR chunk: its length and type, the width and
    // the height (all a sprite's size needs), the rest of its data, its CRC.
    std::uint8_t h[33];
    if (!read(0, 8, h) || std::memcmp(h, kPngSignature, 8) != 0) {
        f.refusal = "is not a PNG file";
        return;
    }
    if (!read(8, 16, h + 8) || be32(h + 8) != 13 || std::memcmp(h + 12, "IHDR", 4) != 0) {
        f.refusal = "has no PNG header";
        return;
    }
    const std::uint32_t w = be32(h + 16), ht = be32(h + 20);
    if (w == 0 || ht == 0 || w > 0x7fffffffu || ht > 0x7fffffffu) {
        f.refusal = "has a damaged PNG header";
        return;
    }
    f.size = Size{static_cast<float>(w), static_cast<float>(ht)};
    const std::uint64_t pixels = std::uint64_t{w} * ht;
    if (!withinLimits(w, ht)) {
        f.refusal = "is larger than a picture may be (" + std::to_string(kMaxPictureSide) +
                    " pixels a side, " + std::to_string(kMaxPicturePixels) + " pixels in all)";
        return;
    }
    if (!read(24, 9, h + 24)) {
        f.refusal = "holds no image data";
        return;
    }
    // Then the compression, filter and interlace methods: 0, 0 and 0 or 1.
    const std::uint64_t bits = bitsPerPixel(h[25], h[24]);
    if (bits == 0 || h[26] != 0 || h[27] != 0 || h[28] > 1) {
        f.refusal = "has a damaged PNG header";
        return;
    }
    std::uint64_t at = 33, data = 0;
    for (std::uint32_t chunks = 0;; ++chunks) {
        if (chunks == kMaxPictureChunks) {
            f.refusal = "has more than " + std::to_string(kMaxPictureChunks) + " chunks";
            return;
        }
        std::uint8_t chunk[8];
        if (!read(at, 8, chunk)) {
            f.refusal = data == 0 ? "holds no image data" : "is cut short";
            return;
        }
        const std::uint32_t length = be32(chunk);
        if (std::memcmp(chunk + 4, "IEND", 4) == 0) {
            break;
        }
        if (std::memcmp(chunk + 4, "IDAT", 4) == 0) {
            data += length;
        }
        at += 12 + std::uint64_t{length};
        if (at > f.bytes) {
            f.refusal = "is cut short";
            return;
        }
    }
    if (data == 0) {
        f.refusal = "holds no image data";
    } else if (data * kMaxDeflateRatio < (pixels * bits + 7) / 8) {
        f.refusal = "holds too little image data for its size (it is cut short or damaged)";
    }
}

} // namespace

PictureFile inspectPicture(const std::filesystem::path& path) {
    PictureFile f;
    std::error_code ec;
    f.bytes = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) {
        f.refusal = "cannot be read";
        return f;
    }
    // Chunk headers are read through a window of the file: the small chunks
    // that follow each other cost one read between them.
    std::vector<std::uint8_t> window;
    std::uint64_t windowAt = 0;
    check(f, [&](std::uint64_t offset, std::size_t n, std::uint8_t* out) {
        if (offset < windowAt || offset + n > windowAt + window.size()) {
            window.resize(kPictureReadWindow);
            in.clear();
            in.seekg(static_cast<std::streamoff>(offset));
            in.read(reinterpret_cast<char*>(window.data()), static_cast<std::streamsize>(window.size()));
            window.resize(static_cast<std::size_t>(in.gcount()));
            windowAt = offset;
            if (n > window.size()) {
                return false;
            }
        }
        std::memcpy(out, window.data() + (offset - windowAt), n);
        return true;
    });
    return f;
}

PictureFile inspectPicture(std::span<const std::uint8_t> bytes) {
    PictureFile f;
    f.bytes = bytes.size();
    check(f, [bytes](std::uint64_t offset, std::size_t n, std::uint8_t* out) {
        if (offset > bytes.size() || n > bytes.size() - offset) {
            return false;
        }
        std::memcpy(out, bytes.data() + offset, n);
        return true;
    });
    return f;
}

std::optional<std::vector<std::uint8_t>> readPicture(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) {
        error = "cannot be read";
        return std::nullopt;
    }
    if (size > kMaxPictureFileBytes) {
        // Not read: the check refuses it by its size alone.
        PictureFile f;
        f.bytes = size;
        check(f, [](std::uint64_t, std::size_t, std::uint8_t*) { return false; });
        error = f.refusal;
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot be read";
        return std::nullopt;
    }
    const PictureFile f = inspectPicture(bytes);
    if (!f.refusal.empty()) {
        error = f.refusal;
        return std::nullopt;
    }
    return bytes;
}

} // namespace assets

TextureCache& TextureCache::get() {
    return state().textures;
}

void TextureCache::clear() {
    // Sprites hold plain pointers to their textures: entries are kept and
    // marked out of date, read again in place when next asked for.
    ++generation_;
    manifest_.clear();
    manifestLoaded_ = false;
}

namespace {

bool parseColor(std::string_view s, Color4B& out) {
    if (s.size() != 7 || s[0] != '#') {
        return false;
    }
    unsigned v = 0;
    auto r = std::from_chars(s.data() + 1, s.data() + 7, v, 16);
    if (r.ec != std::errc{} || r.ptr != s.data() + 7) {
        return false;
    }
    out = Color4B{static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                  static_cast<std::uint8_t>(v), 255};
    return true;
}

} // namespace

namespace {

// The manifest's text, at most kMaxManifestBytes of it; nullopt with a
// warning for a file that is larger or not a file.
std::optional<std::string> readManifest(const std::filesystem::path& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!std::filesystem::is_regular_file(status) || !in) {
        log::warn("%s cannot be read as a manifest: not read", path.c_str());
        return std::nullopt;
    }
    // Read no further than one byte past the bound, whatever the file claims.
    std::string text(static_cast<std::size_t>(assets::kMaxManifestBytes) + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > assets::kMaxManifestBytes) {
        log::warn("%s is larger than a manifest may be (%ju bytes): not read", path.c_str(),
                  static_cast<std::uintmax_t>(assets::kMaxManifestBytes));
        return std::nullopt;
    }
    return text;
}

// The bad lines a manifest names one by one; the rest are counted.
constexpr int kNamedBadLines = 10;

} // namespace

void TextureCache::loadManifest() {
    manifestLoaded_ = true;
    // Every search folder may carry a manifest; the first mention of a name wins.
    for (const auto& dir : assets::searchPaths()) {
        const std::filesystem::path path = dir / "pictures.tsv";
        const std::optional<std::string> text = readManifest(path);
        if (!text) {
            continue;
        }
        int lineNo = 0, bad = 0;
        const auto badLine = [&](const std::string& why) {
            if (++bad <= kNamedBadLines) {
                log::warn("%s:%d: %s", path.c_str(), lineNo, why.c_str());
            }
        };
        std::string_view rest = *text;
        while (!rest.empty()) {
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            const std::string_view line = rest.substr(0, end);
            rest.remove_prefix(std::min(end + 1, rest.size()));
            ++lineNo;
            if (line.empty() || line[0] == '#') {
                continue;
            }
            if (line.size() > assets::kMaxManifestLineBytes) {
                badLine("line longer than a manifest's line may be (" +
                        std::to_string(assets::kMaxManifestLineBytes) + " bytes) ignored");
                continue;
            }
            std::vector<std::string> f;
            std::stringstream ss{std::string(line)};
            std::string field;
            while (std::getline(ss, field, '\t')) {
                f.push_back(field);
            }
            float w = 0, h = 0;
            Color4B c;
            auto num = [](const std::string& s, float& v) {
                const std::optional<float> parsed = parseFloat(s);
                v = parsed.value_or(0.0f);
                return parsed && v >= 0;
            };
            if (f.size() < 4 || !num(f[1], w) || !num(f[2], h) || !parseColor(f[3], c)) {
                badLine("bad manifest line ignored");
                continue;
            }
            // Names are text: one that is not UTF-8 would print as another.
            if (!isUtf8(f[0]) || (f.size() > 5 && !isUtf8(f[5]))) {
                badLine("manifest line whose name or caption is not UTF-8 ignored");
                continue;
            }
            manifest_.try_emplace(f[0], Entry{Size{w, h}, c, f.size() > 4 ? f[4] : std::string(),
                                              f.size() > 5 ? f[5] : std::string()});
        }
        if (bad > kNamedBadLines) {
            log::warn("%s: %d more bad lines ignored", path.c_str(), bad - kNamedBadLines);
        }
    }
}

const Texture* TextureCache::texture(std::string_view file) {
    const auto found = cache_.find(std::string(file));
    if (found != cache_.end() && found->second.generation == generation_) {
        return found->second.texture.get();
    }
    if (!manifestLoaded_) {
        loadManifest();
    }
    auto tex = std::make_unique<Texture>();
    tex->file = std::string(file);
    auto m = manifest_.find(tex->file);
    if (m != manifest_.end()) {
        tex->size = m->second.size;
        tex->placeholderColor = m->second.color;
        tex->kind = m->second.kind;
        tex->caption = m->second.caption;
        tex->known = true;
    }
    bool refused = false;
    if (auto p = assets::fullPath(file)) {
        const assets::PictureFile f = assets::inspectPicture(*p);
        // The header's size is the sprite's, also for a file that cannot be
        // drawn (a header alone, a file cut short): the layout and touch
        // areas stay those of the art. A size beyond the limits is not
        // believed: then the manifest's stands.
        if (f.size && assets::withinLimits(static_cast<std::uint64_t>(f.size->width),
                                           static_cast<std::uint64_t>(f.size->height))) {
            tex->size = *f.size;
            tex->known = true;
        }
        if (f.refusal.empty()) {
            tex->path = *p;
        } else {
            const std::string size = f.size ? std::to_string(static_cast<long long>(f.size->width)) + " x " +
                                                  std::to_string(static_cast<long long>(f.size->height)) +
                                                  " pixels, "
                                            : std::string();
            log::warn("picture %s (%s%ju bytes) %s: %s", p->c_str(), size.c_str(), f.bytes, f.refusal.c_str(),
                      tex->known ? "drawn as a placeholder" : "nothing is drawn");
            refused = true;
        }
    }
    if (!tex->known && !file.empty() && !refused) {
        log::warn("picture not found: %s", tex->file.c_str());
    }
    if (found != cache_.end()) {
        *found->second.texture = std::move(*tex);
        found->second.generation = generation_;
        return found->second.texture.get();
    }
    const Texture* raw = tex.get();
    cache_.emplace(raw->file, Cached{std::move(tex), generation_});
    return raw;
}

} // namespace eng
