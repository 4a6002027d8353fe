/*
 * Decides what a spa tool does on each step of a drag. move_tool() picks one handler by the tool's
 * rule; the handler places the tool, tests it or its marker against the sprites to be treated,
 * changes their opacity, scale or visibility, and returns an Outcome. Progress has no counter of
 * its own: it is read back from the sprites, so where a timed scale action is involved, Done can
 * come only on a move after the action has finished. The Treatment is shared by all handlers, and
 * its sound_ready value keeps looping sounds from starting twice.
 */
#include "activities/spa/SpaRules.h"

#include "core/State.h"
#include "framework/Naming.h"

#include <engine/Audio.h>
#include <engine/Log.h>
#include <string>
#include <vector>

namespace game::spa {
namespace {

using namespace eng::act;

constexpr double kFadeGrow = 0.2;
constexpr double kWipeShrink = 0.5;
constexpr double kPimpleShrink = 1.0;
constexpr int kOpacityStep = 2;
constexpr int kFull = 255;
constexpr int kFilledAt = 240;
constexpr int kWashedBelow = 50;

void start_looping_sound(Treatment& t, const char* sound, bool stop_others) {
    // The handlers call this only while the value is 1, so setting 2 stops later moves from
    // starting another loop on top.
    t.sound_ready = 2;
    if (stop_others) {
        eng::audio().stopAllEffects();
    }
    eng::audio().playEffect(sound, true);
}

// Drops 1 to count all at scale.
bool drops_at(const Treatment& t, std::size_t count, float scale) {
    // Index 0 is skipped because the drops count from 1, so count must stay below the size of
    // water_drops.
    for (std::size_t i = 1; i <= count; ++i) {
        // The comparison is exact, so a drop still growing or shrinking does not count yet.
        if (t.water_drops[i]->scaleX() != scale || t.water_drops[i]->scaleY() != scale) {
            return false;
        }
    }
    return true;
}

// The tool follows the finger, its marker keeps its offset.
void follow(const Tool& tool, eng::Vec2 point) {
    tool.sprite->setPosition(point);
    if (tool.marker) {
        // Handlers with a marker test the marker, not the tool picture, so it has to be moved
        // before the overlap is checked.
        tool.marker->setPosition(tool.sprite->position() + tool.row.marker.offset);
    }
}

Outcome fill(Treatment& t, const Tool& tool, eng::Vec2 point) {
    eng::Sprite* target = tool.target;
    follow(tool, point);
    // Without a marker or target this is false and the treatment stays at Going.
    if (!overlaps(tool.marker, target)) {
        return Outcome::Going;
    }
    t.closed_eyes->setVisible(true);
    if (t.sound_ready == 1) {
        start_looping_sound(t, "Cream_playing.mp3", false);
    }
    if (target->opacity() != kFull) {
        eng::log::debug(kLogTag, "intersects....");
        target->setOpacity(target->opacity() + kOpacityStep);
        // Steps of 2 from 0 give only even values and would miss 255, so the layer jumps to full
        // at 240, after 120 overlapping moves.
        if (target->opacity() >= kFilledAt) {
            eng::log::debug(kLogTag, "opacity increase....");
            target->setOpacity(kFull);
            // sound_ready stays 2, so further moves over the full layer do not bring the loop
            // back.
            eng::audio().stopAllEffects();
        }
    }
    // A layer that is already full reports Done again on each further overlapping move.
    return target->opacity() == kFull ? Outcome::Done : Outcome::Going;
}

Outcome wash(Treatment& t, const Tool& tool, eng::Vec2 point) {
    eng::Sprite* target = tool.target;
    follow(tool, point);
    if (tool.particle) {
        tool.particle->setPosition(tool.sprite->position() + tool.row.particle.drag_offset);
    }
    // The shower is heard from the first move, even before the tool reaches the face.
    if (t.sound_ready == 1) {
        start_looping_sound(t, "shower.mp3", true);
    }
    for (std::size_t i = 1; i < t.water_drops.size(); ++i) {
        if (overlaps(tool.marker, t.water_drops[i])) {
            t.water_drops[i]->runAction(scaleTo(kFadeGrow, t.drop_scale));
        }
    }
    if (overlaps(tool.marker, target)) {
        t.closed_eyes->setVisible(true);
        if (target->opacity() != 0) {
            eng::log::debug(kLogTag, "intersects....");
            // From 255, steps of 2 would pass from 1 to -1 without meeting 0. The jump below
            // avoids this: after 103 overlapping moves the value is 49 and is set to 0.
            target->setOpacity(target->opacity() - kOpacityStep);
            if (target->opacity() < kWashedBelow) {
                // Nearly clean: the rest goes at once and every drop shows.
                eng::log::debug(kLogTag, "opacity decres....");
                target->setOpacity(0);
                for (std::size_t i = 1; i < t.water_drops.size(); ++i) {
                    // Set directly instead of by an action, so the test at the end can already see
                    // all drops at full size in this same move.
                    t.water_drops[i]->setScale(t.drop_scale);
                }
                if (tool.row.hides_washed_layer) {
                    target->setVisible(false);
                }
                eng::audio().stopAllEffects();
            }
        }
    }
    // Both parts are needed: drops grown one by one do not finish the wash while the layer is
    // still visible. The target must exist, as its opacity is read here even without an overlap.
    if (drops_at(t, kWaterDrops.size(), t.drop_scale) && target->opacity() == 0) {
        eng::log::debug(kLogTag, "water... drop....");
        return Outcome::Done;
    }
    return Outcome::Going;
}

Outcome wipe(Treatment& t, const Tool& tool, eng::Vec2 point) {
    tool.sprite->setPosition(point);
    if (t.sound_ready == 1) {
        start_looping_sound(t, "towel_playing.mp3", true);
    }
    for (std::size_t i = 1; i < t.water_drops.size(); ++i) {
        if (overlaps(tool.sprite, t.water_drops[i])) {
            t.closed_eyes->setVisible(true);
            // The drop takes 0.5 s to vanish, so the move that touches the last one still returns
            // Going.
            t.water_drops[i]->runAction(scaleTo(kWipeShrink, 0.0f));
        }
    }
    return drops_at(t, kWaterDrops.size(), 0.0f) ? Outcome::Done : Outcome::Going;
}

Outcome hold_on_nose(Treatment& t, const Tool& tool, eng::Vec2 point) {
    tool.sprite->setPosition(point);
    if (!overlaps(tool.sprite, t.face_blackheads)) {
        return Outcome::Going;
    }
    // Held on the nose, the tool is no longer under the finger: lifting it
    // is not an early release.
    tool.drag[0] = kDragIdle;
    // The tool jumps to the blackheads' own position, whichever part of it touched them.
    tool.sprite->setPosition(t.face_blackheads->position());
    return Outcome::HeldOnNose;
}

// Done once every one of them is scaled to 0.
template <std::size_t N> bool all_gone(const std::array<eng::Sprite*, N>& sprites) {
    // As with the drops, element 0 is not used.
    for (std::size_t i = 1; i < N; ++i) {
        if (sprites[i]->scaleX() != 0.0f || sprites[i]->scaleY() != 0.0f) {
            return false;
        }
    }
    return true;
}

Outcome remove_pimple(Treatment& t, const Tool& tool, eng::Vec2 point) {
    follow(tool, point);
    for (std::size_t i = 1; i < t.pimples.size(); ++i) {
        if (overlaps(tool.marker, t.pimples[i])) {
            t.closed_eyes->setVisible(true);
            eng::audio().stopAllEffects();
            t.pimples[i]->runAction(scaleTo(kPimpleShrink, 0.0f));
            // One move starts at most one pimple shrinking, the lowest index the marker overlaps.
            break;
        }
    }
    return all_gone(t.pimples) ? Outcome::Done : Outcome::Going;
}

Outcome pluck_hairs(Treatment& t, const Tool& tool, eng::Vec2 point) {
    follow(tool, point);
    // Started once and kept in the treatment; without this test each move would add another
    // endless animation.
    if (!t.pinch_animation) {
        std::vector<std::string> frames(kPinchFrames.begin(), kPinchFrames.end());
        t.pinch_animation = tool.sprite->runAction(
            repeatForever(seq(wait(kPinchPause), animate(std::move(frames), kPinchFrame))));
    }
    for (std::size_t i = 1; i < t.brow_hairs.size(); ++i) {
        if (!overlaps(tool.marker, t.brow_hairs[i])) {
            continue;
        }
        t.closed_eyes->setVisible(true);
        eng::audio().stopAllEffects();
        // Hairs vanish at once, unlike pimples, and the loop has no break, so one move can pluck
        // several and also return Done.
        t.brow_hairs[i]->setScale(0.0f);
        // If the particle file gives no system, the hair is still plucked, only without the puff.
        if (auto puff = eng::ParticleSystem::create("eyebrow.plist")) {
            puff->setPosition(tool.marker->position());
            puff->setScale(t.sx, t.sy);
            t.brow_particle = add_named(*t.screen, std::move(puff), "brow_particle", 0);
        }
    }
    return all_gone(t.brow_hairs) ? Outcome::Done : Outcome::Going;
}

Outcome lay_slice(Treatment& t, const Tool& tool, eng::Vec2 point) {
    // The slice number, 0 or 1, selects both the eye and the drag entry.
    const auto k = static_cast<std::size_t>(tool.slice);
    eng::Sprite* piece = tool.sprite;
    eng::Sprite* eye = t.eye_cucumbers[k];
    piece->setPosition(point);
    if (!overlaps(piece, eye)) {
        return Outcome::Going;
    }
    t.closed_eyes->setVisible(true);
    // This mark is what both_slices_laid() reads; the handler itself returns Going even for the
    // second slice.
    tool.drag[k] = kDragDone;
    eye->setVisible(true);
    // Ends any running action, such as the endless pulse, before the piece goes back to its rest
    // place.
    piece->stopAllActions();
    piece->setPosition(t.tool_rest);
    if (tool.slice == 0) {
        // Slice 2 is on offer; the next touch anywhere takes it.
        tool.offer = kSecondSliceOffered;
        pulse(t.plate_slices[1], true);
    }
    return Outcome::Going;
}

Outcome steam(Treatment& t, const Tool& tool, eng::Vec2 point) {
    tool.sprite->setPosition(point);
    if (tool.particle) {
        tool.particle->setPosition(tool.sprite->position() + tool.row.particle.drag_offset);
    }
    if (t.sound_ready == 1) {
        start_looping_sound(t, "steam_playing.mp3", false);
    }
    t.closed_eyes->setVisible(true);
    // Every move adds the grows again; those under way run on.
    for (std::size_t i = 0; i < kSteamDelays.size(); ++i) {
        // Delay i belongs to drop i + 1. With a delay of 1 s, that drop is full 1.2 s after the
        // move.
        t.water_drops[i + 1]->runAction(seq(wait(kSteamDelays[i]), scaleTo(kFadeGrow, t.drop_scale)));
    }
    // Only the drops that have a delay are checked, which may be fewer than the wash uses.
    return drops_at(t, kSteamDelays.size(), t.drop_scale) ? Outcome::Done : Outcome::Going;
}

} // namespace

Outcome move_tool(Treatment& t, const Tool& tool, eng::Vec2 point) {
    switch (tool.row.rule) {
    case Rule::Fill:
        return fill(t, tool, point);
    case Rule::Wash:
        return wash(t, tool, point);
    case Rule::Wipe:
        return wipe(t, tool, point);
    case Rule::Blackheads:
        return hold_on_nose(t, tool, point);
    case Rule::Pimple:
        return remove_pimple(t, tool, point);
    case Rule::Tweezer:
        return pluck_hairs(t, tool, point);
    case Rule::Cucumber:
        return lay_slice(t, tool, point);
    case Rule::Steam:
        return steam(t, tool, point);
    }
    // Reached only for a value outside the listed rules; such a tool does nothing.
    return Outcome::Going;
}

bool both_slices_laid(const std::array<int, 2>& drag) {
    return drag[0] == kDragDone && drag[1] == kDragDone;
}

// Null on either side means no overlap, which lets the handlers pass optional markers without a
// check.
bool overlaps(const eng::Node* a, const eng::Node* b) {
    return a && b && eng::rectsOverlap(a->boundingBox(), b->boundingBox());
}

void pulse(eng::Node* node, bool wide) {
    if (node) {
        // One beat lasts 1 s and repeats until the node's actions are stopped. The wide form
        // swings between 0.9 and 1.1, the other between 0.9 and 1.0.
        node->runAction(repeatForever(seq(scaleTo(0.5, 0.9f), scaleTo(0.5, wide ? 1.1f : 1.0f))));
    }
}

} // namespace game::spa
