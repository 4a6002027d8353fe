#include "framework/BubbleField.h"

#include "core/Layout.h"
#include "core/State.h"
#include "framework/Naming.h"

#include <algorithm>
#include <cmath>
#include <engine/Action.h>
#include <engine/Audio.h>
#include <engine/Director.h>
#include <engine/Log.h>
#include <engine/Random.h>
#include <utility>

namespace game {

using namespace eng::act;

BubbleField::BubbleField(eng::Node& host, const BubblePulses& pulses)
    : host_(host), pulses_(pulses), bubbles(kTableSize, nullptr) {}

void BubbleField::start() {
    host_.schedule(
        "tag_genarate", [this](float dt) { tag_genarate(dt); }, kSpawnInterval);
}

eng::Sprite* BubbleField::bubble(int n) const {
    if (n < 1 || n > kCapacity) {
        return nullptr;
    }
    return bubbles[static_cast<std::size_t>(n)];
}

// The table holds kCapacity bubbles, two a second, so it is full after about
// 83 minutes on one screen. From then on the table wraps around: the next
// bubble takes index and tag 1 again, replacing the bubble that held them,
// and so on. That bubble is the oldest in the table, spawned kCapacity half
// seconds (83 minutes) earlier; its 10 s rise and any fly-off are long over,
// so it is off screen for good and nothing visible goes. Replacing it rather
// than resetting it gives the newcomer exactly the state and drawing order of
// a bubble spawned for the first time. This keeps the tag of every bubble
// equal to its table index, bounds the children and the cost of a touch to
// kCapacity bubbles however long the player stays, and spawning never stops.
void BubbleField::tag_genarate(float) {
    const int n = bubble_count_ == kCapacity ? 1 : bubble_count_ + 1;
    bubble_count_ = n;
    ++spawned_;

    const std::size_t lane_index = eng::random32() % kBubbleLaneCount;
    const BubbleLane& lane = kBubbleLanes[lane_index];
    const BubblePulse& pulse = pulses_[lane_index];

    eng::Sprite*& entry = bubbles[static_cast<std::size_t>(n)];
    if (entry) {
        // Frees the tag before the newcomer takes it.
        host_.removeChild(entry);
        entry = nullptr;
    }

    auto sprite = eng::Sprite::create("bubble.png");
    sprite->setPosition(lane.start);
    const eng::Size visible = eng::director().visibleSize();
    sprite->setScale(visible.width / kDesignWidth, visible.height / kDesignHeight);
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setOpacity(kOpacity);
    sprite->setName(field_name("bubbles", n));
    entry = host_.addChild(std::move(sprite), 0, n);

    entry->runAction(moveTo(kRiseSeconds, host_.position() + lane.goal_offset));
    entry->runAction(repeatForever(seq(scaleTo(pulse.seconds, pulse.scale), scaleTo(pulse.seconds, 1.0f))));
}

namespace {

// A cheap first look before the exact box test: false when p lies farther
// from the node's anchor point than any corner of the node can reach at its
// scale, whatever its rotation. Only a few bubbles are near any point, and
// this spares the full box of the thousands of finished ones, so a touch
// stays cheap with a full table. It never rejects a point the box holds (the
// margin covers rounding), so the outcome is that of the box test alone.
bool may_contain(const eng::Node& node, eng::Vec2 p) {
    constexpr float kMargin = 1.0f;
    const eng::Size size = node.contentSize();
    const eng::Vec2 anchor = node.anchorPointInPoints();
    const float dx = std::max(std::abs(anchor.x), std::abs(size.width - anchor.x));
    const float dy = std::max(std::abs(anchor.y), std::abs(size.height - anchor.y));
    const float reach = std::abs(node.scaleX()) * dx + std::abs(node.scaleY()) * dy + kMargin;
    eng::Vec2 pivot = node.position();
    if (node.ignoresAnchorForPosition()) {
        pivot += anchor;
    }
    return std::abs(p.x - pivot.x) <= reach && std::abs(p.y - pivot.y) <= reach;
}

} // namespace

void BubbleField::pop_test(eng::Vec2 p) {
    // Newest first. Once the table has wrapped, the entries above the newest
    // index are older than every entry below it.
    const int newest = bubble_count_;
    const int live = size();
    for (int k = 0; k < live; ++k) {
        int t = newest - k;
        if (t < 1) {
            t += kCapacity;
        }
        eng::Node* node = host_.getChildByTag(t);
        if (node && may_contain(*node, p) && eng::rectContainsPoint(node->boundingBox(), p)) {
            eng::audio().playEffect("Bubble_pop.mp3");
            last_popped_ = t;
            if (node->opacity() == kOpacity) {
                eng::log::debug(kLogTag, "bubble fuitu");
                node->runAction(animate({"bubble1.png", "bubble2.png"}, kBurstFrameSeconds));
                if (eng::Sprite* b = bubble(t)) {
                    b->runAction(seq(wait(kFlyOffDelay), moveTo(kFlyOffSeconds, kParkPoint)));
                }
            }
        }
    }
}

void BubbleField::dump_fields(Json& screen) const {
    screen["bubble_count"] = bubble_count_;
    screen["last_popped"] = last_popped_;
    screen["bubbles_spawned"] = spawned_;
}

} // namespace game
