// Draws the running scene with an SDL renderer.
//
// Every node goes through its full node-to-world transform (a rotated child
// of a stretched parent comes out sheared, as it should), so pictures are
// drawn as textured quads rather than rotated rectangles. Design space maps
// onto the whole output with exact fit. A node whose world box lies wholly
// outside the design area is skipped before any texture is looked at, so
// parked elements cost one box test each. Placeholder pictures get their
// labels from a LabelOverlay drawn over the finished frame.
#pragma once

#include "engine/Geometry.h"
#include "engine/Renderer.h"
#include "sdl/Handles.h"
#include "sdl/Labels.h"

#include <vector>

namespace eng {
class Node;
class ParticleSystem;
struct Texture;
} // namespace eng

namespace eng::sdl {

class PictureCache;

class SceneRenderer : public Renderer {
  public:
    SceneRenderer(SDL_Renderer* renderer, PictureCache& pictures);

    // Clears the output and draws scene; the caller presents. Does nothing
    // while skipping.
    void drawScene(const Scene& scene) override;
    // Frames nobody sees (catch-up steps, unwatched offscreen runs) are
    // stepped without drawing.
    void setSkipping(bool skip) { skipping_ = skip; }

    struct Stats {
        int visited = 0; // nodes looked at
        int drawn = 0;   // quads and particle batches sent
        int culled = 0;  // nodes skipped as wholly off screen
    };
    const Stats& lastStats() const { return stats_; }

    // Design point to output pixel (origin top left), for the last output size.
    SDL_FPoint toPixels(Vec2 design) const;

  private:
    void visit(const Node& node, const Transform& parentWorld);
    void drawSelf(const Node& node, const Transform& world);
    void drawQuad(SDL_Texture* texture, const Transform& world, Size size, SDL_Color color);
    void drawParticles(const ParticleSystem& system, const Transform& world);
    // Offers the label of a placeholder just drawn; a background or panel
    // covers the labels under it.
    void noteLabel(const Texture& picture, const Transform& world, Size size, Uint8 alpha);

    SDL_Renderer* renderer_;
    PictureCache& pictures_;
    LabelOverlay labels_;
    bool skipping_ = false;
    Rect screen_;
    float pxPerX_ = 1.0f;
    float pxPerY_ = 1.0f;
    float outHeight_ = 0.0f;
    Stats stats_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

} // namespace eng::sdl
