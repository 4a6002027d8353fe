/*
 * Draws the engine's frames through the page's WebGL object. draw() turns quads and labels into
 * one vertex array and a list of calls, and hands both to the page in a single step. Pictures,
 * encoded files and labels take their ids from one counter, and textures_ holds the size of each
 * live texture. A lost context or a failed decode empties the textures and the label cache and
 * raises losses_; the page reports both through the exported functions at the end, which reach the
 * renderer through current.
 */
#include "web/WebRenderer.h"

#include "engine/Labels.h"
#include "engine/Texture.h"

#include <algorithm>
#include <emscripten.h>

namespace eng::web {
namespace {

// The renderer that gets the page's reports: the one made last, or null once that one is
// destroyed.
WebRenderer* current = nullptr;

// The JavaScript below works out lengths with a literal 20 bytes a vertex and four 32-bit words a
// call, so a change of either layout must be made there as well.
static_assert(sizeof(WebRenderer::Vertex) == 20, "the shaders read 20-byte vertices");
static_assert(sizeof(WebRenderer::Call) == 16, "the page reads 16-byte calls");

// clang-format off
EM_JS(int, gf_gl_start, (), {
    return Module.gfGl.start() ? 1 : 0;
});
EM_JS(void, gf_gl_stop, (), {
    Module.gfGl.stop();
});
// size is a byte address; shifted right by 2 it is an index into the 32-bit heap, so address 1000
// is element 250.
EM_JS(void, gf_gl_output, (int* size), {
    const s = Module.gfGl.output();
    HEAP32[size >> 2] = s[0];
    HEAP32[(size >> 2) + 1] = s[1];
});
EM_JS(int, gf_gl_texture, (unsigned id, int w, int h, const void* rgba), {
    return Module.gfGl.texture(id, w, h, HEAPU8.subarray(rgba, rgba + w * h * 4)) ? 1 : 0;
});
// slice copies the bytes, where the other calls pass subarray views of the module's memory:
// decoding can end after this call returns, when the caller's buffer may be gone.
EM_JS(void, gf_gl_texture_png, (unsigned id, const void* bytes, int size), {
    Module.gfGl.texturePng(id, HEAPU8.slice(bytes, bytes + size));
});
EM_JS(void, gf_gl_destroy, (unsigned id), {
    Module.gfGl.destroy(id);
});
EM_JS(int, gf_gl_text_width, (const char* text, int points), {
    return Module.gfGl.textWidth(UTF8ToString(text), points);
});
EM_JS(int, gf_gl_line_height, (int points), {
    return Module.gfGl.lineHeight(points);
});
// The label's texture: the plate's pixels with the lines (one a line of
// text, separated by "\n") drawn over it in the ink's colour, each line
// centred, the first at (pad, pad / 2).
EM_JS(int, gf_gl_label, (unsigned id, const void* plate, int w, int h, const char* lines, int points,
                         int pad, int lineHeight, int r, int g, int b), {
    return Module.gfGl.label(id, HEAPU8.subarray(plate, plate + w * h * 4), w, h,
                             UTF8ToString(lines).split("\n"), points, pad, lineHeight,
                             "rgb(" + r + "," + g + "," + b + ")") ? 1 : 0;
});
EM_JS(void, gf_gl_draw, (int r, int g, int b, const void* vertices, int vertexCount, const void* calls,
                         int callCount), {
    Module.gfGl.draw(r, g, b, HEAPU8.subarray(vertices, vertices + vertexCount * 20), vertexCount,
                     HEAPU32.subarray(calls >> 2, (calls >> 2) + callCount * 4), callCount);
});
// clang-format on

// FNV-1a: which file bytes the browser could not decode.
std::uint64_t hashOf(std::span<const std::uint8_t> bytes) {
    // The unsigned product wraps at 64 bits, which the hash relies on.
    std::uint64_t h = 1469598103934665603ULL;
    for (const std::uint8_t b : bytes) {
        h = (h ^ b) * 1099511628211ULL;
    }
    return h;
}

} // namespace

WebRenderer::WebRenderer() : ready_(gf_gl_start() != 0) {
    current = this;
}

WebRenderer::~WebRenderer() {
    gf_gl_stop();
    // A newer renderer may have taken over current; its entry must stay.
    if (current == this) {
        current = nullptr;
    }
}

Size WebRenderer::outputSize() const {
    int size[2] = {0, 0};
    gf_gl_output(size);
    return {static_cast<float>(size[0]), static_cast<float>(size[1])};
}

std::optional<TextureInfo> WebRenderer::createTexture(const Image& pixels, std::string& error) {
    if (pixels.empty()) {
        error = "no pixels";
        return std::nullopt;
    }
    // The id is used up even if the page then fails, so a later texture cannot get the same one.
    const TextureId id = nextId_++;
    if (!gf_gl_texture(id, pixels.width, pixels.height, pixels.rgba.data())) {
        error = lost_ ? "the WebGL context is lost" : "WebGL cannot make the texture";
        return std::nullopt;
    }
    textures_.emplace(id, std::pair{pixels.width, pixels.height});
    return TextureInfo{id, pixels.width, pixels.height, pixels.opaque()};
}

// Returns before the picture is decoded: the size comes from inspectPicture, and the id can be
// drawn with at once. If the browser fails later, decodeFailed() takes it back.
std::optional<TextureInfo> WebRenderer::createTexture(std::span<const std::uint8_t> encoded,
                                                      std::string& error) {
    const assets::PictureFile file = assets::inspectPicture(encoded);
    if (!file.refusal.empty() || !file.size) {
        error = file.refusal.empty() ? "no picture size" : file.refusal;
        return std::nullopt;
    }
    const std::uint64_t hash = hashOf(encoded);
    // Bytes that failed once are refused here; otherwise the same file would be sent, fail and
    // empty the textures again after each reload.
    if (undecodable_.contains(hash)) {
        error = "the browser cannot decode it";
        return std::nullopt;
    }
    if (!ready_ || lost_) {
        error = "the WebGL context is lost";
        return std::nullopt;
    }
    const int w = static_cast<int>(file.size->width);
    const int h = static_cast<int>(file.size->height);
    const TextureId id = nextId_++;
    gf_gl_texture_png(id, encoded.data(), static_cast<int>(encoded.size()));
    textures_.emplace(id, std::pair{w, h});
    // Links the id to the file's hash, which is all decodeFailed() gets to know the file by.
    decoding_.emplace(id, hash);
    // Its pixels are not known yet: it is blended, which draws an opaque
    // picture the same.
    return TextureInfo{id, w, h, false};
}

bool WebRenderer::updateTexture(TextureId id, const Image& pixels) {
    const auto it = textures_.find(id);
    // The size must stay as it was made: a 64 by 64 texture refuses a 64 by 32 image.
    if (it == textures_.end() || it->second != std::pair{pixels.width, pixels.height} || pixels.empty()) {
        return false;
    }
    // The new pixels replace the file's, so a late decode failure for this id must no longer
    // count.
    decoding_.erase(id);
    return gf_gl_texture(id, pixels.width, pixels.height, pixels.rgba.data()) != 0;
}

void WebRenderer::destroyTexture(TextureId id) {
    // An id that is unknown or already dropped does not reach the page.
    if (textures_.erase(id) != 0) {
        decoding_.erase(id);
        gf_gl_destroy(id);
    }
}

void WebRenderer::decodeFailed(TextureId id) {
    const auto it = decoding_.find(id);
    if (it == decoding_.end()) {
        return; // destroyed meanwhile
    }
    undecodable_.insert(it->second);
    decoding_.erase(it);
    // The core holds the id as a picture; asked again, the file is refused
    // and drawn as its placeholder.
    for (const auto& [held, size] : textures_) {
        // This takes the labels' textures too, since label() enters them in textures_.
        gf_gl_destroy(held);
    }
    textures_.clear();
    decoding_.clear();
    // With textures_ already empty, destroyTexture() does nothing for the labels, so no texture is
    // destroyed twice; this just empties the cache.
    forgetLabels();
    ++losses_;
}

void WebRenderer::contextLost() {
    // A repeated report must not count as a second loss.
    if (lost_) {
        return;
    }
    lost_ = true;
    // The textures went with the context; their ids are never used again.
    textures_.clear();
    decoding_.clear();
    labels_.clear();
    ++losses_;
}

void WebRenderer::contextRestored() {
    lost_ = false;
}

void WebRenderer::forgetLabels() {
    for (const auto& [key, l] : labels_) {
        if (l.texture != kNoTexture) {
            destroyTexture(l.texture);
        }
    }
    labels_.clear();
}

// Finds the label in the cache or makes it. The key is the text, points and width on lines of
// their own: "Hi" at 20 points and width 300 gives "Hi\n20\n300". The numbers come last, so a line
// break inside the text cannot make two requests share a key. The returned reference ends when the
// cache is emptied, so use it before asking for another label.
const WebRenderer::Label& WebRenderer::label(const LabelText& t) {
    std::string key(t.text);
    key += '\n' + std::to_string(t.points) + '\n' + std::to_string(t.maxWidth);
    if (const auto it = labels_.find(key); it != labels_.end()) {
        return it->second;
    }
    // A bound on what odd sizes could pile up; labels are made again on demand.
    constexpr std::size_t kMaxLabels = 1024;
    if (labels_.size() >= kMaxLabels) {
        forgetLabels();
    }
    Label made;
    if (ready_ && !lost_ && !t.text.empty() && t.maxWidth > 0) {
        const int points = t.points;
        const std::vector<std::string> lines =
            labels::wrap(t.text, t.maxWidth,
                         [points](const std::string& s) { return gf_gl_text_width(s.c_str(), points); });
        int widest = 0;
        std::string joined;
        for (const std::string& line : lines) {
            widest = std::max(widest, gf_gl_text_width(line.c_str(), points));
            joined += (joined.empty() ? "" : "\n") + line;
        }
        const int lineHeight = gf_gl_line_height(points);
        if (widest > 0 && !lines.empty()) {
            // The plate is sized from the widest measured line, not from maxWidth: three lines of
            // height 24 give an ink height of 72.
            const int inkHeight = lineHeight * static_cast<int>(lines.size());
            const Image plate = labels::plate(widest, inkHeight, points);
            const TextureId id = nextId_++;
            const Color4B ink = labels::kInk;
            if (gf_gl_label(id, plate.rgba.data(), plate.width, plate.height, joined.c_str(), points,
                            labels::padding(points), lineHeight, ink.r, ink.g, ink.b)) {
                // Entered only once the page has made the texture; otherwise made keeps no texture
                // and draw() passes the label over.
                textures_.emplace(id, std::pair{plate.width, plate.height});
                made = Label{id, plate.width, plate.height};
            }
        }
    }
    return labels_.emplace(std::move(key), made).first->second;
}

// Measuring makes the label as well, so drawing the same text, points and width can take it from
// the cache.
Size WebRenderer::labelSize(const LabelText& text) {
    const Label& l = label(text);
    return {static_cast<float>(l.w), static_cast<float>(l.h)};
}

void WebRenderer::addQuad(const std::array<Vec2, 4>& corners, Color4B c) {
    // Texture rows run top down; the corners start at the bottom left.
    static constexpr float kUv[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    // Two triangles, 0-1-2 and 0-2-3, share the diagonal from the bottom left to the top right, so
    // each quad adds six vertices.
    for (const int k : {0, 1, 2, 0, 2, 3}) {
        const Vec2 p = corners[static_cast<std::size_t>(k)];
        vertices_.push_back(Vertex{p.x, p.y, kUv[k][0], kUv[k][1], c.r, c.g, c.b, c.a});
    }
}

void WebRenderer::draw(const DrawList& frame) {
    if (!ready_ || lost_) {
        return;
    }
    vertices_.clear();
    calls_.clear();
    // Closes the run of vertices added since first. If a quad at vertices 0 to 5 is followed by
    // one at 6 to 11 with the same texture and blend, the first call grows to 12 vertices. Only
    // the last call is tried, which keeps the drawing order.
    auto call = [this](TextureId texture, Blend blend, std::uint32_t first) {
        const auto count = static_cast<std::uint32_t>(vertices_.size()) - first;
        if (count == 0) {
            return;
        }
        // Neighbours of one texture and blend are one draw call.
        if (!calls_.empty() && calls_.back().texture == texture &&
            calls_.back().blend == static_cast<std::uint32_t>(blend) &&
            calls_.back().first + calls_.back().count == first) {
            calls_.back().count += count;
            return;
        }
        calls_.push_back(Call{texture, static_cast<std::uint32_t>(blend), first, count});
    };
    for (const DrawBatch& batch : frame.batches) {
        if (batch.texture != kNoTexture && !textures_.contains(batch.texture)) {
            continue; // lost since the list was made
        }
        const auto first = static_cast<std::uint32_t>(vertices_.size());
        // The second bound cuts a batch short where it reaches past the end of the quads.
        for (std::uint32_t i = batch.first; i < batch.first + batch.count && i < frame.quads.size(); ++i) {
            addQuad(frame.quads[i].corners, frame.quads[i].color);
        }
        call(batch.texture, batch.blend, first);
    }
    // Labels come after all batches, so they are drawn over them.
    for (const LabelRequest& r : frame.labels) {
        const Label& l = label(LabelText{r.text, r.points, r.maxWidth});
        if (l.texture == kNoTexture) {
            continue;
        }
        const float x0 = r.box.origin.x, y0 = r.box.origin.y;
        const float x1 = x0 + r.box.size.width, y1 = y0 + r.box.size.height;
        const auto first = static_cast<std::uint32_t>(vertices_.size());
        // y grows downward here, so y1 is the bottom edge and the corners start at the bottom
        // left, as addQuad() expects.
        addQuad({Vec2{x0, y1}, Vec2{x1, y1}, Vec2{x1, y0}, Vec2{x0, y0}}, Color4B{255, 255, 255, r.alpha});
        call(l.texture, Blend::Alpha, first);
    }
    ++frames_;
    if (!calls_.empty()) {
        ++framesWithContent_;
    }
    // Sent even without calls, because the background colour travels with it.
    gf_gl_draw(frame.background.r, frame.background.g, frame.background.b, vertices_.data(),
               static_cast<int>(vertices_.size()), calls_.data(), static_cast<int>(calls_.size()));
}

} // namespace eng::web

// What the page's WebGL context reports (the renderer's JavaScript half).
extern "C" {
EMSCRIPTEN_KEEPALIVE void gf_web_gl_lost() {
    // A report may come when no renderer exists; it is then dropped.
    if (eng::web::current) {
        eng::web::current->contextLost();
    }
}
EMSCRIPTEN_KEEPALIVE void gf_web_gl_restored() {
    if (eng::web::current) {
        eng::web::current->contextRestored();
    }
}
EMSCRIPTEN_KEEPALIVE void gf_web_gl_decode_failed(unsigned id) {
    if (eng::web::current) {
        eng::web::current->decodeFailed(id);
    }
}
}
