// The spa activity: the character's face, a sliding strip of tools along the
// bottom and fifteen fixed steps, each taken from the strip and dragged over
// the face until it is done. The steps themselves are the table in
// SpaSteps.h and what a dragged tool does is SpaRules.h; this class runs
// them.
#pragma once

#include "activities/spa/SpaRules.h"
#include "activities/spa/SpaSteps.h"
#include "framework/ScreenLayer.h"

#include <array>
#include <engine/Action.h>
#include <engine/Layer.h>
#include <engine/ParticleSystem.h>
#include <engine/Sprite.h>
#include <string>

namespace game {

class spa_screen_playarea : public Screen<spa_screen_playarea> {
  public:
    // How the skeleton treats this screen.
    static constexpr ScreenTraits kTraits{.class_name = "spa_screen_playarea", .input_on_at_creation = true};

    spa_screen_playarea();

    // Builds the tool strip with its five pages of buttons and adds it.
    void TOOL_PANEL(float value);
    // The sound and the star burst of a finished step.
    void complition_particle();
    // Three seconds after the blackheads tool reached the nose.
    void Blackheads_Remove(float dt);
    // Three seconds after both cucumber slices lie on the eyes.
    void cucumber_finish(float dt);

    // The name the spa's lock-outs end under.
    static constexpr const char* kSpaLockoutMethod = "settouchenable_true";

  protected:
    bool build() override;
    void touch_began(eng::Vec2 point, const eng::Touch& touch) override;
    void touch_moved(eng::Vec2 point, const eng::Touch& touch) override;
    void touch_ended(eng::Vec2 point, const eng::Touch& touch) override;
    // The releases and their lines come before "x= %f  y = %f".
    bool touch_end_line_last() const override { return true; }
    void dump_fields(Json& screen) const override;

  private:
    using Step = spa::Step;

    // Creation.
    eng::Sprite* add_sprite(eng::Node& parent, const char* picture, eng::Vec2 design, std::string name,
                            int z = 0);
    eng::Sprite* add_face_layer(const spa::FaceLayer& layer);
    void add_step_target(Step s);
    void add_step_tools(Step s);
    eng::Sprite* add_strip_picture(const spa::StripPicture& picture, std::string name);
    eng::Vec2 strip_point(eng::Vec2 design) const;

    // Taking, dragging and letting go.
    void grab(Step s, eng::Vec2 point);
    void take(Step s, eng::Vec2 strip_point);
    void drag(Step s, int slice, eng::Vec2 point);
    void release(Step s, int slice, eng::Vec2 point);

    // Both cucumber slices on the eyes: the step ends a while later.
    void cucumber_check();

    // Finishing a step and offering the next.
    void finish_step(Step s);
    void offer(Step s);
    void put_away(eng::Node* node, const spa::Dest& dest, eng::Vec2 tool_position) const;
    void lock_out(const spa::SpaStep& row);
    void stop_pinch();

    eng::Sprite* face_target(Step s) const;
    eng::Node* tool_particle(Step s) const;
    void log_shower_state() const;

    float touch_delay = 0.0f;
    // The strip page on view, 1 to 5.
    int tool_page = 1;
    // spa::kNotOffered, kOffered, kTaken or kOfferFinished (a shower); the
    // cucumber step counts kOffered to 4 through its two slices.
    std::array<int, spa::kStepCount> offer_state{};
    // Per slice: spa::kDragIdle, kDragged or kDragDone; the cucumber step's
    // second slice ends at kSecondSliceDone.
    std::array<std::array<int, 2>, spa::kStepCount> drag_state{};
    eng::Sprite* background_sprite = nullptr;
    eng::Sprite* character_sprite = nullptr;
    eng::Sprite* head_towel = nullptr;
    eng::Sprite* panel_background = nullptr;
    eng::Sprite* foam_layer = nullptr;
    eng::Sprite* mask_layer_1 = nullptr;
    eng::Sprite* mask_layer_2 = nullptr;
    // Per step; the cucumber step has its two slices in [0] and [1].
    std::array<std::array<eng::Sprite*, 2>, spa::kStepCount> tool_sprite{};
    std::array<eng::Sprite*, spa::kStepCount> hit_marker{};
    std::array<eng::ParticleSystem*, spa::kStepCount> shower_particle{};
    eng::ParticleSystem* steam_particle = nullptr;

    eng::LayerColor* tool_strip = nullptr;
    std::array<eng::Sprite*, spa::kStepCount> tool_button{};
    std::array<eng::Sprite*, spa::kStepCount> tool_button_top{};

    eng::ParticleSystem* finish_particle = nullptr;

    // The face's pictures and what the tool rules share: the sound, the
    // drops' size, the tweezers' pinch.
    spa::Treatment treatment;
};

} // namespace game
