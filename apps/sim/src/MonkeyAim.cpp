/*
 * Finds what the running scene offers to a touch and turns it into points to press. A walk over
 * the scene collects weighted boxes, one box is drawn by weight, and a point is drawn inside it.
 * Points are whole tenths of a design unit, so their text form is exact and a replay reads the
 * same place.
 */
#include "sim/MonkeyAim.h"

#include <algorithm>
#include <cmath>
#include <engine/Director.h>
#include <engine/Layer.h>
#include <engine/Menu.h>
#include <string_view>

namespace sim::monkey {
namespace {

// The sign is written by hand because the whole part of a small negative number is 0 and would
// lose it: -5 becomes "-0.5".
std::string tenths(std::int64_t v) {
    const std::int64_t a = v < 0 ? -v : v;
    return (v < 0 ? "-" : "") + std::to_string(a / 10) + "." + std::to_string(a % 10);
}

bool underTouchListener(const eng::Node& n) {
    for (const eng::Node* p = &n; p; p = p->parent()) {
        if (p->touchListener()) {
            return true;
        }
    }
    return false;
}

void collect(const eng::Node& n, const eng::Rect& screen, std::vector<Target>& out) {
    // An invisible node hides its whole subtree, so its children are not visited either.
    if (!n.isVisible()) {
        return;
    }
    unsigned weight = 0;
    if (const auto* item = dynamic_cast<const eng::MenuItem*>(&n)) {
        const auto* menu = dynamic_cast<const eng::Menu*>(n.parent());
        // An item counts only directly under a menu that is enabled and running. Its weight makes
        // it four times as likely to be picked as a sprite.
        if (item->isEnabled() && menu && menu->isEnabled() && menu->isRunning()) {
            weight = 4;
        }
    } else if (std::string_view(n.typeName()) == "Sprite" && n.opacity() > 0 && underTouchListener(n)) {
        weight = 1;
    }
    if (weight) {
        const eng::Rect b = n.worldBoundingBox();
        const float x0 = std::max(b.minX(), screen.minX()), x1 = std::min(b.maxX(), screen.maxX());
        const float y0 = std::max(b.minY(), screen.minY()), y1 = std::min(b.maxY(), screen.maxY());
        // Only the part on the screen is kept. The <= lets a box through that has shrunk to a line
        // or a point at the edge.
        if (x0 <= x1 && y0 <= y1) {
            out.push_back({eng::Rect(x0, y0, x1 - x0, y1 - y0), weight});
        }
    }
    for (const auto& c : n.children()) {
        collect(*c, screen, out);
    }
}

} // namespace

// This is the SplitMix64 step: the state moves on by a constant and the result is mixed from it.
// It relies on unsigned arithmetic wrapping round.
std::uint64_t Rng::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Both ends are included: range(1, 30) has a span of 30, and the remainder 0 to 29 is added to 1.
// When hi is not above lo, it returns lo and the state does not move.
std::int64_t Rng::range(std::int64_t lo, std::int64_t hi) {
    if (hi <= lo) {
        return lo;
    }
    const auto span = static_cast<std::uint64_t>(hi - lo) + 1;
    return lo + static_cast<std::int64_t>(next() % span);
}

std::string pointText(const Point10& p) {
    return tenths(p.x) + " " + tenths(p.y);
}

std::vector<Target> touchTargets() {
    std::vector<Target> targets;
    const eng::Size d = eng::director().designSize();
    if (const eng::Scene* scene = eng::director().runningScene()) {
        collect(*scene, eng::Rect(0, 0, d.width, d.height), targets);
    }
    return targets;
}

// Null when there is nothing to pick. With weights 4 and 1, the draws 0 to 3 give the first target
// and 4 the second. The pointer is into targets.
const Target* pickTarget(const std::vector<Target>& targets, Rng& rng) {
    unsigned sum = 0;
    for (const Target& t : targets) {
        sum += t.weight;
    }
    if (sum == 0) {
        return nullptr;
    }
    auto r = static_cast<unsigned>(rng.range(0, sum - 1));
    for (const Target& t : targets) {
        if (r < t.weight) {
            return &t;
        }
        r -= t.weight;
    }
    return nullptr;
}

// Rounds inwards, so that the tenths drawn lie within the box. A box too thin to hold a tenth gets
// the one nearest its middle: from 1.22 to 1.26 the limits are 13 and 12, so 12 is taken.
Point10 pointIn(const eng::Rect& r, Rng& rng) {
    const auto lo = [](float v) { return static_cast<std::int64_t>(std::ceil(v * 10.0f)); };
    const auto hi = [](float v) { return static_cast<std::int64_t>(std::floor(v * 10.0f)); };
    std::int64_t x0 = lo(r.minX()), x1 = hi(r.maxX()), y0 = lo(r.minY()), y1 = hi(r.maxY());
    if (x1 < x0) {
        x0 = x1 = std::llround((r.minX() + r.maxX()) * 5.0f);
    }
    if (y1 < y0) {
        y0 = y1 = std::llround((r.minY() + r.maxY()) * 5.0f);
    }
    // Inside braces x is drawn before y with every compiler, which a function call's arguments
    // would not promise.
    return {rng.range(x0, x1), rng.range(y0, y1)};
}

Point10 randomPoint(Rng& rng) {
    const eng::Size d = eng::director().designSize();
    return {rng.range(0, static_cast<std::int64_t>(d.width * 10)),
            rng.range(0, static_cast<std::int64_t>(d.height * 10))};
}

} // namespace sim::monkey
