// The dress-up activity: the character in seven categories of clothes and
// accessories chosen from the item panel, bubbles rising over the scene, a
// video-ads button and the activity settings panel.
#pragma once

#include "activities/dressup/DressupCatalogue.h"
#include "framework/BubbleField.h"
#include "framework/ItemPanel.h"
#include "framework/ScreenLayer.h"

#include <array>
#include <engine/Menu.h>
#include <engine/Sprite.h>
#include <string>
#include <string_view>

namespace game {

class Dressup_playarea : public Screen<Dressup_playarea> {
  public:
    // How the skeleton treats this screen.
    static constexpr ScreenTraits kTraits{.class_name = "Dressup_playarea"};
    // The bubbles' pulse, lane by lane.
    static constexpr BubblePulses kBubblePulses{
        {{0.9f, 0.5f}, {0.8f, 0.5f}, {0.8f, 0.5f}, {0.7f, 0.5f}, {0.8f, 1.0f}}};

    Dressup_playarea();

    // Praise after an applied item (the panel calls it at the end of the apply).
    void finel_particle(float dt);
    // Every frame: the markers of unlocked categories leave the screen.
    void lock_open(float dt);
    // Every 0.5 s: one more bubble.
    void tag_genarate(float dt);
    // Callback of video_button.
    void VideoADS_clicked(eng::MenuItem* sender);

    const ItemPanel& item_panel() const { return panel_; }
    ItemPanel& item_panel() { return panel_; }
    const BubbleField& bubble_field() const { return bubbles; }
    BubbleField& bubble_field() { return bubbles; }

  protected:
    bool build() override;
    void after_timers() override;
    void touch_began(eng::Vec2 point, const eng::Touch& touch) override;
    void touch_moved(eng::Vec2 point, const eng::Touch& touch) override;
    void dump_fields(Json& screen) const override;

  private:
    eng::Sprite* place(std::string_view picture, eng::Vec2 design, float scale_x, float scale_y, int z,
                       std::string name);

    ItemPanel panel_;
    BubbleField bubbles;

    eng::Sprite* background_sprite = nullptr;
    eng::Sprite* character_sprite = nullptr;
    std::array<eng::Sprite*, dressup::kFaceOverlays.size()> face_overlays{};
    std::array<eng::Sprite*, dressup::kCategoryCount> category_button{};
    eng::MenuItem* video_button = nullptr;
    eng::Menu* video_menu = nullptr;
};

} // namespace game
