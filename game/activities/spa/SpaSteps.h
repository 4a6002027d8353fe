// The spa's fifteen steps as data: what each step puts on the face and on the
// tool strip, how its tool is taken, dragged, let go and put away, and what
// follows when it is finished. spa_screen_playarea runs every step through
// the same code from this table; only the cucumber step's two slices and the
// blackheads' snap onto the nose are handled apart.
#pragma once

#include "core/Layout.h"

#include <array>
#include <cstddef>
#include <engine/Geometry.h>

namespace game::spa {

// In the only order in which they can be played; the names are the keys of
// the per-step tables in the state dump.
enum Step : std::size_t {
    soap,
    shower1,
    towel1,
    blackheads,
    pimple_remover,
    tweezer,
    mask1,
    shower2,
    towel2,
    mask2,
    shower3,
    towel3,
    cucumbers,
    steamer,
    towel4,
    kStepCount
};

// What a dragged tool does to the face on every move event.
enum class Rule {
    Fill,       // foam or a mask fades in under the tool's marker
    Wash,       // a shower washes a layer off and brings out the drops
    Wipe,       // a towel wipes the drops away
    Blackheads, // the tool snaps onto the nose and stays there
    Pimple,     // the tool's tip takes one pimple at a time
    Tweezer,    // the tool's tip plucks the stray brow hairs
    Cucumber,   // each slice is laid on its eye
    Steam,      // the steam brings drops 1 to 6 out again, each after its delay
};

// The face element a step works on.
enum class Face { None, Foam, Mask1, Mask2, Blackheads, EyeCucumbers };

// Where a picture goes when its step is finished.
enum class Goes {
    Stays,
    To,       // design point
    ToRaw,    // point taken as it stands, not scaled by sx / sy
    ToolRest, // kToolRest, right of the visible area
    WithTool, // wherever the tool went
    Strip,    // design point on the tool strip
};

struct Dest {
    Goes goes = Goes::Stays;
    eng::Vec2 point{};
};

// How a picture follows its tool back when the tool is let go too early.
enum class Return {
    None,
    Put,   // at once to the tool's release position
    Glide, // in the release time to the tool's release position
    Flick, // in 0.1 s, without easing, far off screen
};

// Which strip picture pulses while the step is offered.
enum class PulseOn { TapTarget, TopButton, PlateSlice };

enum class Lockout { None, TouchDelay, Short };

// A step's offer_state (the state dump shows these numbers).
inline constexpr int kNotOffered = 0;
inline constexpr int kOffered = 1; // its tool waits on the strip to be taken
inline constexpr int kTaken = 2;   // the cucumbers: slice 1 taken
// The cucumbers only: slice 1 lies on its eye, slice 2 waits (then 4, taken).
inline constexpr int kSecondSliceOffered = 3;
// A finished shower.
inline constexpr int kOfferFinished = 100;

// A slice's drag_state.
inline constexpr int kDragIdle = 0;
inline constexpr int kDragged = 1; // under the finger
inline constexpr int kDragDone = 2;
// The cucumbers' second slice when the step is finished.
inline constexpr int kSecondSliceDone = 4;

inline constexpr float kShortLockout = 0.8f;
inline constexpr double kTakeGlide = 1.0;
inline constexpr double kStripWait = 0.5;
inline constexpr double kStripSlide = 1.0;
// One strip page is one screen wide.
inline constexpr float kPageWidth = kDesignWidth;

// Where the tools rest, right of the visible area, before they are offered
// and after they are put away.
inline constexpr eng::Vec2 kToolRest{1000.0f, 512.0f};
// Where a tool waits after it was taken, by the kind of tool.
inline constexpr eng::Vec2 kNearWait{580.0f, 512.0f};
inline constexpr eng::Vec2 kFarWait{630.0f, 512.0f};
// A strip picture that must not be seen jumps here.
inline constexpr eng::Vec2 kStripHidden{150.0f, -1000.0f};

struct StripPicture {
    const char* picture = nullptr;
    eng::Vec2 at{};
    // x is the visible width plus at.x, not a multiple of sx.
    bool after_width = false;
};

// The tool's hit marker: the picture whose box the rules test instead of the
// tool's own box.
struct Marker {
    const char* picture = nullptr;
    float scale = 1.0f; // times sx / sy
    bool visible = false;
    eng::Vec2 rest = kToolRest;
    int z = 500;
    // Put at the tool's position plus this on every move event.
    eng::Vec2 offset{};
    // Glides to the tool's position when the tool is taken.
    bool glides_on_take = false;
    Return on_release = Return::None;
};

// The particle system that goes with a tool.
struct ToolParticle {
    const char* file = nullptr;
    // Where it waits: the park point plus this; it goes back there when the
    // step is finished.
    eng::Vec2 rest_offset{};
    int z = 500;
    // Created after the tool, whose place it is measured from.
    bool after_tool = false;
    // Put at the tool's position plus drag_offset when the tool is touched.
    bool placed_on_grab = false;
    eng::Vec2 drag_offset{};
    // Glides to the tool's position at the tap plus this when taken.
    eng::Vec2 take_offset{};
    Return on_release = Return::None;
    // Released: to the release point plus this.
    eng::Vec2 release_offset{};
};

struct SpaStep {
    const char* key;
    Rule rule;
    Face target;
    // The target is created right before this step's tools.
    bool target_created_here = false;
    // 2 for the cucumber step, 1 otherwise.
    int slices = 1;

    // In hand.
    const char* tool_picture;
    eng::Vec2 tool_anchor{0.5f, 0.5f};
    int tool_z = 500;
    Marker marker{};
    ToolParticle particle{};

    // On the strip: the tap target and, above it, the picture that pulses.
    StripPicture button{};
    StripPicture top{};
    PulseOn pulse_on = PulseOn::TapTarget;
    bool wide_pulse = false;

    // Taking and releasing.
    eng::Vec2 wait_point = kFarWait;
    eng::Vec2 release_point = kNearWait;
    double release_time = 0.5;
    bool release_hides_eyes = true;

    // Finishing.
    const char* sound = nullptr;
    int done_state = kDragDone;
    Dest tool_to{};
    Dest marker_to{};
    bool particle_home = false;
    Dest top_to{};
    Dest target_to{};
    bool offer_done = false; // offer_state kOfferFinished once finished
    bool hides_washed_layer = false;
    bool advances = false;
    bool ad = false;
    bool completion_particle = true;
    Lockout lockout = Lockout::TouchDelay;
    bool cancel_first = true;
    bool lockout_first = false;
};

namespace detail {

inline constexpr const char* kStar = "1471709227_Star Red.png";
inline constexpr const char* kDot = "Pimple-Dots'.png";

inline constexpr Marker kSoapMarker{.picture = kStar, .z = 0, .on_release = Return::Put};
inline constexpr Marker kShowerMarker{.picture = kStar,
                                      .scale = 0.6f,
                                      .rest = {414.95f, -2000.0f},
                                      .glides_on_take = true,
                                      .on_release = Return::Glide};
inline constexpr Marker kPimpleMarker{
    .picture = kDot, .offset = {-40.0f, 90.0f}, .glides_on_take = true, .on_release = Return::Glide};
inline constexpr Marker kTweezerMarker{.picture = kDot,
                                       .scale = 0.8f,
                                       .offset = {-80.0f, 0.0f},
                                       .glides_on_take = true,
                                       .on_release = Return::Glide};
inline constexpr Marker kMaskMarker{
    .picture = kDot, .scale = 0.8f, .visible = true, .on_release = Return::Put};

inline constexpr ToolParticle kShowerParticle{.file = "shower_particle.plist",
                                              .placed_on_grab = true,
                                              .drag_offset = {-50.0f, 50.0f},
                                              .take_offset = {-420.0f, 50.0f},
                                              .on_release = Return::Flick,
                                              .release_offset = {500000.0f, 50.0f}};
inline constexpr ToolParticle kSteamParticle{.file = "steam.plist",
                                             .rest_offset = {0.0f, -200.0f},
                                             .z = 501,
                                             .after_tool = true,
                                             .drag_offset = {0.0f, 30.0f},
                                             .take_offset = {-400.0f, 40.0f},
                                             .on_release = Return::Glide,
                                             .release_offset = {-400000.0f, 40.0f}};

inline constexpr Dest kToolAway{Goes::To, {154.38f, -2000.0f}};
inline constexpr Dest kTowelAway{Goes::To, {665.54f, -2000.0f}};
inline constexpr Dest kShowerMarkerAway{Goes::To, {414.95f, 512.0f}};
inline constexpr Dest kRest{Goes::ToolRest, {}};
inline constexpr Dest kWithTool{Goes::WithTool, {}};
// Face details that are done go to the park point.
inline constexpr Dest kGone{Goes::ToRaw, kParkPoint};

constexpr SpaStep shower(const char* key, Face target, StripPicture button, bool hides) {
    return {.key = key,
            .rule = Rule::Wash,
            .target = target,
            .tool_picture = "Shower-use.png",
            .tool_anchor = {0.5f, 0.8f},
            .marker = kShowerMarker,
            .particle = kShowerParticle,
            .button = button,
            .release_point = kFarWait,
            .release_time = 1.0,
            .sound = "cool.mp3",
            .tool_to = kRest,
            .marker_to = kShowerMarkerAway,
            .particle_home = true,
            .offer_done = true,
            .hides_washed_layer = hides};
}

constexpr SpaStep towel(const char* key, StripPicture button, bool advances, bool ad, Lockout lockout) {
    return {.key = key,
            .rule = Rule::Wipe,
            .target = Face::None,
            .tool_picture = "Towel-use.png",
            .button = button,
            .sound = "nice1.mp3",
            .tool_to = kTowelAway,
            .advances = advances,
            .ad = ad,
            .lockout = lockout,
            .cancel_first = false};
}

constexpr SpaStep mask(const char* key, Face target, const char* tool, StripPicture button,
                       StripPicture top) {
    return {.key = key,
            .rule = Rule::Fill,
            .target = target,
            .target_created_here = true,
            .tool_picture = tool,
            .marker = kMaskMarker,
            .button = button,
            .top = top,
            .pulse_on = PulseOn::TopButton,
            .wait_point = kNearWait,
            .sound = "ohwow.mp3",
            .tool_to = kToolAway,
            .marker_to = kWithTool,
            .top_to = {Goes::Strip, top.at}};
}

} // namespace detail

// clang-format off
inline constexpr std::array<SpaStep, kStepCount> kSteps{{
    {.key = "soap", .rule = Rule::Fill, .target = Face::Foam, .target_created_here = true,
     .tool_picture = "Soap-use.png", .tool_z = 0, .marker = detail::kSoapMarker,
     .button = {"Soap-button-1.png", {140.40f, 150.60f}}, .top = {"Soap-button-2.png", {135.41f, 135.62f}},
     .pulse_on = PulseOn::TopButton, .wait_point = kNearWait,
     .sound = "ohwow.mp3", .tool_to = detail::kToolAway, .marker_to = detail::kWithTool,
     .top_to = {Goes::Strip, {140.40f, 95000.6f}}, .cancel_first = false},
    detail::shower("shower1", Face::Foam, {"Shower-Button.png", {415.95f, 130.0f}}, false),
    detail::towel("towel1", {"Towel-button.png", {665.54f, 130.0f}}, true, false, Lockout::Short),
    {.key = "blackheads", .rule = Rule::Blackheads, .target = Face::Blackheads,
     .tool_picture = "Blackheads-use-2.png",
     .button = {"Blackheads-button.png", {145.0f, 130.55f}, true},
     .release_hides_eyes = false,
     .tool_to = detail::kRest, .target_to = detail::kGone},
    {.key = "pimple_remover", .rule = Rule::Pimple, .target = Face::None,
     .tool_picture = "Pimple Remover_Use.png", .marker = detail::kPimpleMarker,
     .button = {"Pimple Remover Penal.png", {415.0f, 130.0f}, true},
     .release_point = kFarWait, .release_time = 1.0,
     .sound = "ohwow.mp3", .tool_to = detail::kRest, .marker_to = detail::kRest},
    {.key = "tweezer", .rule = Rule::Tweezer, .target = Face::None,
     .tool_picture = "Twizzer_use 1.png", .marker = detail::kTweezerMarker,
     .button = {"Twizzer.png", {665.0f, 130.0f}, true},
     .release_point = kFarWait, .release_time = 1.0,
     .sound = "ohwow.mp3", .tool_to = detail::kRest, .marker_to = detail::kRest,
     .advances = true, .ad = true, .completion_particle = false},
    detail::mask("mask1", Face::Mask1, "Mask-1-use.png",
                 {"Mask-1-button1.png", {1681.0f, 160.0f}}, {"Mask-1-button2.png", {1696.0f, 150.0f}}),
    detail::shower("shower2", Face::Mask1, {"Shower-Button.png", {1951.0f, 130.0f}}, true),
    detail::towel("towel2", {"Towel-button.png", {2201.0f, 130.0f}}, true, false, Lockout::Short),
    detail::mask("mask2", Face::Mask2, "Mask-2-use.png",
                 {"Mask-2-button1.png", {2449.0f, 160.0f}}, {"Mask-2-button2.png", {2464.0f, 150.0f}}),
    detail::shower("shower3", Face::Mask2, {"Shower-Button.png", {2719.0f, 130.0f}}, true),
    detail::towel("towel3", {"Towel-button.png", {2969.0f, 130.0f}}, true, true, Lockout::Short),
    // The plate is only a decoration: any touch takes the slice on offer.
    {.key = "cucumbers", .rule = Rule::Cucumber, .target = Face::EyeCucumbers, .target_created_here = true,
     .slices = 2, .tool_picture = "Right Cuce Use.png",
     .button = {"Plate.png", {3222.0f, 130.42f}},
     .pulse_on = PulseOn::PlateSlice, .wide_pulse = true,
     .done_state = kSecondSliceDone, .target_to = detail::kGone,
     .lockout = Lockout::Short, .cancel_first = false, .lockout_first = true},
    {.key = "steamer", .rule = Rule::Steam, .target = Face::None,
     .tool_picture = "Stemer.png", .particle = detail::kSteamParticle,
     .button = {"Stemer-button.png", {3472.0f, 150.0f}}, .wide_pulse = true,
     .release_point = kFarWait, .release_time = 1.0,
     .sound = "ohwow.mp3", .tool_to = detail::kRest, .particle_home = true,
     .completion_particle = false, .lockout = Lockout::None},
    detail::towel("towel4", {"Towel-button.png", {3737.0f, 130.0f}}, false, false, Lockout::Short),
}};
// clang-format on

// The tweezer's pinch while it is dragged: a pause, then these pictures.
inline constexpr double kPinchPause = 0.3;
inline constexpr double kPinchFrame = 0.5;
inline constexpr std::array<const char*, 4> kPinchFrames{"Twizzer_use 2.png", "Twizzer_use 1.png",
                                                         "Twizzer_use 2.png", "Twizzer_use 1.png"};

// The plate's two slices on the strip (the cucumber step's pulsing pictures).
inline constexpr std::array<StripPicture, 2> kPlateSlices{{
    {"Cuce 1 Plate.png", {3182.0f, 140.42f}},
    {"Cuce 2 Plate -.png", {3257.0f, 140.42f}},
}};

// Faces the cucumber slices aim at: slice 1 the left eye, slice 2 the right.
inline constexpr std::array<const char*, 2> kEyeKeys{"left", "right"};
inline constexpr std::array<eng::Vec2, 2> kEyeCucumbers{{{279.17f, 616.83f}, {474.85f, 616.83f}}};
inline constexpr const char* kEyeCucumberPicture = "Right Cuce Use.png";

// Layers that fill and wash: field, picture, position.
struct FaceLayer {
    const char* field;
    const char* picture;
    eng::Vec2 at;
};
inline constexpr FaceLayer kFoamLayer{"foam_layer", "Soap_Mask.png", {374.02f, 594.86f}};
inline constexpr FaceLayer kMaskLayer1{"mask_layer_1", "Mask-1.png", {377.01f, 585.88f}};
inline constexpr FaceLayer kMaskLayer2{"mask_layer_2", "Mask-2.png", {377.01f, 585.88f}};

struct FacePicture {
    const char* picture;
    eng::Vec2 at;
};

inline constexpr std::array<FacePicture, 4> kBrowHairs{{
    {"Hair-1_Left-Eye-Brow'.png", {302.13f, 688.71f}},
    {"hair-3_Left-Eye-Brow.png", {246.23f, 698.69f}},
    {"Hair-3_Right-Eye-Brow.png", {501.81f, 699.69f}},
    {"Hair-1_Right-Wyw-Brow.png", {445.90f, 699.55f}},
}};
// The third hair is the second one turned round.
inline constexpr std::size_t kTurnedHair = 2;

inline constexpr const char* kPimplePicture = "Pimple-Dots'.png";
inline constexpr std::array<eng::Vec2, 6> kPimples{{
    {253.21f, 550.71f},
    {296.14f, 440.83f},
    {496.81f, 550.73f},
    {436.91f, 445.90f},
    {392.98f, 590.67f},
    {407.96f, 740.41f},
}};

inline constexpr const char* kDropPicture = "Water_Drop.png";
inline constexpr std::array<eng::Vec2, 10> kWaterDrops{{
    {318.11f, 708.51f},
    {384.00f, 705.52f},
    {454.88f, 714.50f},
    {505.80f, 504.85f},
    {463.87f, 436.96f},
    {330.09f, 409.00f},
    {270.19f, 464.91f},
    {299.14f, 532.80f},
    {381.00f, 530.80f},
    {377.01f, 626.65f},
}};
// The steam brings out drops 1 to 6, drop k after kSteamDelays[k - 1].
inline constexpr std::array<double, 6> kSteamDelays{0.2, 0.5, 1.0, 1.4, 1.6, 1.8};

} // namespace game::spa
