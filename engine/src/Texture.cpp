#include "engine/Texture.h"

#include "engine/Decimal.h"
#include "engine/Log.h"

#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

namespace eng {
namespace assets {
namespace {

std::vector<std::filesystem::path>& paths() {
    static std::vector<std::filesystem::path> p;
    return p;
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

std::optional<Size> pngSize(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 24> h{};
    if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) {
        return std::nullopt;
    }
    static constexpr unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i) {
        if (h[static_cast<std::size_t>(i)] != sig[i]) {
            return std::nullopt;
        }
    }
    if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') {
        return std::nullopt;
    }
    auto be32 = [&](std::size_t o) {
        return (std::uint32_t{h[o]} << 24) | (std::uint32_t{h[o + 1]} << 16) |
               (std::uint32_t{h[o + 2]} << 8) | std::uint32_t{h[o + 3]};
    };
    const std::uint32_t w = be32(16), hh = be32(20);
    if (w == 0 || hh == 0 || w > 16384 || hh > 16384) {
        return std::nullopt;
    }
    return Size{static_cast<float>(w), static_cast<float>(hh)};
}

std::optional<std::vector<std::uint8_t>> readPicture(const std::filesystem::path& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot be read";
        return std::nullopt;
    }
    return bytes;
}

} // namespace assets

TextureCache& TextureCache::get() {
    static TextureCache cache;
    return cache;
}

void TextureCache::clear() {
    // Sprites hold plain pointers to their textures: entries are retired,
    // not destroyed, so a sprite made before the search path changed keeps
    // a valid (if stale) picture.
    for (auto& [name, tex] : cache_) {
        retired_.push_back(std::move(tex));
    }
    cache_.clear();
    manifest_.clear();
    manifestLoaded_ = false;
}

void TextureCache::reset() {
    clear();
    retired_.clear();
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

void TextureCache::loadManifest() {
    manifestLoaded_ = true;
    // Every search folder may carry a manifest; the first mention of a name wins.
    for (const auto& dir : assets::searchPaths()) {
        std::ifstream in(dir / "pictures.tsv");
        if (!in) {
            continue;
        }
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            if (line.empty() || line[0] == '#') {
                continue;
            }
            std::vector<std::string> f;
            std::stringstream ss(line);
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
                log::warn("%s:%d: bad manifest line ignored", (dir / "pictures.tsv").c_str(), lineNo);
                continue;
            }
            manifest_.try_emplace(f[0], Entry{Size{w, h}, c, f.size() > 4 ? f[4] : std::string(),
                                              f.size() > 5 ? f[5] : std::string()});
        }
    }
}

const Texture* TextureCache::texture(std::string_view file) {
    if (auto it = cache_.find(std::string(file)); it != cache_.end()) {
        return it->second.get();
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
    if (auto p = assets::fullPath(file)) {
        if (auto sz = assets::pngSize(*p)) {
            tex->size = *sz;
            tex->path = *p;
            tex->known = true;
        }
    }
    if (!tex->known && !file.empty()) {
        log::warn("picture not found: %s", tex->file.c_str());
    }
    const Texture* raw = tex.get();
    cache_.emplace(tex->file, std::move(tex));
    return raw;
}

} // namespace eng
