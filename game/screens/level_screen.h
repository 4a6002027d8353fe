// The activity hub: three hopping tiles lead to the spa, makeup and dress-up
// activities; the third carries a lock and a rate-us gate that only a tap
// handled before the hub's first frame of lockopen can see. Bubbles rise over
// the background, a home button leads back to the main menu and a video
// button asks the host for a video advertisement.
#pragma once

#include "framework/BubbleField.h"
#include "framework/ScreenLayer.h"

#include <engine/Layer.h>
#include <engine/Menu.h>
#include <engine/ParticleSystem.h>
#include <engine/Sprite.h>

namespace game {

class level_screen : public Screen<level_screen> {
  public:
    // How the skeleton treats this screen.
    static constexpr ScreenTraits kTraits{.class_name = "level_screen"};
    // The bubbles' pulse, lane by lane.
    static constexpr BubblePulses kBubblePulses{
        {{0.8f, 0.5f}, {0.8f, 0.5f}, {0.9f, 0.5f}, {0.7f, 0.5f}, {0.8f, 0.5f}}};

    level_screen();

    // Every frame from the first: opens the third tile for good.
    void lockopen(float dt);
    // 0.1 s after a tile tap: the tile's particle at last_touch.
    void particle(float dt);
    // 1 s after a tile tap: the tile's activity replaces the hub.
    void spa_replace(float dt);
    void makeup_replace(float dt);
    void dress_replace(float dt);
    // The home button.
    void Home_clicked(eng::MenuItem* sender);

    int chosen_tile() const { return chosen_tile_; }
    eng::Vec2 last_touch() const { return last_touch_; }
    const BubbleField& bubble_field() const { return bubbles; }
    BubbleField& bubble_field() { return bubbles; }

  protected:
    bool build() override;
    void touch_began(eng::Vec2 point, const eng::Touch& touch) override;
    void touch_moved(eng::Vec2 point, const eng::Touch& touch) override;
    void touch_ended(eng::Vec2 point, const eng::Touch& touch) override;
    void dump_fields(Json& screen) const override;

  private:
    // A tile tap that opens an activity: sound, particle, replacement.
    void tile_chosen(int tile, const char* replace_method, void (level_screen::*replace)(float));
    eng::Sprite* add_tile(const char* picture, float x, float y, const char* name);

    eng::Sprite* background_sprite = nullptr;
    eng::LayerColor* touch_space_layer = nullptr;
    eng::Sprite* spa_tile = nullptr;
    eng::Sprite* makeup_tile = nullptr;
    eng::Sprite* dress_tile = nullptr;
    eng::Sprite* tile_lock = nullptr;
    eng::Sprite* video_button = nullptr;
    eng::MenuItem* home_button = nullptr;
    eng::Vec2 last_touch_;
    int chosen_tile_ = 0;
    eng::ParticleSystem* tile_particle = nullptr;
    BubbleField bubbles;
};

} // namespace game
