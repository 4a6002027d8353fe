#include "sdl/SceneRenderer.h"

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/ParticleSystem.h"
#include "engine/Placeholder.h"
#include "engine/Sprite.h"
#include "sdl/Pictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace eng::sdl {
namespace {

Uint8 channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// Strictly overlapping: a box that only touches the design area's edge shows
// nothing of itself.
bool overlapsScreen(const Rect& box, const Rect& screen) {
    return box.maxX() > screen.minX() && box.minX() < screen.maxX() && box.maxY() > screen.minY() &&
           box.minY() < screen.maxY();
}

// The content box in world space. Most nodes are not turned: their box is two
// corners, which keeps the test cheap for thousands of parked nodes.
Rect worldBox(const Transform& t, Size s) {
    if (t.b == 0.0f && t.c == 0.0f) {
        const float x0 = t.tx, x1 = t.tx + t.a * s.width;
        const float y0 = t.ty, y1 = t.ty + t.d * s.height;
        return Rect{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
    }
    return t.apply(Rect{0.0f, 0.0f, s.width, s.height});
}

// An opaque picture drawn with less than full alpha is blended for that draw.
class BlendForAlpha {
  public:
    BlendForAlpha(SDL_Texture* t, Uint8 alpha) {
        if (t && alpha < 255 && SDL_GetTextureBlendMode(t, &saved_) == 0 && saved_ == SDL_BLENDMODE_NONE) {
            texture_ = t;
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        }
    }
    ~BlendForAlpha() {
        if (texture_) {
            SDL_SetTextureBlendMode(texture_, saved_);
        }
    }
    BlendForAlpha(const BlendForAlpha&) = delete;
    BlendForAlpha& operator=(const BlendForAlpha&) = delete;

  private:
    SDL_Texture* texture_ = nullptr;
    SDL_BlendMode saved_ = SDL_BLENDMODE_NONE;
};

} // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, PictureCache& pictures)
    : renderer_(renderer), pictures_(pictures), labels_(renderer, pictures.fonts()) {}

SDL_FPoint SceneRenderer::toPixels(Vec2 p) const {
    return {p.x * pxPerX_, outHeight_ - p.y * pxPerY_};
}

void SceneRenderer::drawScene(const Scene& scene) {
    if (skipping_) {
        return;
    }
    stats_ = {};
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    const Size design = director().designSize();
    screen_ = Rect{0.0f, 0.0f, design.width, design.height};
    pxPerX_ = static_cast<float>(ow) / design.width;
    pxPerY_ = static_cast<float>(oh) / design.height;
    outHeight_ = static_cast<float>(oh);

    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // About 11 points in a 576 x 768 window.
    labels_.begin(std::clamp(static_cast<int>(std::lround(15.0f * pxPerY_)), 9, 20));
    visit(scene, Transform::identity());
    labels_.draw(SDL_FRect{0.0f, 0.0f, static_cast<float>(ow), static_cast<float>(oh)});
}

void SceneRenderer::noteLabel(const Texture& picture, const Transform& world, Size size, Uint8 alpha) {
    const Rect b = worldBox(world, size);
    const SDL_FPoint topLeft = toPixels(Vec2{b.minX(), b.maxY()});
    const SDL_FRect box{topLeft.x, topLeft.y, b.size.width * pxPerX_, b.size.height * pxPerY_};
    if (picture.kind == "background" || picture.kind == "panel") {
        labels_.cover(box);
        return;
    }
    // Fading pictures (below about 40 % opacity) are not labelled yet.
    constexpr Uint8 kLabelAlpha = 96;
    // Nor are pictures shrunk to (next to) nothing, such as thumbnails before they pop up.
    constexpr float kLabelSide = 8.0f;
    if (picture.path || alpha < kLabelAlpha || !placeholderLabelled(picture.kind) || box.w < kLabelSide ||
        box.h < kLabelSide) {
        return;
    }
    const LabelRole role = picture.kind == "worn"   ? LabelRole::Worn
                           : picture.kind == "item" ? LabelRole::Thumbnail
                           : picture.kind == "text" ? LabelRole::Title
                                                    : LabelRole::Control;
    labels_.offer(box, placeholderLabel(picture), role, alpha);
}

// World transforms are built top down (parent world times the node's own),
// which is exactly nodeToWorldTransform() without walking up from every node.
void SceneRenderer::visit(const Node& node, const Transform& parentWorld) {
    if (!node.isVisible()) {
        return;
    }
    ++stats_.visited;
    const Transform world = parentWorld * node.nodeToParentTransform();
    const auto& children = node.children();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder() < 0; ++i) {
        visit(*children[i], world);
    }
    drawSelf(node, world);
    for (; i < children.size(); ++i) {
        visit(*children[i], world);
    }
}

void SceneRenderer::drawSelf(const Node& node, const Transform& world) {
    // Particles fly outside their system's content box (usually empty), so
    // they are not culled by it.
    if (std::strcmp(node.typeName(), "ParticleSystem") == 0) {
        drawParticles(static_cast<const ParticleSystem&>(node), world);
        return;
    }
    const Size size = node.contentSize();
    if (size.width <= 0.0f || size.height <= 0.0f) {
        return;
    }
    if (!overlapsScreen(worldBox(world, size), screen_)) {
        ++stats_.culled;
        return;
    }
    const Color3B tint = node.color();
    const auto alpha = static_cast<Uint8>(node.opacity());
    if (const auto* sprite = dynamic_cast<const Sprite*>(&node)) {
        // The texture fills the content rectangle: after a texture swap the
        // sprite keeps its size and shows the new picture stretched into it.
        if (const Texture* tex = sprite->texture()) {
            if (SDL_Texture* t = pictures_.texture(*tex)) {
                drawQuad(t, world, size, SDL_Color{tint.r, tint.g, tint.b, alpha});
                noteLabel(*tex, world, size, alpha);
            }
        }
    } else if (const auto* item = dynamic_cast<const MenuItem*>(&node)) {
        if (const Texture* tex = item->shownTexture()) {
            if (SDL_Texture* t = pictures_.texture(*tex)) {
                drawQuad(t, world, size, SDL_Color{tint.r, tint.g, tint.b, alpha});
                noteLabel(*tex, world, size, alpha);
            }
        }
    } else if (const auto* layer = dynamic_cast<const LayerColor*>(&node)) {
        const Color4B f = layer->fillColor();
        const int a = f.a * node.opacity() / 255;
        if (a > 0) {
            drawQuad(nullptr, world, size, SDL_Color{f.r, f.g, f.b, static_cast<Uint8>(a)});
        }
    }
}

void SceneRenderer::drawQuad(SDL_Texture* texture, const Transform& world, Size size, SDL_Color color) {
    if (color.a == 0) {
        return;
    }
    ++stats_.drawn;
    if (world.b == 0.0f && world.c == 0.0f) {
        // Axis-aligned (most nodes): a scaled blit, far cheaper than triangles
        // on the software renderer. A negative scale mirrors the picture.
        const SDL_FPoint p0 = toPixels(world.apply(Vec2{0.0f, 0.0f}));
        const SDL_FPoint p1 = toPixels(world.apply(Vec2{size.width, size.height}));
        const SDL_FRect dst{std::min(p0.x, p1.x), std::min(p0.y, p1.y), std::abs(p1.x - p0.x),
                            std::abs(p1.y - p0.y)};
        if (!texture) {
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
            SDL_RenderFillRectF(renderer_, &dst);
            return;
        }
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        const BlendForAlpha blend(texture, color.a);
        const int flip =
            (world.a < 0.0f ? SDL_FLIP_HORIZONTAL : 0) | (world.d < 0.0f ? SDL_FLIP_VERTICAL : 0);
        if (flip == 0) {
            SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
        } else {
            SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, 0.0, nullptr,
                              static_cast<SDL_RendererFlip>(flip));
        }
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        return;
    }
    const Vec2 corners[4] = {
        {0.0f, 0.0f}, {size.width, 0.0f}, {size.width, size.height}, {0.0f, size.height}};
    // Texture rows run top down; the node's y runs up.
    const SDL_FPoint uv[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
    SDL_Vertex v[4];
    for (int k = 0; k < 4; ++k) {
        v[k].position = toPixels(world.apply(corners[k]));
        v[k].color = color;
        v[k].tex_coord = uv[k];
    }
    static constexpr int kIdx[6] = {0, 1, 2, 0, 2, 3};
    if (!texture) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    // Turned quads leave uncovered corners: always blended.
    const BlendForAlpha blend(texture, 0);
    SDL_RenderGeometry(renderer_, texture, v, 4, kIdx, 6);
}

void SceneRenderer::drawParticles(const ParticleSystem& system, const Transform& world) {
    const auto& particles = system.particles();
    if (particles.empty() || system.opacity() == 0) {
        return;
    }
    const ParticleConfig& cfg = system.config();
    SDL_Texture* texture = pictures_.particle(cfg.textureFileName);
    if (!texture) {
        return;
    }
    // The property lists' usual additive pair is (GL_SRC_ALPHA or GL_ONE, GL_ONE).
    SDL_SetTextureBlendMode(texture, cfg.blendDestination == 1 ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    const Vec2 origin = system.anchorPointInPoints();
    const float fade = static_cast<float>(system.opacity()) / 255.0f;
    vertices_.clear();
    indices_.clear();
    vertices_.reserve(particles.size() * 4);
    indices_.reserve(particles.size() * 6);
    for (const Particle& p : particles) {
        const float half = p.size / 2.0f;
        if (!(half > 0.0f)) {
            continue;
        }
        const Vec2 c = origin + p.pos;
        // Clockwise, like node rotations.
        const double rad = static_cast<double>(p.rotation) * std::numbers::pi / 180.0;
        const float cs = static_cast<float>(std::cos(rad)) * half;
        const float sn = static_cast<float>(std::sin(rad)) * half;
        const Vec2 ex{cs, -sn}; // local x axis, rotated
        const Vec2 ey{sn, cs};  // local y axis, rotated
        const Vec2 corners[4] = {c - ex - ey, c + ex - ey, c + ex + ey, c - ex + ey};
        const SDL_FPoint uv[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
        const SDL_Color col{channel(p.color.r), channel(p.color.g), channel(p.color.b),
                            channel(p.color.a * fade)};
        if (col.a == 0) {
            continue;
        }
        const int base = static_cast<int>(vertices_.size());
        for (int k = 0; k < 4; ++k) {
            vertices_.push_back(SDL_Vertex{toPixels(world.apply(corners[k])), col, uv[k]});
        }
        for (int k : {0, 1, 2, 0, 2, 3}) {
            indices_.push_back(base + k);
        }
    }
    if (!vertices_.empty()) {
        SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                           indices_.data(), static_cast<int>(indices_.size()));
        ++stats_.drawn;
    }
}

} // namespace eng::sdl
