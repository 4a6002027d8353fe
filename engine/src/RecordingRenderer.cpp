/*
 * Stands in for a drawing backend: instead of putting pixels on a screen it keeps a size and
 * content hash for each live texture, counts events and stores the latest draw list. Both ways of
 * creating a texture end in one step that hands out an id, and batches name that id later. Hashing
 * or describing a list looks the ids up in the same table, so the result depends on which textures
 * are alive at the time of the call, not when the list was drawn.
 */
#include "engine/RecordingRenderer.h"

#include "engine/Labels.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace eng {
namespace {

// FNV-1a, 64 bits: small, and the same everywhere.
class Fnv {
  public:
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < n; ++i) {
            h_ = (h_ ^ p[i]) * 0x100000001b3ULL;
        }
    }
    // Feeds the low byte first by shifting, so the hash does not depend on the machine's byte
    // order.
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            const auto b = static_cast<std::uint8_t>(v >> (8 * i));
            bytes(&b, 1);
        }
    }
    // Exactly: the bits, not a rounded print.
    void f32(float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        u64(bits);
    }
    void text(const std::string& s) {
        // The length goes in first, so that "ab" then "c" cannot hash like "a" then "bc".
        u64(s.size());
        bytes(s.data(), s.size());
    }
    std::uint64_t value() const { return h_; }

  private:
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

// Reads a big-endian number, so bytes 0, 0, 1, 0 give 256. The caller must make sure that at + 3
// is inside the span.
std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) |
           std::uint32_t{b[at + 3]};
}

} // namespace

TextureInfo RecordingRenderer::add(TextureRecord record) {
    // Neither destroying nor losing textures winds the counter back, so an old id does not come to
    // mean a newer texture.
    const TextureId id = nextId_++;
    textures_.emplace(id, record);
    ++created_;
    return TextureInfo{id, record.width, record.height, record.opaque};
}

std::optional<TextureInfo> RecordingRenderer::createTexture(const Image& pixels, std::string& error) {
    if (pixels.empty()) {
        error = "an image without pixels";
        return std::nullopt;
    }
    Fnv h;
    h.bytes(pixels.rgba.data(), pixels.rgba.size());
    return add(TextureRecord{pixels.width, pixels.height, pixels.opaque(), false, h.value()});
}

// It decodes nothing: a PNG's header gives the size, the bytes the hash.
std::optional<TextureInfo> RecordingRenderer::createTexture(std::span<const std::uint8_t> encoded,
                                                            std::string& error) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes reach just past the height: width is at 16 to 19, height at 20 to 23. The size test
    // comes first, so memcmp has its 8 bytes.
    if (encoded.size() < 24 || std::memcmp(encoded.data(), kSignature, 8) != 0) {
        error = "not a PNG file";
        return std::nullopt;
    }
    Fnv h;
    h.bytes(encoded.data(), encoded.size());
    // Opaque is recorded as false because the alpha is not known without decoding.
    return add(TextureRecord{static_cast<int>(be32(encoded, 16)), static_cast<int>(be32(encoded, 20)), false,
                             true, h.value()});
}

bool RecordingRenderer::updateTexture(TextureId id, const Image& pixels) {
    const auto it = textures_.find(id);
    // The size is fixed at creation; a mismatch or an unknown id leaves the record as it was.
    if (it == textures_.end() || it->second.width != pixels.width || it->second.height != pixels.height) {
        return false;
    }
    Fnv h;
    h.bytes(pixels.rgba.data(), pixels.rgba.size());
    it->second.contentHash = h.value();
    it->second.opaque = pixels.opaque();
    it->second.fromFile = false;
    return true;
}

void RecordingRenderer::destroyTexture(TextureId id) {
    // Only an id still in the table counts, so a second destroy, or one after a loss, changes
    // nothing.
    if (textures_.erase(id) > 0) {
        ++destroyed_;
    }
}

void RecordingRenderer::loseTextures() {
    textures_.clear();
    ++losses_;
}

Size RecordingRenderer::labelSize(const LabelText& t) {
    if (!letters_ || t.text.empty() || t.maxWidth <= 0) {
        return {};
    }
    // Every letter gets the same width, three fifths of the point size: 20 points give 12, and the
    // minimum of 1 covers tiny sizes.
    const int letter = std::max(1, t.points * 3 / 5);
    const auto width = [letter](const std::string& s) {
        int n = 0;
        for (const unsigned char c : s) {
            // UTF-8 continuation bytes (10xxxxxx) add nothing, so a two-byte letter is as wide as
            // a plain one.
            n += (c & 0xC0) != 0x80 ? letter : 0;
        }
        return n;
    };
    const auto lines = labels::wrap(t.text, t.maxWidth, width);
    int widest = 0;
    for (const std::string& line : lines) {
        widest = std::max(widest, width(line));
    }
    // At 20 points a line is 25 high, so two lines take 50 plus one padding, while the width gets
    // padding on both sides.
    const int lineHeight = t.points + t.points / 4;
    const int pad = labels::padding(t.points);
    return {static_cast<float>(widest + 2 * pad),
            static_cast<float>(lineHeight * static_cast<int>(lines.size()) + pad)};
}

void RecordingRenderer::draw(const DrawList& frame) {
    ++frames_;
    last_ = frame;
}

std::uint64_t RecordingRenderer::hash(const DrawList& list) const {
    Fnv h;
    h.f32(list.output.width);
    h.f32(list.output.height);
    h.bytes(&list.background, sizeof list.background);
    h.u64(list.batches.size());
    for (const DrawBatch& b : list.batches) {
        const auto t = textures_.find(b.texture);
        // The content hash stands in for the id, so creation order does not matter; 0 means no
        // texture, 1 an id not in the table.
        h.u64(b.texture == kNoTexture ? 0 : t == textures_.end() ? 1 : t->second.contentHash);
        h.u64(static_cast<std::uint64_t>(b.blend) | (b.rects ? 0x100u : 0u));
        h.u64(b.count);
        // Stops at the end of the quads even if the batch claims more.
        for (std::uint32_t i = b.first; i < b.first + b.count && i < list.quads.size(); ++i) {
            const Quad& q = list.quads[i];
            for (const Vec2& c : q.corners) {
                h.f32(c.x);
                h.f32(c.y);
            }
            h.bytes(&q.color, sizeof q.color);
        }
    }
    h.u64(list.labels.size());
    for (const LabelRequest& l : list.labels) {
        h.text(l.text);
        // Points fill the upper half, the width limit the lower. The 32-bit cast keeps a negative
        // limit from spreading its sign into the points.
        h.u64(static_cast<std::uint64_t>(l.points) << 32 | static_cast<std::uint32_t>(l.maxWidth));
        h.f32(l.box.origin.x);
        h.f32(l.box.origin.y);
        h.f32(l.box.size.width);
        h.f32(l.box.size.height);
        h.u64(l.alpha);
    }
    return h.value();
}

// Gives one line per batch, then one per label. A batch shows its texture's size, 0x0 if not in
// the table, and only the first corner and colour of its first quad.
std::string RecordingRenderer::describe(const DrawList& list) const {
    std::string out;
    char line[256];
    for (const DrawBatch& b : list.batches) {
        const auto t = textures_.find(b.texture);
        const Quad& q = list.quads[b.first];
        std::snprintf(line, sizeof line,
                      "batch texture %dx%d blend %d %s quads %u first (%.2f, %.2f) colour %d %d %d %d\n",
                      t == textures_.end() ? 0 : t->second.width, t == textures_.end() ? 0 : t->second.height,
                      static_cast<int>(b.blend), b.rects ? "rects" : "triangles", b.count, q.corners[0].x,
                      q.corners[0].y, q.color.r, q.color.g, q.color.b, q.color.a);
        out += line;
    }
    for (const LabelRequest& l : list.labels) {
        std::snprintf(line, sizeof line, "label \"%s\" %d pt at (%.2f, %.2f) %gx%g alpha %d\n",
                      l.text.c_str(), l.points, l.box.origin.x, l.box.origin.y, l.box.size.width,
                      l.box.size.height, l.alpha);
        out += line;
    }
    return out;
}

} // namespace eng
