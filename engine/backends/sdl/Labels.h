// Labels over placeholder pictures, drawn upright on top of the frame.
//
// While a frame is drawn the scene renderer offers a label for every
// labelled placeholder it draws (buttons, thumbnails, tools, text, worn
// items) and reports pictures that cover what was drawn before them
// (backgrounds and panels); a label whose picture was covered is dropped.
// When the frame is complete the labels are placed by the core's rules
// (engine/Labels.h); a label that finds no room is left out.
#pragma once

#include "engine/Labels.h"
#include "sdl/Handles.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng::sdl {

class Fonts;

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
