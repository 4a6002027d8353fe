// The rising bubbles of the activity hub and the dress-up screen: every half
// second a bubble rises from below the bottom edge in one of five lanes,
// pulsing, and a tap pops every bubble under the finger (sound, a two-frame
// burst, and a fly-off that adds to the rise). The bubbles only decorate: a
// touch that pops one is still tested against the rest of the host screen.
//
// Bubble n is the host's direct child with tag n and sits in the table at
// index n; no other direct child of the host carries a tag from 1 upwards.
#pragma once

#include <array>
#include <core/StateJson.h>
#include <cstdint>
#include <engine/Geometry.h>
#include <engine/Node.h>
#include <engine/Sprite.h>
#include <vector>

namespace game {

// Start point (raw screen units, not scaled by sx/sy) and goal offset from
// the host layer's position; every goal lies above the top edge.
struct BubbleLane {
    eng::Vec2 start;
    eng::Vec2 goal_offset;
};

inline constexpr int kBubbleLaneCount = 5;

// Lane 4 starts right of its goal: those bubbles drift to the left.
inline constexpr std::array<BubbleLane, kBubbleLaneCount> kBubbleLanes{{
    {{80.0f, -300.0f}, {150.0f, 1500.0f}},
    {{150.0f, -350.0f}, {200.0f, 1500.0f}},
    {{300.0f, -350.0f}, {400.0f, 1500.0f}},
    {{400.0f, -350.0f}, {500.0f, 1500.0f}},
    {{700.0f, -350.0f}, {600.0f, 1500.0f}},
}};

// The pulse of a lane: forever, scale to `scale` over `seconds`, then back to
// 1.0 over `seconds` (absolute scales).
struct BubblePulse {
    float scale;
    float seconds;
};

// The one thing the host screens set differently: a pulse per lane. Each
// host screen keeps its own (its static kBubblePulses).
using BubblePulses = std::array<BubblePulse, kBubbleLaneCount>;

class BubbleField {
  public:
    // The table has this many entries; index 0 is never used.
    static constexpr int kTableSize = 10000;
    static constexpr int kCapacity = kTableSize - 1;

    static constexpr double kSpawnInterval = 0.5;
    static constexpr double kRiseSeconds = 10.0;
    static constexpr int kOpacity = 250;
    static constexpr double kBurstFrameSeconds = 0.05;
    static constexpr double kFlyOffDelay = 0.1;
    static constexpr double kFlyOffSeconds = 0.1;

    // host: the screen layer the bubbles become children of (at z-order 0).
    BubbleField(eng::Node& host, const BubblePulses& pulses);
    BubbleField(const BubbleField&) = delete;
    BubbleField& operator=(const BubbleField&) = delete;

    // Schedules tag_genarate on the host every half second; the first bubble
    // comes half a second later. A host may instead schedule its own
    // tag_genarate that calls the field's.
    void start();

    // Spawns one bubble, scaled by the layout factors sx, sy (the visible
    // size over the design size) until its first pulse replaces them. Once
    // the table is full, the next bubble takes the place, tag and index of
    // the oldest one (see the .cpp).
    void tag_genarate(float dt = 0.0f);

    // Pops every bubble whose box holds p (host coordinates), newest first,
    // without stopping at the first hit.
    void pop_test(eng::Vec2 p);

    // Tag and table index of the newest bubble; 0 before the first one. Up
    // to the table's size also the number of bubbles spawned so far.
    int bubble_count() const { return bubble_count_; }
    // Tag of the last bubble a touch hit; 0 before the first hit.
    int last_popped() const { return last_popped_; }
    // Bubbles spawned during this visit, also past the table's size.
    std::uint64_t spawned() const { return spawned_; }
    // Bubbles in the table now (at most kCapacity).
    int size() const { return spawned_ < kCapacity ? static_cast<int>(spawned_) : kCapacity; }
    // Bubble n (1 to kCapacity), or null when that entry is still empty.
    eng::Sprite* bubble(int n) const;

    // "bubble_count", "last_popped" and "bubbles_spawned" for the state dump.
    void dump_fields(Json& screen) const;

  private:
    eng::Node& host_;
    const BubblePulses pulses_;
    std::vector<eng::Sprite*> bubbles;
    int bubble_count_ = 0;
    int last_popped_ = 0;
    std::uint64_t spawned_ = 0;
};

} // namespace game
