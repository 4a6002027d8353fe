// The makeup activity: the character with nine worn layers, a bottom tool
// panel of three pages whose tools open the item categories, and the shared
// item panel sliding its thumbnails in from the right.
#pragma once

#include "activities/makeup/MakeupCatalogue.h"
#include "framework/ItemPanel.h"
#include "framework/ScreenLayer.h"

#include <array>
#include <engine/Menu.h>
#include <engine/Sprite.h>

namespace game {

class Makeup_screen_playarea : public Screen<Makeup_screen_playarea> {
  public:
    // How the skeleton treats this screen.
    static constexpr ScreenTraits kTraits{.class_name = "Makeup_screen_playarea"};

    Makeup_screen_playarea();

    // The bottom tool panel's page buttons. The page counter is a plain
    // counter: it is not kept within 1..3, and only the pages 1, 2 and 3
    // move anything.
    void tool_panel_forward();
    void tool_panel_back();

    void VideoADS_clicked(eng::MenuItem* sender);
    void lock_open(float dt);

    int tool_page() const { return tool_page_; }
    const ItemPanel& item_panel() const { return panel_; }
    ItemPanel& item_panel() { return panel_; }

    eng::Sprite* background_sprite = nullptr;
    eng::Sprite* character_sprite = nullptr;
    eng::Sprite* tool_panel = nullptr;
    eng::Sprite* tool_next_button = nullptr;
    eng::Sprite* tool_back_button = nullptr;
    // By catalogue index.
    std::array<eng::Sprite*, makeup::kCategoryCount> tool_icon{};
    eng::MenuItem* video_button = nullptr;
    eng::Menu* video_menu = nullptr;

  protected:
    bool build() override;
    void after_timers() override;
    void touch_began(eng::Vec2 point, const eng::Touch& touch) override;
    void dump_fields(Json& screen) const override;

  private:
    void set_tool_page_places(const makeup::ToolPageSwitch& page);

    ItemPanel panel_;
    int tool_page_ = 0;
};

} // namespace game
