/*
 * Runs the hub where the player picks one of three activities. build() lays out the tiles, lock,
 * home and video buttons, and schedules lockopen(). touch_began() first serves the bubbles and the
 * video button, then converts the point and tests the tiles. A chosen tile sets chosen_tile_ and
 * starts two timers: particle() shows a burst at last_touch_, and a replace method then changes
 * the scene. The third tile also depends on get_rateus_item in the shared state, which the rating
 * popup and lockopen() set to 2.
 */
#include "screens/level_screen.h"

#include "core/AdmobHelper.h"
#include "core/Layout.h"
#include "core/Screens.h"
#include "core/State.h"
#include "framework/Naming.h"
#include "screens/Rate_Us_Popup_screen.h"

#include <array>
#include <engine/Action.h>
#include <engine/Audio.h>
#include <engine/Log.h>
#include <engine/Random.h>

namespace game {
namespace {

using namespace eng::act;

constexpr int kBackgroundZ = 0;
// Above the tiles yet invisible: the layer has alpha 0 and serves here to convert touch points.
constexpr int kTouchSpaceZ = 500;
constexpr int kTileZ = 100;
constexpr int kButtonZ = 100;
constexpr int kPopupZ = 100;
constexpr int kParticleZ = 5000;
constexpr int kHomeTag = 1;
constexpr float kVideoLockout = 0.8f;
constexpr double kParticleDelay = 0.1;
// Ten times the particle delay, so the burst has about 0.9 s on screen before the scene changes.
constexpr double kReplaceDelay = 1.0;

// Tile x values are given in units of the visible height (x * H / 768).
struct TilePlace {
    const char* name;
    const char* picture;
    float x;
    float y;
};
// build() picks rows by index, so their order is fixed. x grows with the visible height, not the
// width: at a height of 1024, 440 becomes 440 * 1024 / 768 = 586.7.
constexpr std::array<TilePlace, 3> kTiles{{
    {"spa_tile", "Level-1.png", 140.03894f, 700.562195f},
    {"makeup_tile", "Level-2.png", 440.0f, 700.0f},
    {"dress_tile", "Level-3.png", 280.679871f, 280.268951f},
}};

// Hop: wait d (1 to 5 s, drawn once per tile), then three jumps in place.
constexpr int kHopChoices = 5;
constexpr double kHopSeconds = 1.0;
constexpr float kHopHeight = 5.0f;
constexpr int kHopCount = 3;

// Particle of the tile tapped last, by chosen_tile_ (1 spa, 2 makeup, 3 dress-up).
constexpr std::array<const char*, 4> kTileParticles{nullptr, "ExplodingRing.plist", "dress.plist",
                                                    "Complete_Star_Blue_Particle.plist"};

// These numbers double as indexes into kTileParticles and as the limits tested in particle(); slot
// 0 there is null because no tile has the number 0.
constexpr int kSpaTile = 1;
constexpr int kMakeupTile = 2;
constexpr int kDressTile = 3;

} // namespace

level_screen::level_screen() : Screen(kTraits), bubbles(*this, kBubblePulses) {}

eng::Sprite* level_screen::add_tile(const char* picture, float x, float y, const char* name) {
    const float h = visible_size.height;
    auto tile = eng::Sprite::create(picture);
    tile->setPosition(x * h / kDesignWidth, y * h / kDesignHeight);
    tile->setScale(sx, sy);
    // The remainder is 0 to 4, plus 1: a draw of 7 gives 3 s. The wait is inside the repeated
    // sequence, so the same pause returns before each round of hops.
    const double d = static_cast<double>(eng::random32() % kHopChoices + 1);
    tile->runAction(repeatForever(seq(wait(d), jumpBy(kHopSeconds, {0.0f, 0.0f}, kHopHeight, kHopCount))));
    return add_named(*this, std::move(tile), name, kTileZ);
}

bool level_screen::build() {
    eng::audio().playBackgroundMusic("WavelinSound.mp3", true);
    eng::log::debug(kLogTag, "1_level");

    auto background = eng::Sprite::create("level_Background.png");
    background->setPosition(at(384.0f, 512.0f));
    background->setScale(sx, sy);
    background_sprite = add_named(*this, std::move(background), "background_sprite", kBackgroundZ);
    eng::log::debug(kLogTag, "2_level");

    auto space = eng::LayerColor::create({0, 0, 0, 0}, 4.0f * kDesignWidth, kDesignHeight);
    space->setPosition(0.0f, 0.0f);
    touch_space_layer = add_named(*this, std::move(space), "touch_space_layer", kTouchSpaceZ);
    eng::log::debug(kLogTag, "3_level");

    spa_tile = add_tile(kTiles[0].picture, kTiles[0].x, kTiles[0].y, kTiles[0].name);
    eng::log::debug(kLogTag, "4_level");
    makeup_tile = add_tile(kTiles[1].picture, kTiles[1].x, kTiles[1].y, kTiles[1].name);
    dress_tile = add_tile(kTiles[2].picture, kTiles[2].x, kTiles[2].y, kTiles[2].name);
    dress_tile->setOpacity(255);

    auto video = eng::Sprite::create("video_ads_button.png");
    video->setPosition(at(700.430603f, 958.25061f));
    video->setScale(sx, sy);
    video_button = add_named(*this, std::move(video), "video_button", kButtonZ);

    eng::log::debug(kLogTag, "6_level");
    auto home = eng::MenuItem::create("Home-Button.png", "Home-Button.png",
                                      [this](eng::MenuItem* sender) { Home_clicked(sender); });
    home->setTag(kHomeTag);
    home->setName("home_button");
    home->setScale((sx + sy) / 2.0f);
    home->runAction(repeatForever(seq(scaleTo(0.8, 0.9f), scaleTo(0.8, 1.0f))));
    auto home_menu = eng::Menu::create();
    home_button = home_menu->addChild(std::move(home));
    home_menu->setPosition(at(65.0f, 940.0f));
    add_named(*this, std::move(home_menu), "home_menu", kButtonZ);

    auto lock = eng::Sprite::create("Level_lock.png");
    // Reads the position dress_tile already has, so this must come after its add_tile() call.
    lock->setPosition(dress_tile->position());
    lock->setScale(sx, sy);
    tile_lock = add_named(*this, std::move(lock), "tile_lock", kTileZ);

    schedule("lockopen", [this](float dt) { lockopen(dt); });

    if (state().get_rateus_item == 2) {
        eng::log::debug(kLogTag, "if(get_rateus_item==2)");
        dress_tile->setOpacity(255);
        tile_lock->setPosition(kParkPoint);
    }

    eng::log::debug(kLogTag, "8_level");
    bubbles.start();
    return true;
}

// Called by the schedule set in build(). Each call leaves the same result, level 2 and a parked
// lock, so repeats change nothing further. No setting is written here, unlike in the rating popup.
void level_screen::lockopen(float) {
    eng::log::debug(kLogTag, "4.1");
    eng::log::debug(kLogTag, "5");
    state().get_rateus_item = 2;
    dress_tile->setOpacity(255);
    tile_lock->setPosition(kParkPoint);
}

void level_screen::touch_began(eng::Vec2 point, const eng::Touch&) {
    last_touch_ = point;

    // Must run before the conversion below, since the bubbles and the video button are tested with
    // the point as it arrived.
    bubbles.pop_test(last_touch_);

    if (eng::rectContainsPoint(video_button->boundingBox(), last_touch_)) {
        eng::audio().playEffect("click.mp3");
        AdmobHelper::showVideo();
        input_lockout(kVideoLockout);
    }

    // Undoes the banner-scaling shrink of the hub for the tile tests; the
    // 40-unit correction stays applied.
    last_touch_ = touch_space_layer->convertToNodeSpace(last_touch_);

    if (eng::rectContainsPoint(spa_tile->boundingBox(), last_touch_)) {
        tile_chosen(kSpaTile, "spa_replace", &level_screen::spa_replace);
    }
    if (eng::rectContainsPoint(makeup_tile->boundingBox(), last_touch_)) {
        tile_chosen(kMakeupTile, "makeup_replace", &level_screen::makeup_replace);
    }
    if (eng::rectContainsPoint(dress_tile->boundingBox(), last_touch_)) {
        chosen_tile_ = kDressTile;
        eng::audio().playEffect("level_viewtap.mp3");
        // The level decides: 1 brings up the popup and leaves the scene alone, 2 starts the same
        // two kinds of timer as tile_chosen(), and other values only play the sound.
        if (state().get_rateus_item == 1) {
            if (auto popup = Rate_Us_Popup_screen::create()) {
                addChild(std::move(popup), kPopupZ);
            }
        } else if (state().get_rateus_item == 2) {
            dress_tile->setOpacity(255);
            tile_lock->setPosition(kParkPoint);
            tile_lock->stopAllActions();
            scheduleOnce(
                "particle", [this](float dt) { particle(dt); }, kParticleDelay);
            scheduleOnce(
                "dress_replace", [this](float dt) { dress_replace(dt); }, kReplaceDelay);
        }
    }
}

// The member pointer is captured by value because the timer fires after this call has returned.
// The makeup tile, for example, sets chosen_tile_ to 2, shows dress.plist after 0.1 s and calls
// makeup_replace() after 1 s.
void level_screen::tile_chosen(int tile, const char* replace_method, void (level_screen::*replace)(float)) {
    chosen_tile_ = tile;
    eng::audio().playEffect("level_viewtap.mp3");
    scheduleOnce(
        "particle", [this](float dt) { particle(dt); }, kParticleDelay);
    scheduleOnce(
        replace_method, [this, replace](float dt) { (this->*replace)(dt); }, kReplaceDelay);
}

// Keeps the newest point, so a finger that moves within 0.1 s of the tap shifts where particle()
// places the burst.
void level_screen::touch_moved(eng::Vec2 point, const eng::Touch&) {
    last_touch_ = point;
}

void level_screen::touch_ended(eng::Vec2 point, const eng::Touch&) {
    last_touch_ = point;
}

void level_screen::particle(float) {
    // Guards the table index: 0 would pick the null entry and 4 would run past the end.
    if (chosen_tile_ < kSpaTile || chosen_tile_ > kDressTile) {
        return;
    }
    auto system = eng::ParticleSystem::create(kTileParticles[static_cast<std::size_t>(chosen_tile_)]);
    if (!system) {
        return;
    }
    // Scales by visible over design size: with 768 units across and a visible width of 1536, x =
    // 100 lands at 200.
    system->setPosition(last_touch_.x * visible_size.width / kDesignWidth,
                        last_touch_.y * visible_size.height / kDesignHeight);
    system->setScale(sx, sy);
    tile_particle = add_named(*this, std::move(system), "tile_particle", kParticleZ);
}

void level_screen::spa_replace(float) {
    go_to(ScreenId::spa_screen_playarea);
}

void level_screen::makeup_replace(float) {
    go_to(ScreenId::Makeup_screen_playarea);
}

void level_screen::dress_replace(float) {
    go_to(ScreenId::Dressup_playarea);
}

// Leaves at once, without the delay the tiles need for their burst.
void level_screen::Home_clicked(eng::MenuItem*) {
    eng::audio().playEffect("click.mp3");
    go_to(ScreenId::Home_screen);
}

void level_screen::dump_fields(Json& screen) const {
    bubbles.dump_fields(screen);
    screen["chosen_tile"] = chosen_tile_;
    screen["last_touch"] = point_json(last_touch_);
}

} // namespace game
