/*
 * Plays the opening animation and then moves on to the main menu. build() works through the tables
 * of clouds, trees and birds, gives each sprite endless actions, and adds the title, loading bar,
 * boy and girl with entrances at staggered times. The loading bar follows a fixed schedule and
 * measures no progress. after_timers() sets the single timer that ends the scene through
 * Replace_scene(); until then the loops keep running.
 */
#include "screens/Loading_Screen.h"

#include "core/Screens.h"
#include "framework/Naming.h"

#include <engine/Action.h>
#include <string>
#include <vector>

namespace game {
namespace {

using namespace eng::act;

struct Drift {
    const char* picture;
    eng::Vec2 start;
    eng::Vec2 end;
};

constexpr std::array<Drift, 3> kClouds{{
    {"Cloud-1.png", {1000.0f, 680.0f}, {-200.0f, 680.0f}},
    {"Cloud-2.png", {-384.0f, 830.0f}, {850.0f, 830.0f}},
    {"Cloud-3.png", {1000.0f, 950.0f}, {-200.0f, 950.0f}},
}};
// One time serves all three clouds, so speed follows distance: Cloud-1 covers 1200 units at 100
// per second, Cloud-2 covers 1234 at about 103.
constexpr double kCloudCrossing = 12.0;

struct Sway {
    const char* picture;
    eng::Vec2 position;
    float first;
    float second;
};

// The middle tree has its angles swapped, so it leans against its neighbours.
constexpr std::array<Sway, 3> kTrees{{
    {"Tree-1.png", {252.216034f, 108.498505f}, -2.0f, 2.0f},
    {"Tree-2.png", {396.978241f, 135.454239f}, 2.0f, -2.0f},
    {"Tree-3.png", {528.761841f, 133.45752f}, -2.0f, 2.0f},
}};

struct Flight {
    eng::Vec2 start;
    eng::Vec2 end;
    double time;
    // From the second flight on a bird starts here.
    eng::Vec2 restart;
};

// The time stays the same from the restart point, so later passes differ in speed: the first bird
// covers 800 units across in 5 s at first, then 980 units in the same 5 s.
constexpr std::array<Flight, 3> kBirds{{
    {{-30.0f, 650.772095f}, {770.0f, 940.0f}, 5.0, {-210.0f, 650.0f}},
    {{-120.0f, 700.772095f}, {770.0f, 740.0f}, 5.5, {-30.0f, 650.0f}},
    {{-210.0f, 500.772095f}, {770.0f, 840.0f}, 6.0, {-120.0f, 650.0f}},
}};

// Must outlast the entrances: the loading bar, the last to finish, reaches full size after 3 + 3 =
// 6 s.
constexpr double kReplaceAfter = 10.0;

// "stemN.png" for N = 1 .. count.
std::vector<std::string> numbered_frames(const char* stem, int count) {
    std::vector<std::string> frames;
    for (int i = 1; i <= count; ++i) {
        frames.push_back(std::string(stem) + std::to_string(i) + ".png");
    }
    return frames;
}

} // namespace

bool Loading_Screen::build() {
    auto place = [this](const char* picture, eng::Vec2 design, std::string name) {
        auto sprite = eng::Sprite::create(picture);
        sprite->setPosition(at(design.x, design.y));
        sprite->setScale(sx, sy);
        return add_named(*this, std::move(sprite), std::move(name), 0);
    };

    background_sprite = place("Loading_Background.png", {384.0f, 512.0f}, "background_sprite");

    for (std::size_t i = 0; i < kClouds.size(); ++i) {
        const Drift& c = kClouds[i];
        clouds[i] = place(c.picture, c.start, field_name("clouds", static_cast<int>(i)));
        // Hidden while it returns to the start in 0.1 s, so the jump back isn't seen; one round
        // takes 12.1 s.
        clouds[i]->runAction(repeatForever(seq(moveTo(kCloudCrossing, at(c.end.x, c.end.y)), hide(),
                                               moveTo(0.1, at(c.start.x, c.start.y)), show())));
    }

    for (std::size_t i = 0; i < kTrees.size(); ++i) {
        const Sway& t = kTrees[i];
        trees[i] = place(t.picture, t.position, field_name("trees", static_cast<int>(i)));
        // Pivots on the bottom centre, so the tree sways about its foot; the position in the table
        // is therefore that foot.
        trees[i]->setAnchorPoint({0.5f, 0.0f});
        trees[i]->runAction(repeatForever(seq(rotateTo(1.0, t.first), rotateTo(1.0, t.second))));
    }

    for (std::size_t i = 0; i < kBirds.size(); ++i) {
        const Flight& b = kBirds[i];
        birds[i] = place("Bird-1.png", b.start, field_name("birds", static_cast<int>(i)));
        birds[i]->runAction(animateForever(numbered_frames("Bird-", 5), 0.2));
        birds[i]->runAction(repeatForever(seq(moveTo(b.time, at(b.end.x, b.end.y)), hide(),
                                              moveTo(0.1, at(b.restart.x, b.restart.y)), show())));
    }

    title_sprite = place("Lumivane_Loading_Title.png", {384.0f, 1500.0f}, "title_sprite");
    // Drop and swing run as separate actions at once, so the title is already rocking when it
    // arrives at 4 s.
    title_sprite->runAction(seq(wait(2.0), moveTo(2.0, at(384.0f, 800.0f))));
    title_sprite->runAction(repeatForever(seq(rotateTo(1.0, 5.0f), rotateTo(1.0, -5.0f))));

    loading_bar = place("Loading-1.png", {384.0f, 480.0f}, "loading_bar");
    loading_bar->setScale(0.0f);
    loading_bar->runAction(seq(wait(3.0), scaleTo(3.0, 1.0f)));
    loading_bar->runAction(animateForever(numbered_frames("Loading-", 4), 0.5));

    boy_sprite = place("boy1.png", {800.0f, 175.552643f}, "boy_sprite");
    boy_sprite->runAction(moveTo(2.0, at(642.574829f, 225.552643f)));
    boy_sprite->runAction(animateForever(numbered_frames("boy", 10), 0.5));

    // Enters from the other side as the boy comes to rest: her 2 s wait equals his travel time.
    girl_sprite = place("girl1.png", {-200.0f, 175.552643f}, "girl_sprite");
    girl_sprite->runAction(seq(wait(2.0), moveTo(2.0, at(135.414459f, 210.552643f))));
    girl_sprite->runAction(animateForever(numbered_frames("girl", 10), 0.5));
    return true;
}

void Loading_Screen::after_timers() {
    scheduleOnce(
        "Replace_scene", [this](float dt) { Replace_scene(dt); }, kReplaceAfter);
}

void Loading_Screen::Replace_scene(float) {
    go_to(ScreenId::Home_screen);
}

} // namespace game
