// The spa's tool rules: what each move of a step's tool over the face does,
// one function per Rule of SpaSteps.h, and when the step is done. They work
// on the pictures the spa screen made (the scene graph owns them; these are
// plain pointers) and on the little state the rules share; the screen runs
// the steps around them: taking, letting go, finishing.
#pragma once

#include "activities/spa/SpaSteps.h"

#include <array>
#include <engine/Action.h>
#include <engine/Geometry.h>
#include <engine/Node.h>
#include <engine/ParticleSystem.h>
#include <engine/Sprite.h>

namespace game::spa {

// What the rules work on.
struct Treatment {
    // Where a new brow-hair puff is added, with the screen's layout factors.
    eng::Node* screen = nullptr;
    float sx = 1.0f;
    float sy = 1.0f;
    // kToolRest as a screen point.
    eng::Vec2 tool_rest{};

    // 1: the next move that works starts the step's looping sound; 2: it
    // plays. A release sets it back to 1.
    int sound_ready = 0;
    // Full size of a water drop.
    float drop_scale = 1.0f;

    eng::Sprite* closed_eyes = nullptr;
    eng::Sprite* face_blackheads = nullptr;
    // One-based, as the pictures are numbered.
    std::array<eng::Sprite*, 5> brow_hairs{};
    std::array<eng::Sprite*, 7> pimples{};
    std::array<eng::Sprite*, 11> water_drops{};
    // [0] left eye, [1] right eye.
    std::array<eng::Sprite*, 2> eye_cucumbers{};
    std::array<eng::Sprite*, 2> plate_slices{};
    // The tweezers' pinch while they are dragged (null when they are not).
    eng::Action* pinch_animation = nullptr;
    eng::ParticleSystem* brow_particle = nullptr;
};

// One step's tool in the hand: its row, the dragged sprite (the slice's for
// the cucumbers), its hit marker, the face layer it works on, its particle,
// and the step's offer and drag states, which the cucumbers and the
// blackheads change.
struct Tool {
    const SpaStep& row;
    int slice;
    eng::Sprite* sprite;
    eng::Sprite* marker;
    eng::Sprite* target;
    eng::Node* particle;
    int& offer;
    std::array<int, 2>& drag;
};

// What a move of the tool came to.
enum class Outcome {
    Going,      // the step goes on
    Done,       // the step is finished
    HeldOnNose, // the blackheads tool sits on the nose: done in a while
};

// The move of the tool to point, by the step's rule.
Outcome move_tool(Treatment& t, const Tool& tool, eng::Vec2 point);

// Whether both cucumber slices lie on the eyes (the step's drag states).
bool both_slices_laid(const std::array<int, 2>& drag);

// Whether the boxes of a and b overlap; false when either is missing.
bool overlaps(const eng::Node* a, const eng::Node* b);
// The pulse of the step on offer.
void pulse(eng::Node* node, bool wide);

} // namespace game::spa
