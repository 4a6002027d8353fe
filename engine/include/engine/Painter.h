// Turns a scene into a renderer's draw list, one frame at a time.
//
// The walk: every visible node in drawing order (children below z 0, the
// node, the rest), each through its full node-to-world transform, so a
// rotated child of a stretched parent comes out sheared, as it should.
// Design space maps onto the whole output with exact fit. A node whose world
// box lies wholly outside the design area is skipped before any texture is
// looked at, so parked elements cost one box test each. Each kind of node
// adds itself through Node::draw: pictures and colour fills as quads,
// particle systems as a batch of quads. Placeholder pictures offer their
// labels, which are placed over the finished frame (engine/Labels.h).
//
// Textures are made through the renderer when a picture is first drawn, one
// per file name, and kept; a real file is read here (within the limits of
// engine/Texture.h) and decoded by the renderer, any other picture is painted
// as a placeholder (engine/Placeholder.h). The pictures decoded from files
// that a painter holds at once stay within its budget (width x height x 4
// bytes each, the RuntimeDef's decodedPictureBudgetBytes for the director's
// painter): a picture that would go past it is not read, and is drawn as a
// placeholder of at most kPastBudgetPlaceholderSide pixels a side, with one
// warning naming the budget for the painter's life. The director has one painter for
// the runtime's renderer; a program may make more (a test drawing into its
// own window).
#pragma once

#include "engine/DrawList.h"
#include "engine/Geometry.h"
#include "engine/Labels.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class Node;
class ParticleSystem;
class Scene;
struct Texture;

class Painter {
  public:
    explicit Painter(Renderer& renderer, std::uint64_t pictureBudget = assets::kDecodedPictureBudgetBytes);
    // The textures it made go with it.
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // Builds the frame of scene (an empty frame for null) and hands it to
    // the renderer; nothing while the renderer wants no frames.
    void paint(const Scene* scene);
    // The list handed over last.
    const DrawList& lastFrame() const { return frame_; }

    struct Stats {
        int visited = 0; // nodes looked at
        int drawn = 0;   // batches of quads added
        int culled = 0;  // pictures and fills skipped as wholly off screen
    };
    const Stats& lastStats() const { return stats_; }
    // Textures made for pictures and particles so far.
    int texturesMade() const { return made_; }
    // Textures held now.
    std::size_t texturesHeld() const;
    // What a texture it holds was made for: the picture's or the particle
    // file's name, "particle dot" for particles without a picture, empty for
    // a texture it does not hold. For tests and tools that name what a draw
    // list draws; it looks through every texture held.
    std::string textureName(TextureId id) const;
    // Destroys every texture it holds: each is made again when next drawn.
    void dropTextures();
    // Bytes the pictures decoded from files it holds take (width x height x 4).
    std::uint64_t decodedBytes() const { return decoded_; }
    // Pictures drawn as placeholders since they would have gone past the budget.
    int pastBudget() const { return pastBudget_; }

    // --- what nodes add (Node::draw) --------------------------------------------
    // The node's content rectangle showing picture (null: nothing).
    void drawPicture(const Texture* picture, const Node& node, const Transform& world);
    // The node's content rectangle filled with colour, times the node's opacity.
    void drawFill(Color4B colour, const Node& node, const Transform& world);
    void drawParticles(const ParticleSystem& system, const Transform& world);

  private:
    struct Made {
        TextureId id = kNoTexture; // none: nothing to draw
        bool opaque = false;
    };
    struct Offer {
        Rect box;
        std::string text;
        LabelRole role;
        std::uint8_t alpha;
    };

    void visit(const Node& node, const Transform& parentWorld);
    Vec2 toPixels(Vec2 design) const;
    // The node's box is on screen; counts a culled one.
    bool onScreen(const Transform& world, Size size);
    void addQuad(const Made& texture, const Transform& world, Size size, Color4B colour);
    Made picture(const Texture& picture);
    Made particleTexture(const std::string& file);
    Made keep(const std::string& what, const std::optional<TextureInfo>& made, const std::string& error);
    // Offers the label of a placeholder just drawn; a background or panel
    // covers the labels under it.
    void noteLabel(const Texture& picture, const Transform& world, Size size, std::uint8_t alpha);
    void placeLabels();
    void forgetTextures();
    // Whether a picture of size decoded from a file stays within the budget;
    // names the first one that does not in a warning.
    bool withinBudget(const std::string& path, Size size);
    // A texture made from a file's bytes, counted against the budget.
    std::optional<TextureInfo> decode(const std::vector<std::uint8_t>& bytes, std::string& error);

    Renderer& renderer_;
    DrawList frame_;
    Stats stats_;
    int made_ = 0;
    std::uint64_t losses_ = 0;
    Rect screen_;
    float pxPerX_ = 1.0f;
    float pxPerY_ = 1.0f;
    float outHeight_ = 0.0f;
    int labelPoints_ = 12;
    std::vector<Offer> offers_;
    std::unordered_map<std::string, Made> pictures_;
    std::unordered_map<std::string, Made> particles_;
    Made dot_;
    bool dotMade_ = false;
    std::uint64_t budget_;
    std::uint64_t decoded_ = 0;
    int pastBudget_ = 0;
};

// The side of the placeholders drawn for pictures past the budget.
inline constexpr int kPastBudgetPlaceholderSide = 64;

} // namespace eng
