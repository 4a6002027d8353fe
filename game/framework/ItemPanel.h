// The item panel of the makeup and dress-up activities: category buttons, a
// side column of ten thumbnails on two pages, lock markers over items 6-10,
// the unlock through a rewarded video, and the apply with its bounce, the
// full-screen advertisement counter and the praise.
//
// The panel holds the flow only. An activity hands it a catalogue (one
// ItemCategory row per category, in the order the touch handler tests them)
// and a PanelStyle, builds its own nodes with the add_* helpers (which name
// them for the state dump), and calls handle_touch from its touch-began hook
// after its own hit tests. Everything runs on the main loop thread.
#pragma once

#include "framework/ItemCategory.h"

#include <array>
#include <core/StateJson.h>
#include <engine/Node.h>
#include <engine/ParticleSystem.h>
#include <engine/Sprite.h>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// "DressupHair %d_Penal.png" with 3 -> "DressupHair 3_Penal.png". Only the
// first "%d" is replaced; a pattern is data, never a printf format.
std::string item_picture(std::string_view pattern, int index);

// Steps the process-wide FullScreen_ad counter of one applied item and asks
// the host for a full-screen advertisement on every fifteenth after the first
// (the 16th, 31st, 46th, ...). Shared by both activities.
void full_screen_ad_step();

class ItemPanel {
  public:
    // Switches input off for t seconds (the screen's skeleton lock-out, which
    // ends with the screen's set_touch_enable).
    using Lockout = std::function<void(float seconds)>;

    struct CategoryNodes {
        eng::Node* button = nullptr;
        eng::Sprite* worn_sprite = nullptr;
        // Index 0 stays empty.
        std::array<eng::Sprite*, kItemsPerCategory + 1> thumbnails{};
        std::array<eng::Sprite*, kSlots + 1> lock_markers{};
    };

    ItemPanel(eng::Node& screen, const PanelStyle& style, std::span<const ItemCategory> catalogue,
              Lockout lockout);

    // Layout factors of the screen (W / kDesignWidth, H / kDesignHeight).
    void set_factors(float sx, float sy);

    // --- building (the activity decides order, places, scales and z) --------
    // Positions are design points; scales are absolute node scales.
    eng::Sprite* add_thumbnail(int c, int i, eng::Vec2 design, float scale, int z);
    eng::Sprite* add_lock_marker(int c, int k, std::string_view picture, eng::Vec2 design, float scale_x,
                                 float scale_y, int z);
    eng::Sprite* add_worn_sprite(int c, eng::Vec2 design, float scale_x, float scale_y, int z);
    void set_category_button(int c, eng::Node* button) { nodes_[idx(c)].button = button; }
    eng::Sprite* add_side_panel(std::string_view picture, eng::Vec2 design, float scale_x, float scale_y,
                                int z);
    eng::Sprite* add_next_arrow(std::string_view picture, eng::Vec2 design, float scale_x, float scale_y,
                                int z);
    eng::Sprite* add_prev_arrow(std::string_view picture, eng::Vec2 design, float scale_x, float scale_y,
                                int z);

    // --- operations ----------------------------------------------------------
    // The panel's hit tests on a corrected touch point, in this order and
    // without stopping at a hit: next arrow, previous arrow, the buttons of
    // closed categories, then every thumbnail (catalogue order, 1 to 10).
    void handle_touch(eng::Vec2 p);
    void open_category(int c);
    void page_forward();
    void page_back();
    void select_item(int c, int i);
    void request_unlock(int c, int i);
    void apply_item(int c, int i);
    void finel_particle(float unused);
    // Every frame: markers of unlocked categories go off screen.
    void lock_open(float unused);
    void VideoADS_clicked();
    void input_lockout(float seconds);

    // --- state ---------------------------------------------------------------
    int category_count() const { return static_cast<int>(catalogue_.size()); }
    const ItemCategory& category(int c) const { return catalogue_[idx(c)]; }
    // Index of the category with this key, -1 when there is none.
    int category_index(std::string_view key) const;
    // The open category, -1 before the first one is opened.
    int open_category_index() const;
    int category_open(int c) const { return category_open_[idx(c)]; }
    int side_page() const { return side_page_; }
    int last_item(int c) const { return last_item_[idx(c)]; }
    std::array<int, 2> praise_point() const { return praise_point_; }
    bool is_unlocked(int c) const;

    const CategoryNodes& nodes(int c) const { return nodes_[idx(c)]; }
    eng::Sprite* side_panel() const { return side_panel_; }
    eng::Sprite* next_arrow() const { return next_arrow_; }
    eng::Sprite* prev_arrow() const { return prev_arrow_; }
    eng::ParticleSystem* praise_particle() const { return praise_particle_; }

    // category_open and last_item keyed by category, side_page, and
    // praise_point where the praise follows the worn sprite.
    void dump_state(Json& screen) const;

  private:
    std::size_t idx(int c) const { return static_cast<std::size_t>(c); }
    eng::Vec2 design(eng::Vec2 p) const { return {p.x * sx_, p.y * sy_}; }
    eng::Vec2 design(float x, float y) const { return {x * sx_, y * sy_}; }
    void play(std::string_view sound) const;
    eng::Sprite* add_named(std::unique_ptr<eng::Sprite> sprite, std::string name, eng::Vec2 design_pos,
                           float scale_x, float scale_y, int z);

    // The two ways of showing and hiding (PanelStyle::show_hide).
    void show_thumbnail(int c, int i, PanelEvent why);
    void hide_thumbnail(int c, int i, PanelEvent why, int opening);
    void show_marker(int c, int k);
    void hide_marker(int c, int k, PanelEvent why);

    eng::Node& screen_;
    const PanelStyle& style_;
    std::span<const ItemCategory> catalogue_;
    Lockout lockout_;
    float sx_ = 1.0f;
    float sy_ = 1.0f;

    std::vector<CategoryNodes> nodes_;
    eng::Sprite* side_panel_ = nullptr;
    eng::Sprite* next_arrow_ = nullptr;
    eng::Sprite* prev_arrow_ = nullptr;
    eng::ParticleSystem* praise_particle_ = nullptr;

    std::vector<int> category_open_;
    std::vector<int> last_item_;
    int side_page_ = 0;
    std::array<int, 2> praise_point_{};
};

} // namespace game
