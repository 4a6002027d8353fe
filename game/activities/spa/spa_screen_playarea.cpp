/*
 * Runs the spa as a chain of steps, each driven by its row of kSteps. build makes the face, tools
 * and strip and offers the first step; from then on a touch takes the offered tool from the strip,
 * a later touch grabs it, and each move goes through drag to spa::move_tool, which says whether
 * the step goes on. finish_step puts the pictures away and offers the next step, while a finger
 * lifted too early ends in release, which sends the tool back to wait. offer_state and drag_state,
 * indexed by step, decide what a touch may do, and treatment carries the pictures and sound state
 * shared with the rules.
 */
#include "activities/spa/spa_screen_playarea.h"

#include "core/AdmobHelper.h"
#include "core/Layout.h"
#include "core/State.h"
#include "framework/Naming.h"
#include "framework/Setting_Playarea.h"

#include <engine/Audio.h>
#include <engine/Log.h>

namespace game {
namespace {

using namespace eng::act;
using spa::Dest;
using spa::Goes;
using spa::kSteps;
using spa::pulse;
using spa::Return;
using spa::Rule;
using spa::SpaStep;

constexpr int kPanelZ = 5;
constexpr int kStripZ = 100;
constexpr int kEyeCucumberZ = 500;
constexpr double kFlick = 0.1;
constexpr double kCallbackDelay = 3.0;

// The rules that test a marker instead of the tool need one in the table.
constexpr bool markers_where_needed() {
    // A row without a marker picture leaves its hit_marker entry unset, so a Fill, Wash, Pimple or
    // Tweezer row added without one is stopped here at compile time instead of failing during a
    // drag.
    for (const SpaStep& row : kSteps) {
        const bool needs = row.rule == Rule::Fill || row.rule == Rule::Wash || row.rule == Rule::Pimple ||
                           row.rule == Rule::Tweezer;
        if (needs && row.marker.picture == nullptr) {
            return false;
        }
    }
    return true;
}
static_assert(markers_where_needed());

// Holds slices == 2 and the cucumbers step to mean the same thing. take, TOOL_PANEL and
// dump_fields test the slice count, while cucumber_check and cucumber_finish name the step
// directly, so a second two-slice row would be handled only in part.
constexpr bool one_cucumber_step() {
    for (std::size_t s = 0; s < kSteps.size(); ++s) {
        if ((kSteps[s].slices == 2) != (s == spa::cucumbers)) {
            return false;
        }
    }
    return true;
}
static_assert(one_cucumber_step());

// A move to a point with a slight overshoot at both ends.
void glide(eng::Node* node, eng::Vec2 to, double seconds) {
    // Null is accepted because not every step has a marker or a particle. The move only starts
    // here: right after the call the node still stands at its old place, and actions it already
    // runs are not stopped.
    if (node) {
        node->runAction(seq(easeBackInOut(moveTo(seconds, to))));
    }
}

void stop_actions(eng::Node* node) {
    if (node) {
        node->stopAllActions();
    }
}

std::size_t idx(spa::Step s) {
    return static_cast<std::size_t>(s);
}

} // namespace

spa_screen_playarea::spa_screen_playarea() : Screen(kTraits) {
    touch_delay = 1.0f;
    // Sound state 1 lets the first working move start the looping sound.
    treatment.sound_ready = 1;
    offer_state[idx(spa::soap)] = spa::kOffered;
}

// --- creation -----------------------------------------------------------

eng::Sprite* spa_screen_playarea::add_sprite(eng::Node& parent, const char* picture, eng::Vec2 design,
                                             std::string name, int z) {
    // The position goes through at() and the scale is sx by sy, so callers give plain design
    // coordinates. The parent takes over the sprite; the returned pointer is only for later
    // access.
    auto sprite = eng::Sprite::create(picture);
    sprite->setPosition(at(design.x, design.y));
    sprite->setScale(sx, sy);
    return add_named(parent, std::move(sprite), std::move(name), z);
}

eng::Sprite* spa_screen_playarea::add_face_layer(const spa::FaceLayer& layer) {
    eng::Sprite* sprite = add_sprite(*this, layer.picture, layer.at, layer.field);
    // Starts fully transparent, so the layer exists from the beginning but shows only once its
    // step fades it in.
    sprite->setOpacity(0);
    return sprite;
}

bool spa_screen_playarea::build() {
    // The rules see only treatment, so the layout factors are copied into it before any touch can
    // reach them.
    treatment.screen = this;
    treatment.sx = sx;
    treatment.sy = sy;
    treatment.tool_rest = at(spa::kToolRest.x, spa::kToolRest.y);
    // One factor for both axes, the mean of sx and sy, keeps the drops' proportions: with sx 1.0
    // and sy 1.5 a full drop has scale 1.25.
    treatment.drop_scale = (sx + sy) / 2.0f;

    background_sprite = add_sprite(*this, "spa_I Pad Size.png", {384.0f, 512.0f}, "background_sprite");
    character_sprite = add_sprite(*this, "spa_character.png", {381.00f, 474.06f}, "character_sprite");
    treatment.closed_eyes = add_sprite(*this, "Close-eyes.png", {374.02f, 632.80f}, "closed_eyes");
    treatment.closed_eyes->setVisible(false);
    head_towel = add_sprite(*this, "Towel.png", {369.02f, 819.49f}, "head_towel");
    // The table counts from 0 and the treatment arrays from 1, so slot 0 stays null for hairs,
    // pimples and drops. The turned hair, table index 2, ends up in brow_hairs[3].
    for (std::size_t i = 0; i < spa::kBrowHairs.size(); ++i) {
        const auto& hair = spa::kBrowHairs[i];
        eng::Sprite* sprite =
            add_sprite(*this, hair.picture, hair.at, field_name("brow_hairs", static_cast<int>(i + 1)));
        if (i == spa::kTurnedHair) {
            sprite->setRotation(180.0f);
        }
        treatment.brow_hairs[i + 1] = sprite;
    }
    for (std::size_t i = 0; i < spa::kPimples.size(); ++i) {
        treatment.pimples[i + 1] = add_sprite(*this, spa::kPimplePicture, spa::kPimples[i],
                                              field_name("pimples", static_cast<int>(i + 1)));
    }
    treatment.face_blackheads =
        add_sprite(*this, "Blackheads-use-1.png", {377.01f, 533.96f}, "face_blackheads");
    panel_background = add_sprite(*this, "Penal.png", {384.0f, 89.69f}, "panel_background");
    for (std::size_t i = 0; i < spa::kWaterDrops.size(); ++i) {
        eng::Sprite* drop = add_sprite(*this, spa::kDropPicture, spa::kWaterDrops[i],
                                       field_name("water_drops", static_cast<int>(i + 1)));
        // Drops are present but have no size until a shower or the steam brings them out, up to
        // drop_scale.
        drop->setScale(0.0f);
        treatment.water_drops[i + 1] = drop;
    }
    for (std::size_t s = 0; s < spa::kStepCount; ++s) {
        const auto step = static_cast<Step>(s);
        if (kSteps[s].target_created_here) {
            add_step_target(step);
        }
        add_step_tools(step);
    }

    TOOL_PANEL(1.0f);

    // Kept in the shared state because finish_step looks the panel up there when the last step is
    // done.
    state().Setting_Playarea = add_settings_panel<Setting_Playarea>(kPanelZ);
    // Has to follow TOOL_PANEL, which creates the strip picture that the offer sets pulsing.
    offer(spa::soap);
    return true;
}

// Reached only for rows with target_created_here. The showers name the same foam and mask layers
// as the soap and mask steps but leave the flag off, so each layer is created once.
void spa_screen_playarea::add_step_target(Step s) {
    switch (kSteps[idx(s)].target) {
    case spa::Face::Foam:
        foam_layer = add_face_layer(spa::kFoamLayer);
        break;
    case spa::Face::Mask1:
        mask_layer_1 = add_face_layer(spa::kMaskLayer1);
        break;
    case spa::Face::Mask2:
        mask_layer_2 = add_face_layer(spa::kMaskLayer2);
        break;
    case spa::Face::EyeCucumbers:
        for (std::size_t k = 0; k < treatment.eye_cucumbers.size(); ++k) {
            treatment.eye_cucumbers[k] =
                add_sprite(*this, spa::kEyeCucumberPicture, spa::kEyeCucumbers[k],
                           field_name("eye_cucumbers", spa::kEyeKeys[k]), kEyeCucumberZ);
            treatment.eye_cucumbers[k]->setVisible(false);
        }
        break;
    case spa::Face::None:
    // The blackheads picture already exists from build, so there is nothing to add.
    case spa::Face::Blackheads:
        break;
    }
}

// Creates the marker, then the particle, then the tool or slices, except that a row with
// after_tool gets its particle last. All wait at their rest places until take or grab brings them
// in.
void spa_screen_playarea::add_step_tools(Step s) {
    const SpaStep& row = kSteps[idx(s)];
    if (row.marker.picture) {
        eng::Sprite* marker = add_sprite(*this, row.marker.picture, row.marker.rest,
                                         field_name("hit_marker", row.key), row.marker.z);
        // Replaces the plain sx by sy scale set by add_sprite. The marker's box is what the rules
        // test, so this factor also sets the reach of the tool: a shower's marker has 0.6 of its
        // picture's normal size.
        marker->setScale(row.marker.scale * sx, row.marker.scale * sy);
        marker->setVisible(row.marker.visible);
        hit_marker[idx(s)] = marker;
    }
    auto add_particle = [&] {
        auto system = eng::ParticleSystem::create(row.particle.file);
        // A particle file that fails to load leaves the step without its particle; the pointer is
        // simply not set and the tool is still created.
        if (!system) {
            return;
        }
        // The offset is added after at() and is therefore in screen units, not scaled: the steam
        // waits 200 below the tools' rest point on every screen size. finish_step uses the same
        // sum to bring it home.
        system->setPosition(at(spa::kToolRest.x, spa::kToolRest.y) + row.particle.rest_offset);
        if (row.rule == Rule::Steam) {
            steam_particle = add_named(*this, std::move(system), "steam_particle", row.particle.z);
        } else {
            shower_particle[idx(s)] =
                add_named(*this, std::move(system), field_name("shower_particle", row.key), row.particle.z);
        }
    };
    if (row.particle.file && !row.particle.after_tool) {
        add_particle();
    }
    for (int k = 0; k < row.slices; ++k) {
        // Only the cucumbers get a slice number in the name, counted from 1.
        std::string name =
            row.slices == 1 ? field_name("tool_sprite", row.key) : field_name("tool_sprite", row.key, k + 1);
        eng::Sprite* tool = add_sprite(*this, row.tool_picture, spa::kToolRest, std::move(name), row.tool_z);
        tool->setAnchorPoint(row.tool_anchor);
        tool_sprite[idx(s)][static_cast<std::size_t>(k)] = tool;
    }
    if (row.particle.file && row.particle.after_tool) {
        add_particle();
    }
}

eng::Vec2 spa_screen_playarea::strip_point(eng::Vec2 design) const {
    return at(design.x, design.y);
}

eng::Sprite* spa_screen_playarea::add_strip_picture(const spa::StripPicture& picture, std::string name) {
    eng::Sprite* sprite = add_sprite(*tool_strip, picture.picture, picture.at, std::move(name));
    // Only x is replaced; y keeps the scaled design value. With a visible width of 900, the
    // blackheads button at 145 stands at x 1045.
    if (picture.after_width) {
        // Page 2 is laid out from the visible width, not in multiples of sx.
        sprite->setPositionX(visible_size.width + picture.at.x);
    }
    return sprite;
}

void spa_screen_playarea::TOOL_PANEL(float) {
    // The layer is transparent and tiny on purpose of layout only: it carries the strip pictures
    // and moves them together. Taps are tested against the buttons' own boxes, so its size does
    // not limit where a tap counts.
    auto strip = eng::LayerColor::create(eng::Color4B{0, 0, 0, 0}, 5.0f * sx, visible_size.height / 200.0f);
    strip->setPosition(at(0.0f, 10.0f));
    tool_strip = add_named(*this, std::move(strip), "tool_strip", kStripZ);
    for (std::size_t s = 0; s < spa::kStepCount; ++s) {
        const SpaStep& row = kSteps[s];
        if (row.button.picture) {
            tool_button[s] = add_strip_picture(row.button, field_name("tool_button", row.key));
        }
        if (row.top.picture) {
            tool_button_top[s] = add_strip_picture(row.top, field_name("tool_button_top", row.key));
        }
        if (row.slices == 2) {
            for (std::size_t k = 0; k < treatment.plate_slices.size(); ++k) {
                treatment.plate_slices[k] = add_strip_picture(
                    spa::kPlateSlices[k], field_name("plate_slices", static_cast<int>(k + 1)));
            }
        }
    }
}

// --- touches ------------------------------------------------------------

void spa_screen_playarea::touch_began(eng::Vec2 point, const eng::Touch&) {
    // Grabbing is tried for every step before taking. A tool taken by this same touch was tested
    // while still at its old place and has only begun to glide, so dragging it needs another
    // touch.
    for (std::size_t s = 0; s < spa::kStepCount; ++s) {
        grab(static_cast<Step>(s), point);
    }
    // Button boxes are in the strip's own coordinates, and the strip slides left as pages advance.
    // Without this conversion, taps on later pages would miss their buttons.
    const eng::Vec2 on_strip = tool_strip->convertToNodeSpace(point);
    for (std::size_t s = 0; s < spa::kStepCount; ++s) {
        take(static_cast<Step>(s), on_strip);
    }
    log_shower_state();
}

void spa_screen_playarea::touch_moved(eng::Vec2 point, const eng::Touch&) {
    for (std::size_t s = 0; s < spa::kStepCount; ++s) {
        const auto step = static_cast<Step>(s);
        for (int k = 0; k < kSteps[s].slices; ++k) {
            // finish_step, reached through drag, replaces kDragged with the row's done state, so
            // further moves of the same finger no longer drive a finished step.
            if (drag_state[s][static_cast<std::size_t>(k)] == spa::kDragged) {
                drag(step, k, point);
            }
        }
        if (kSteps[s].rule == Rule::Cucumber) {
            cucumber_check();
        }
    }
    log_shower_state();
}

void spa_screen_playarea::touch_ended(eng::Vec2 point, const eng::Touch&) {
    for (std::size_t s = 0; s < spa::kStepCount; ++s) {
        for (int k = 0; k < kSteps[s].slices; ++k) {
            // A step finished during the drag is no longer kDragged, so lifting the finger then
            // does not send its tool back or play the release sound.
            if (drag_state[s][static_cast<std::size_t>(k)] == spa::kDragged) {
                release(static_cast<Step>(s), k, point);
            }
        }
    }
    log_shower_state();
}

// Tests the tool's box alone and not the offer state: tools that are not in play are out of reach
// because they rest outside the visible area. Both cucumber slices are checked.
void spa_screen_playarea::grab(Step s, eng::Vec2 point) {
    const SpaStep& row = kSteps[idx(s)];
    for (int k = 0; k < row.slices; ++k) {
        eng::Sprite* tool = tool_sprite[idx(s)][static_cast<std::size_t>(k)];
        if (!eng::rectContainsPoint(tool->boundingBox(), point)) {
            continue;
        }
        drag_state[idx(s)][static_cast<std::size_t>(k)] = spa::kDragged;
        // Puts the shower's water at the tool again, since a release has flicked it far off
        // screen.
        if (row.particle.placed_on_grab) {
            if (eng::Node* particle = tool_particle(s)) {
                particle->setPosition(tool->position() + row.particle.drag_offset);
            }
        }
    }
}

void spa_screen_playarea::take(Step s, eng::Vec2 strip_at) {
    const SpaStep& row = kSteps[idx(s)];
    int& offered = offer_state[idx(s)];
    const eng::Vec2 wait_at = at(row.wait_point.x, row.wait_point.y);
    // The offer state counts both slices: 1 becomes 2 when slice 1 is taken, and 3 becomes 4 for
    // slice 2. States 2 and 4 fall through the test and return, so a touch in between takes
    // nothing.
    if (row.slices == 2) {
        // No hit needed: any touch takes the slice on offer.
        if (offered != spa::kOffered && offered != spa::kSecondSliceOffered) {
            return;
        }
        const std::size_t k = offered == spa::kOffered ? 0 : 1;
        ++offered;
        glide(tool_sprite[idx(s)][k], wait_at, spa::kTakeGlide);
        treatment.plate_slices[k]->setVisible(false);
        stop_actions(treatment.plate_slices[k]);
        return;
    }
    if (offered != spa::kOffered || !tool_button[idx(s)] ||
        !eng::rectContainsPoint(tool_button[idx(s)]->boundingBox(), strip_at)) {
        return;
    }
    // Marks the tool as taken at once, so a second tap on its button cannot start another glide.
    offered = spa::kTaken;
    eng::Sprite* tool = tool_sprite[idx(s)][0];
    // Read before the glide, this is where the tool rested. The marker and particle are aimed from
    // here, not from the wait point.
    const eng::Vec2 at_tap = tool->position();
    stop_actions(tool_button[idx(s)]);
    if (eng::Sprite* top = tool_button_top[idx(s)]) {
        stop_actions(top);
        top->setPosition(strip_point(spa::kStripHidden));
    }
    glide(tool, wait_at, spa::kTakeGlide);
    if (row.marker.glides_on_take) {
        glide(hit_marker[idx(s)], at_tap, spa::kTakeGlide);
    }
    if (row.particle.file) {
        // The offset makes up for aiming from the rest point. At scale 1 a shower's particle goes
        // to 1000 - 420 = 580 and 512 + 50 = 562, which is 50 left of and 50 above the tool's wait
        // point of 630, 512, the same as its drag_offset.
        glide(tool_particle(s), at_tap + row.particle.take_offset, spa::kTakeGlide);
    }
}

// Offer and drag states are passed by reference, so what a rule writes there is at once the
// screen's own state. Marker, target and particle may be null, depending on the row.
void spa_screen_playarea::drag(Step s, int slice, eng::Vec2 point) {
    const spa::Tool tool{kSteps[idx(s)],
                         slice,
                         tool_sprite[idx(s)][static_cast<std::size_t>(slice)],
                         hit_marker[idx(s)],
                         face_target(s),
                         tool_particle(s),
                         offer_state[idx(s)],
                         drag_state[idx(s)]};
    switch (spa::move_tool(treatment, tool, point)) {
    case spa::Outcome::Going:
        break;
    case spa::Outcome::Done:
        finish_step(s);
        break;
    case spa::Outcome::HeldOnNose:
        // The step is not finished yet: Blackheads_Remove does that after kCallbackDelay, 3
        // seconds.
        scheduleOnce(
            "Blackheads_Remove", [this](float dt) { Blackheads_Remove(dt); }, kCallbackDelay);
        break;
    }
}

// Called on every move event, whichever tool is dragged, so it can ask again while the finish is
// still pending.
void spa_screen_playarea::cucumber_check() {
    if (spa::both_slices_laid(drag_state[idx(spa::cucumbers)])) {
        // A request while one is pending keeps the first one's delay.
        scheduleOnce(
            "cucumber_finish", [this](float dt) { cucumber_finish(dt); }, kCallbackDelay);
    }
}

void spa_screen_playarea::release(Step s, int slice, eng::Vec2 point) {
    const SpaStep& row = kSteps[idx(s)];
    drag_state[idx(s)][static_cast<std::size_t>(slice)] = spa::kDragIdle;
    // The looping sound is cut just below, so the next working move has to start it anew. The
    // offer state stays as it is: the tool is grabbed again where it waits, not taken from the
    // strip a second time.
    treatment.sound_ready = 1;
    eng::audio().stopAllEffects();
    eng::audio().playEffect("ohono.mp3");
    if (row.release_hides_eyes) {
        treatment.closed_eyes->setVisible(false);
    }
    if (row.rule == Rule::Tweezer) {
        stop_pinch();
    }
    eng::Sprite* tool = tool_sprite[idx(s)][static_cast<std::size_t>(slice)];
    // The marker follows to where the tool was let go, so the position is read before the tool
    // glides off.
    const eng::Vec2 released = tool->position();
    glide(tool, at(row.release_point.x, row.release_point.y), row.release_time);

    if (eng::Sprite* marker = hit_marker[idx(s)]) {
        if (row.marker.on_release == Return::Put) {
            marker->setPosition(released);
        } else if (row.marker.on_release == Return::Glide) {
            glide(marker, released, row.release_time);
        }
    }
    if (eng::Node* particle = tool_particle(s)) {
        // Measured from the finger, not the tool, and not scaled. A shower let go at 400, 600
        // sends its water to 500400, 650 in 0.1 s; the steam glides to -399600, 640 over the row's
        // release time.
        const eng::Vec2 far_off = point + row.particle.release_offset;
        if (row.particle.on_release == Return::Flick) {
            particle->runAction(moveTo(kFlick, far_off));
        } else if (row.particle.on_release == Return::Glide) {
            glide(particle, far_off, row.release_time);
        }
    }
    if (row.rule == Rule::Cucumber && slice == 0) {
        // Slice 1 goes back on the plate; slice 2's place stays empty.
        treatment.plate_slices[0]->setVisible(true);
    }
}

// --- finishing ------------------------------------------------------------

void spa_screen_playarea::Blackheads_Remove(float) {
    finish_step(spa::blackheads);
}

void spa_screen_playarea::cucumber_finish(float) {
    finish_step(spa::cucumbers);
}

void spa_screen_playarea::complition_particle() {
    // The sound plays even when the star particle cannot be loaded.
    eng::audio().playEffect("Particle_sound.mp3");
    auto stars = eng::ParticleSystem::create("attrection_star.plist");
    if (!stars) {
        return;
    }
    stars->setPosition(visible_size.width / 2.0f, 450.0f * visible_size.height / kDesignWidth);
    stars->setScale(sx, sy);
    finish_particle = add_named(*this, std::move(stars), "finish_particle", 0);
}

// Moves the node at once, without a glide. Null is accepted because many rows have no marker, top
// picture or target. tool_position matters only for WithTool, which only markers use, so the other
// calls pass an empty point.
void spa_screen_playarea::put_away(eng::Node* node, const Dest& dest, eng::Vec2 tool_position) const {
    if (!node) {
        return;
    }
    switch (dest.goes) {
    case Goes::Stays:
        break;
    case Goes::To:
        node->setPosition(at(dest.point.x, dest.point.y));
        break;
    case Goes::ToRaw:
        node->setPosition(dest.point);
        break;
    case Goes::ToolRest:
        node->setPosition(at(spa::kToolRest.x, spa::kToolRest.y));
        break;
    case Goes::WithTool:
        node->setPosition(tool_position);
        break;
    case Goes::Strip:
        node->setPosition(strip_point(dest.point));
        break;
    }
}

// Closes step s and opens the next one. It is called straight from drag, or from the delayed
// callbacks for the blackheads and cucumbers. What happens is read from the row; the calls below
// run in a fixed order.
void spa_screen_playarea::finish_step(Step s) {
    const SpaStep& row = kSteps[idx(s)];
    // The last slice carries the done state: entry 0 for ordinary steps, entry 1 with the value 4
    // for the cucumbers.
    drag_state[idx(s)][static_cast<std::size_t>(row.slices - 1)] = row.done_state;
    if (row.sound) {
        eng::audio().stopAllEffects();
        eng::audio().playEffect(row.sound);
    }
    if (row.rule == Rule::Tweezer) {
        stop_pinch();
    }
    eng::Sprite* tool = tool_sprite[idx(s)][0];
    put_away(tool, row.tool_to, {});
    // The tool has to be put away first, because a WithTool marker takes its new position. The
    // soap's marker thus goes to design point 154.38, -2000 together with the soap.
    put_away(hit_marker[idx(s)], row.marker_to, tool->position());
    if (row.particle_home) {
        if (eng::Node* particle = tool_particle(s)) {
            particle->setPosition(at(spa::kToolRest.x, spa::kToolRest.y) + row.particle.rest_offset);
        }
    }
    // A mask's top picture returns to its place above the button, from where take had hidden it.
    // The soap's goes far above the strip instead.
    put_away(tool_button_top[idx(s)], row.top_to, {});
    // There are two eye pictures and face_target returns only one node, so they are put away here
    // one by one.
    if (row.target == spa::Face::EyeCucumbers) {
        for (eng::Sprite* eye : treatment.eye_cucumbers) {
            put_away(eye, row.target_to, {});
        }
    } else {
        put_away(face_target(s), row.target_to, {});
    }
    if (row.offer_done) {
        offer_state[idx(s)] = spa::kOfferFinished;
    }
    treatment.closed_eyes->setVisible(false);
    // Exactly one of the two lock_out calls runs: before the next offer for the cucumbers, at the
    // very end for all other steps.
    if (row.lockout_first) {
        lock_out(row);
    }

    if (idx(s) + 1 < spa::kStepCount) {
        offer(static_cast<Step>(idx(s) + 1));
    } else if (Setting_Playarea* panel = state().Setting_Playarea) {
        // The spa is over: open the settings panel (or close it, if the
        // player had opened it) as a tap on its settings button would.
        panel->panel_clicked(panel->settings_item);
    }
    // Each strip page holds three steps, so towel1, tweezer, towel2 and towel3 turn the page, and
    // towel4, the last step, does not. The move is relative, so the four slides add up.
    if (row.advances) {
        tool_strip->runAction(seq(wait(spa::kStripWait),
                                  easeBackInOut(moveBy(spa::kStripSlide, {-spa::kPageWidth * sx, 0.0f}))));
        ++tool_page;
    }
    if (row.ad) {
        AdmobHelper::AppLovin_FullAd();
    }
    if (row.completion_particle) {
        complition_particle();
    }
    if (!row.lockout_first) {
        lock_out(row);
    }
}

// Makes the step's tool available and starts its pulse, which take stops. For the cucumbers this
// covers slice 1 only; slice 2 becomes available through offer state 3.
void spa_screen_playarea::offer(Step s) {
    const SpaStep& row = kSteps[idx(s)];
    offer_state[idx(s)] = spa::kOffered;
    switch (row.pulse_on) {
    case spa::PulseOn::TapTarget:
        pulse(tool_button[idx(s)], row.wide_pulse);
        break;
    case spa::PulseOn::TopButton:
        pulse(tool_button_top[idx(s)], row.wide_pulse);
        break;
    case spa::PulseOn::PlateSlice:
        pulse(treatment.plate_slices[0], row.wide_pulse);
        break;
    }
}

void spa_screen_playarea::lock_out(const SpaStep& row) {
    float seconds = 0.0f;
    switch (row.lockout) {
    case spa::Lockout::None:
        // Returns before the cancel below, so a row without a lock-out, the steamer, leaves a
        // pending one running.
        return;
    case spa::Lockout::TouchDelay:
        seconds = touch_delay;
        break;
    case spa::Lockout::Short:
        seconds = spa::kShortLockout;
        break;
    }
    // With cancel_first the new delay counts in full. Without it, a towel finished while 0.3 s of
    // an earlier lock-out remain does not extend it to 0.8 s.
    if (row.cancel_first) {
        unschedule(kSpaLockoutMethod);
    }
    // A lock-out already pending keeps its first delay unless cancelled.
    input_lockout(seconds, kSpaLockoutMethod);
}

// Clearing the pointer makes a repeated call harmless and keeps the stopped action from being used
// again. Release and finish both come here, as either may end the drag.
void spa_screen_playarea::stop_pinch() {
    if (treatment.pinch_animation) {
        tool_sprite[idx(spa::tweezer)][0]->stopAction(treatment.pinch_animation);
        treatment.pinch_animation = nullptr;
    }
}

// --- lookups ---------------------------------------------------------------

eng::Sprite* spa_screen_playarea::face_target(Step s) const {
    switch (kSteps[idx(s)].target) {
    case spa::Face::Foam:
        // Soap and shower1 share this layer, as do each mask and the shower after it: what the
        // first step fades in, the second washes off.
        return foam_layer;
    case spa::Face::Mask1:
        return mask_layer_1;
    case spa::Face::Mask2:
        return mask_layer_2;
    case spa::Face::Blackheads:
        return treatment.face_blackheads;
    case spa::Face::None:
    case spa::Face::EyeCucumbers:
        // The cucumbers have two eye pictures, which are reached through treatment.eye_cucumbers
        // instead.
        return nullptr;
    }
    return nullptr;
}

eng::Node* spa_screen_playarea::tool_particle(Step s) const {
    if (!kSteps[idx(s)].particle.file) {
        return nullptr;
    }
    // The steam has a field of its own; the showers' particles are kept by step.
    if (kSteps[idx(s)].rule == Rule::Steam) {
        return steam_particle;
    }
    return shower_particle[idx(s)];
}

void spa_screen_playarea::log_shower_state() const {
    // Logs the first shower only, after each touch event; the later showers are not included.
    eng::log::debug(kLogTag, "Shower_Panel =%d", offer_state[idx(spa::shower1)]);
    eng::log::debug(kLogTag, "Shower_use =%d", drag_state[idx(spa::shower1)][0]);
}

void spa_screen_playarea::dump_fields(Json& screen) const {
    screen["touch_delay"] = touch_delay;
    screen["sound_ready"] = treatment.sound_ready;
    screen["tool_page"] = tool_page;
    Json offers = Json::object();
    Json drags = Json::object();
    for (std::size_t s = 0; s < spa::kStepCount; ++s) {
        const SpaStep& row = kSteps[s];
        offers[row.key] = offer_state[s];
        // The cucumbers are written as an array of two drag states, every other step as a single
        // number, so a reader of the dump has to expect both forms.
        if (row.slices == 2) {
            Json pair = Json::array();
            pair.push_back(drag_state[s][0]);
            pair.push_back(drag_state[s][1]);
            drags[row.key] = std::move(pair);
        } else {
            drags[row.key] = drag_state[s][0];
        }
    }
    screen["offer_state"] = std::move(offers);
    screen["drag_state"] = std::move(drags);
}

} // namespace game
