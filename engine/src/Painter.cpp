/*
 * Turns a scene into quads and labels that the renderer draws as one frame. paint refreshes the
 * pixel scale and walks the tree through visit; a node's draw calls back into drawPicture,
 * drawFill or drawParticles, which append quads and batches to frame_. Textures are made on first
 * need and cached by file name, with a placeholder or a soft dot where a picture fails or would
 * exceed the decode budget. Label offers gathered during the walk are placed after it, just before
 * the frame is handed over.
 */
#include "engine/Painter.h"

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/Node.h"
#include "engine/ParticleSystem.h"
#include "engine/Placeholder.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace eng {
namespace {

std::uint8_t channel(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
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
    // Without a turn two opposite corners are enough, but a negative scale swaps them: tx 100, a
    // -1 and width 40 give 100 and 60, so the box starts at 60 and is 40 wide.
    if (t.b == 0.0f && t.c == 0.0f) {
        const float x0 = t.tx, x1 = t.tx + t.a * s.width;
        const float y0 = t.ty, y1 = t.ty + t.d * s.height;
        return Rect{std::min(x0, x1), std::min(y0, y1), std::abs(x1 - x0), std::abs(y1 - y0)};
    }
    return t.apply(Rect{0.0f, 0.0f, s.width, s.height});
}

} // namespace

// Starts from the renderer's present loss count, so only later losses empty the caches. The
// renderer is held by reference and must outlive the painter, whose destructor still calls it.
Painter::Painter(Renderer& renderer, std::uint64_t pictureBudget)
    : renderer_(renderer), losses_(renderer.texturesLost()), budget_(pictureBudget) {}

Painter::~Painter() {
    dropTextures();
}

std::size_t Painter::texturesHeld() const {
    auto held = [](const auto& map) {
        return static_cast<std::size_t>(
            std::count_if(map.begin(), map.end(), [](const auto& e) { return e.second.id != kNoTexture; }));
    };
    return held(pictures_) + held(particles_) + (dot_.id != kNoTexture ? 1 : 0);
}

std::string Painter::textureName(TextureId id) const {
    if (id == kNoTexture) {
        return {};
    }
    for (const auto* map : {&pictures_, &particles_}) {
        for (const auto& [name, made] : *map) {
            if (made.id == id) {
                return name;
            }
        }
    }
    return dot_.id == id ? "particle dot" : std::string();
}

// Clears the records without telling the renderer, for ids that are gone or already destroyed.
// Textures are made again on their next use. pastBudget_ is not reset, so the budget warning is
// not repeated after a loss.
void Painter::forgetTextures() {
    pictures_.clear();
    particles_.clear();
    dot_ = {};
    dotMade_ = false;
    decoded_ = 0;
}

void Painter::dropTextures() {
    // Ids lost meanwhile are never handed out again: destroying them does nothing.
    for (const auto* map : {&pictures_, &particles_}) {
        for (const auto& [name, made] : *map) {
            if (made.id != kNoTexture) {
                renderer_.destroyTexture(made.id);
            }
        }
    }
    if (dot_.id != kNoTexture) {
        renderer_.destroyTexture(dot_.id);
    }
    forgetTextures();
}

// Design space has y going up, pixels have it going down. At 2 pixels per unit and an output 1536
// high, y 100 lands at 1536 - 200 = 1336.
Vec2 Painter::toPixels(Vec2 p) const {
    return {p.x * pxPerX_, outHeight_ - p.y * pxPerY_};
}

void Painter::paint(const Scene* scene) {
    if (!renderer_.wantsFrames()) {
        return;
    }
    // Has to come before the walk, because drawing would otherwise take ids from the caches that
    // the renderer has lost.
    if (const std::uint64_t lost = renderer_.texturesLost(); lost != losses_) {
        // The ids went with the textures; nothing is left to destroy.
        forgetTextures();
        losses_ = lost;
    }
    frame_.clear();
    offers_.clear();
    stats_ = {};
    const Size out = renderer_.outputSize();
    const Size design = director().designSize();
    frame_.output = out;
    screen_ = Rect{0.0f, 0.0f, design.width, design.height};
    pxPerX_ = out.width / design.width;
    pxPerY_ = out.height / design.height;
    outHeight_ = out.height;
    // About 11 points in a 576 x 768 window.
    labelPoints_ = std::clamp(static_cast<int>(std::lround(15.0f * pxPerY_)), 9, 20);
    if (scene) {
        visit(*scene, Transform::identity());
    }
    placeLabels();
    renderer_.draw(frame_);
}

// World transforms are built top down (parent world times the node's own),
// which is exactly nodeToWorldTransform() without walking up from every node.
void Painter::visit(const Node& node, const Transform& parentWorld) {
    if (!node.isVisible()) {
        return;
    }
    ++stats_.visited;
    const Transform world = parentWorld * node.nodeToParentTransform();
    const auto& children = node.children();
    // One index runs through both loops, which relies on the children being sorted by z: those
    // below zero go under the node's own picture, the rest over it.
    std::size_t i = 0;
    for (; i < children.size() && children[i]->localZOrder() < 0; ++i) {
        visit(*children[i], world);
    }
    node.draw(*this, world);
    for (; i < children.size(); ++i) {
        visit(*children[i], world);
    }
}

// An empty box is rejected without counting as culled. The test covers one node's own box; visit
// still goes on to the children, which may lie outside it.
bool Painter::onScreen(const Transform& world, Size size) {
    if (size.width <= 0.0f || size.height <= 0.0f) {
        return false;
    }
    if (!overlapsScreen(worldBox(world, size), screen_)) {
        ++stats_.culled;
        return false;
    }
    return true;
}

void Painter::drawPicture(const Texture* picture, const Node& node, const Transform& world) {
    const Size size = node.contentSize();
    // The box is tested first, so a picture is not read or decoded until a node showing it comes
    // into view.
    if (!onScreen(world, size) || !picture) {
        return;
    }
    // The texture fills the content rectangle: after a texture swap the
    // sprite keeps its size and shows the new picture stretched into it.
    const Made t = this->picture(*picture);
    if (t.id == kNoTexture) {
        return;
    }
    const Color3B tint = node.color();
    const auto alpha = static_cast<std::uint8_t>(node.opacity());
    addQuad(t, world, size, Color4B{tint.r, tint.g, tint.b, alpha});
    noteLabel(*picture, world, size, alpha);
}

void Painter::drawFill(Color4B colour, const Node& node, const Transform& world) {
    const Size size = node.contentSize();
    if (!onScreen(world, size)) {
        return;
    }
    // The two alphas multiply in integers and round down: 128 at opacity 128 gives 16384 / 255 =
    // 64.
    const int a = colour.a * node.opacity() / 255;
    if (a > 0) {
        addQuad(Made{}, world, size, Color4B{colour.r, colour.g, colour.b, static_cast<std::uint8_t>(a)});
    }
}

// Appends one quad with a batch of its own. The corners run around the box from the local origin,
// so they stay matched to the picture's corners when a negative scale or a turn moves them.
void Painter::addQuad(const Made& texture, const Transform& world, Size size, Color4B colour) {
    if (colour.a == 0) {
        return;
    }
    ++stats_.drawn;
    // Axis-aligned (most nodes): a renderer may copy a rectangle, far cheaper
    // than triangles in software. A negative scale mirrors the picture.
    const bool rect = world.b == 0.0f && world.c == 0.0f;
    const Vec2 corners[4] = {
        {0.0f, 0.0f}, {size.width, 0.0f}, {size.width, size.height}, {0.0f, size.height}};
    Quad q;
    for (int k = 0; k < 4; ++k) {
        q.corners[static_cast<std::size_t>(k)] = toPixels(world.apply(corners[k]));
    }
    q.color = colour;
    // An opaque picture is copied; drawn with less than full alpha, or turned
    // (which leaves corners uncovered), it is blended for that draw.
    const Blend blend = rect && texture.opaque && colour.a == 255 ? Blend::None : Blend::Alpha;
    // The batch goes in before the quad, because quads.size() is then the index that the quad will
    // get.
    frame_.batches.push_back(
        DrawBatch{texture.id, blend, rect, static_cast<std::uint32_t>(frame_.quads.size()), 1});
    frame_.quads.push_back(q);
}

// Puts a whole system into one batch, since its particles share a texture and a blend mode.
// Particle positions are relative to the anchor point, so that is added before the world
// transform.
void Painter::drawParticles(const ParticleSystem& system, const Transform& world) {
    // Particles fly outside their system's content box (usually empty), so
    // they are not culled by it.
    const auto& particles = system.particles();
    if (particles.empty() || system.opacity() == 0) {
        return;
    }
    const ParticleConfig& cfg = system.config();
    const Made texture = particleTexture(cfg.textureFileName);
    if (texture.id == kNoTexture) {
        return;
    }
    const Vec2 origin = system.anchorPointInPoints();
    const float fade = static_cast<float>(system.opacity()) / 255.0f;
    const auto first = static_cast<std::uint32_t>(frame_.quads.size());
    for (const Particle& p : particles) {
        const float half = p.size / 2.0f;
        // Written as a negation so that a NaN size is skipped as well as zero.
        if (!(half > 0.0f)) {
            continue;
        }
        const Vec2 c = origin + p.pos;
        // Clockwise, like node rotations.
        const double rad = static_cast<double>(p.rotation) * std::numbers::pi / 180.0;
        // Scaled by half the size at once, so ex and ey reach from the centre to the middle of an
        // edge, and their sums and differences give the corners. For size 10 without rotation they
        // are (5, 0) and (0, 5).
        const float cs = static_cast<float>(std::cos(rad)) * half;
        const float sn = static_cast<float>(std::sin(rad)) * half;
        const Vec2 ex{cs, -sn}; // local x axis, rotated
        const Vec2 ey{sn, cs};  // local y axis, rotated
        const Vec2 corners[4] = {c - ex - ey, c + ex - ey, c + ex + ey, c - ex + ey};
        const Color4B col{channel(p.color.r), channel(p.color.g), channel(p.color.b),
                          channel(p.color.a * fade)};
        if (col.a == 0) {
            continue;
        }
        Quad q;
        for (int k = 0; k < 4; ++k) {
            q.corners[static_cast<std::size_t>(k)] = toPixels(world.apply(corners[k]));
        }
        q.color = col;
        frame_.quads.push_back(q);
    }
    const auto count = static_cast<std::uint32_t>(frame_.quads.size()) - first;
    if (count > 0) {
        // The property lists' usual additive pair is (GL_SRC_ALPHA or GL_ONE, GL_ONE).
        const Blend blend = cfg.blendDestination == 1 ? Blend::Add : Blend::Alpha;
        frame_.batches.push_back(DrawBatch{texture.id, blend, false, first, count});
        ++stats_.drawn;
    }
}

// Turns a renderer result into a cache entry. A failure is logged and gives an empty entry, which
// callers store like a good one, so the attempt and its warning are not repeated on every frame.
Painter::Made Painter::keep(const std::string& what, const std::optional<TextureInfo>& made,
                            const std::string& error) {
    if (!made) {
        log::warn("cannot make a texture for %s: %s", what.c_str(), error.c_str());
        return {};
    }
    ++made_;
    return Made{made->id, made->opaque};
}

namespace {

// Four bytes per pixel, computed in 64 bits so that large sides do not overflow: 1024 x 1024 takes
// 4 MB.
std::uint64_t decodedSize(std::uint64_t width, std::uint64_t height) {
    return width * height * 4;
}

std::uint64_t megabytes(std::uint64_t bytes) {
    return (bytes + (1u << 20) - 1) >> 20;
}

} // namespace

// Tests the budget without reserving anything; decode adds the cost once a texture exists.
// Reaching the budget exactly is allowed: with 60 of 64 MB taken, a picture of 4 MB fits and one
// pixel more does not.
bool Painter::withinBudget(const std::string& path, Size size) {
    const std::uint64_t cost =
        decodedSize(static_cast<std::uint64_t>(size.width), static_cast<std::uint64_t>(size.height));
    if (decoded_ + cost <= budget_) {
        return true;
    }
    if (++pastBudget_ == 1) {
        log::warn(
            "picture %s (%.0f x %.0f pixels, %ju MB decoded) would take the pictures decoded at once past "
            "their budget of %ju MB (%ju MB taken): drawn as a small placeholder, as is every picture past "
            "the budget after it",
            path.c_str(), static_cast<double>(size.width), static_cast<double>(size.height),
            static_cast<std::uintmax_t>(megabytes(cost)), static_cast<std::uintmax_t>(budget_ >> 20),
            static_cast<std::uintmax_t>(megabytes(decoded_)));
    }
    return false;
}

std::optional<TextureInfo> Painter::decode(const std::vector<std::uint8_t>& bytes, std::string& error) {
    std::optional<TextureInfo> made = renderer_.createTexture(bytes, error);
    if (made) {
        // Charged by the size the renderer reports, and only on success. A negative side counts as
        // 0, as the conversion to unsigned would make it huge. The sum goes back to 0 in
        // forgetTextures and is not lowered elsewhere.
        decoded_ += decodedSize(static_cast<std::uint64_t>(std::max(made->width, 0)),
                                static_cast<std::uint64_t>(std::max(made->height, 0)));
    }
    return made;
}

// Returns the cached texture for a file name or makes it: the picture itself if it has a path,
// fits the budget and decodes, otherwise a placeholder. The outcome is cached even when it is
// empty, so a broken file costs one attempt and one warning until the textures are forgotten.
Painter::Made Painter::picture(const Texture& picture) {
    if (const auto it = pictures_.find(picture.file); it != pictures_.end()) {
        return it->second;
    }
    std::optional<TextureInfo> made;
    std::string error;
    // A texture without a path skips the budget test, so it neither counts as refused nor gets the
    // placeholder size meant for pictures past the budget.
    const bool past = picture.path && !withinBudget(picture.path->string(), picture.size);
    if (picture.path && !past) {
        // Checked when its size was read; read again whole now, and checked
        // again, since the file may have changed meanwhile.
        if (const auto bytes = assets::readPicture(*picture.path, error)) {
            made = decode(*bytes, error);
            if (!made) {
                log::warn("picture %s cannot be decoded (%s): drawn as a placeholder", picture.path->c_str(),
                          error.c_str());
            }
        } else {
            log::warn("picture %s %s: drawn as a placeholder", picture.path->c_str(), error.c_str());
        }
    }
    Made m;
    if (made) {
        ++made_;
        m = Made{made->id, made->opaque};
    } else if (const std::optional<Image> placeholder =
                   makePlaceholder(picture, past ? kPastBudgetPlaceholderSide : kMaxPlaceholderSide)) {
        m = keep(picture.file, renderer_.createTexture(*placeholder, error), error);
    }
    pictures_.emplace(picture.file, m);
    return m;
}

// Caches the outcome per file as picture does, but here an entry without an id means that the
// shared dot is used. An empty name goes straight to the dot, and a name that resolves to no path
// gets there without a warning.
Painter::Made Painter::particleTexture(const std::string& file) {
    if (!file.empty()) {
        auto it = particles_.find(file);
        if (it == particles_.end()) {
            Made m;
            std::string error;
            if (const auto path = assets::fullPath(file)) {
                const auto bytes = assets::readPicture(*path, error);
                const Size size = bytes ? assets::inspectPicture(*bytes).size.value_or(Size{}) : Size{};
                if (!bytes) {
                    log::warn("particle picture %s %s: drawn as a soft dot", path->c_str(), error.c_str());
                } else if (!withinBudget(path->string(), size)) {
                    // Drawn as the soft dot.
                } else if (const auto made = decode(*bytes, error)) {
                    ++made_;
                    m = Made{made->id, made->opaque};
                } else {
                    log::warn("particle picture %s cannot be decoded (%s): drawn as a soft dot",
                              path->c_str(), error.c_str());
                }
            }
            it = particles_.emplace(file, m).first;
        }
        if (it->second.id != kNoTexture) {
            return it->second;
        }
    }
    if (!dotMade_) {
        // Set before the attempt, so a failure is not retried for the next system drawn;
        // forgetTextures clears it.
        dotMade_ = true;
        std::string error;
        dot_ = keep("the particle dot", renderer_.createTexture(particleDot(), error), error);
    }
    return dot_;
}

// Depends on being called in drawing order: a background or panel removes offers from pictures
// already drawn beneath it, while pictures drawn later can still make theirs.
void Painter::noteLabel(const Texture& picture, const Transform& world, Size size, std::uint8_t alpha) {
    const Rect b = worldBox(world, size);
    const Vec2 topLeft = toPixels(Vec2{b.minX(), b.maxY()});
    const Rect box{topLeft.x, topLeft.y, b.size.width * pxPerX_, b.size.height * pxPerY_};
    if (picture.kind == "background" || picture.kind == "panel") {
        // Labels offered so far whose centre it covers are dropped.
        std::erase_if(offers_, [&box](const Offer& o) {
            const float cx = o.box.minX() + o.box.size.width / 2.0f;
            const float cy = o.box.minY() + o.box.size.height / 2.0f;
            return cx >= box.minX() && cx <= box.maxX() && cy >= box.minY() && cy <= box.maxY();
        });
        return;
    }
    // Fading pictures (below about 40 % opacity) are not labelled yet.
    constexpr std::uint8_t kLabelAlpha = 96;
    // Nor are pictures shrunk to (next to) nothing, such as thumbnails before they pop up.
    constexpr float kLabelSide = 8.0f;
    if (picture.path || alpha < kLabelAlpha || !placeholderLabelled(picture.kind) ||
        box.size.width < kLabelSide || box.size.height < kLabelSide) {
        return;
    }
    std::string text = placeholderLabel(picture);
    if (text.empty()) {
        return;
    }
    const LabelRole role = picture.kind == "worn"   ? LabelRole::Worn
                           : picture.kind == "item" ? LabelRole::Thumbnail
                           : picture.kind == "text" ? LabelRole::Title
                                                    : LabelRole::Control;
    offers_.push_back(Offer{box, std::move(text), role, alpha});
}

// offers_, texts, spots and the result run in parallel by index. An empty result entry means that
// the label got no place and is left out of this frame.
void Painter::placeLabels() {
    if (offers_.empty()) {
        return;
    }
    std::vector<LabelSpot> spots;
    std::vector<LabelText> texts;
    spots.reserve(offers_.size());
    texts.reserve(offers_.size());
    for (const Offer& o : offers_) {
        // Labels wrap to their picture's width, but not narrower than a few letters.
        const float minWidth = static_cast<float>(labelPoints_) * 7.0f;
        // In steps of 16 pixels, so that a pulsing button reuses a few label textures.
        const float wrap = std::max(o.role == LabelRole::Worn ? minWidth * 1.6f : minWidth, o.box.size.width);
        // Rounds down to a multiple of 16: with labels of 11 points the minimum is 77, which gives
        // 64, and a box 100 wide gives 96.
        const int maxWidth = std::max(16, static_cast<int>(wrap) / 16 * 16);
        const int points = o.role == LabelRole::Title ? labelPoints_ * 3 / 2 : labelPoints_;
        const LabelText text{o.text, points, maxWidth};
        const Size size = renderer_.labelSize(text);
        texts.push_back(text);
        spots.push_back(LabelSpot{o.box, size.width, size.height, o.role});
    }
    const auto at = eng::placeLabels(spots, Rect{0.0f, 0.0f, frame_.output.width, frame_.output.height});
    for (std::size_t i = 0; i < at.size(); ++i) {
        if (at[i]) {
            frame_.labels.push_back(LabelRequest{offers_[i].text, texts[i].points, texts[i].maxWidth,
                                                 Rect{at[i]->x, at[i]->y, spots[i].width, spots[i].height},
                                                 offers_[i].alpha});
        }
    }
}

// What each of the engine's node types shows, defined beside what it calls.

void Sprite::draw(Painter& painter, const Transform& world) const {
    // visit gets here through Node::draw, after the children below z 0 and before the rest.
    painter.drawPicture(texture(), *this, world);
}

void MenuItem::draw(Painter& painter, const Transform& world) const {
    painter.drawPicture(shownTexture(), *this, world);
}

void LayerColor::draw(Painter& painter, const Transform& world) const {
    painter.drawFill(fillColor(), *this, world);
}

void ParticleSystem::draw(Painter& painter, const Transform& world) const {
    painter.drawParticles(*this, world);
}

} // namespace eng
