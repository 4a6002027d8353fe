// Labels over placeholder pictures, drawn upright on top of the frame.
//
// While a frame is drawn the scene renderer offers a label for every
// labelled placeholder it draws (buttons, thumbnails, tools, text, worn
// items) and reports pictures that cover what was drawn before them
// (backgrounds and panels); a label whose picture was covered is dropped.
// When the frame is complete the labels are placed so that none overlaps
// another: the labels of what a player taps first, topmost first, each at
// its picture; then each worn item's label once, at the first place near its
// picture where it collides with no other label nor with a tapped picture.
// A label that finds no room is left out.
#pragma once

#include "sdl/Handles.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng::sdl {

class Fonts;

enum class LabelRole {
    Control,   // a button or tool: the label in the middle of its picture
    Title,     // a text picture: like Control, in letters half as large again
    Thumbnail, // an item thumbnail: the label at the foot of its picture
    Worn,      // a worn item: the label once, near its picture, off other labels
};

struct LabelSpot {
    SDL_FRect box;       // the picture, in output pixels
    float width, height; // the label's size in pixels
    LabelRole role;
};

// Where each label's top left corner goes (in the order given, which is the
// drawing order); nullopt where it has no room or nothing to show.
std::vector<std::optional<SDL_FPoint>> placeLabels(const std::vector<LabelSpot>& spots, SDL_FRect screen);

class LabelOverlay {
  public:
    LabelOverlay(SDL_Renderer* renderer, Fonts* fonts) : renderer_(renderer), fonts_(fonts) {}
    LabelOverlay(const LabelOverlay&) = delete;
    LabelOverlay& operator=(const LabelOverlay&) = delete;

    // Starts a frame; pointSize is the labels' font size for this output.
    void begin(int pointSize);
    void offer(const SDL_FRect& box, const std::string& text, LabelRole role, Uint8 alpha);
    // A picture drawn over box: labels offered so far whose centre it covers are dropped.
    void cover(const SDL_FRect& box);
    // Places and draws the frame's labels.
    void draw(SDL_FRect screen);

    std::size_t offered() const { return offers_.size(); }

  private:
    struct Offer {
        SDL_FRect box;
        std::string text;
        LabelRole role;
        Uint8 alpha;
    };
    SDL_Texture* texture(const std::string& text, int points, int maxWidth, int* w, int* h);

    SDL_Renderer* renderer_;
    Fonts* fonts_;
    int points_ = 12;
    std::vector<Offer> offers_;
    struct Made {
        TexturePtr texture;
        int w = 0, h = 0;
    };
    std::unordered_map<std::string, Made> made_;
};

} // namespace eng::sdl
