// The action phase on large fields of sprites: the engine beside a peer and
// beside its limit, all three in the same process and the same iterations.
//
//   engine  the engine's frame (director().stepFrame) over a layer of sprites
//   peer    SFML sprites driven by tweens in the common style (peer/Tweens.h):
//           a heap object per tween, a virtual update, a std::function ease
//   limit   a hand-written loop over flat arrays (one array per field) doing
//           the same arithmetic
//
// The three are built alike, stepped interleaved in every iteration and timed
// apart. The limit computes each curve the cheapest exact way and the peer
// its own curves (Penner's equations): at the end of each run the limit's
// values must equal the engine's bit for bit, and the peer's too where the
// sprites' curves are linear; eased, the peer's may differ in the last bits
// and must be within kPeerTolerance of the engine's, or the benchmark fails.
// Reported beside the engine's time per frame:
//   peer_us, limit_us  the peer's and the limit's mean time per frame
//   x_peer, x_limit    engine time / their time, from the same run
//
// What every sprite runs, by name Frame/LOOP/TRACK/ORDER/N:
//   LOOP   a forever loop of two parts: "pulse" scales to 1.1 over 0.5 s and
//          back to 0.9 (the bubbles), "rotate" turns to 20 and 10 degrees over
//          1 s (the titles' swing), "glide" moves to 40 points up and back over 1 s;
//          each linear or with an ease (the spa's back-in-out, the settings
//          panel's back-out, in, out and in-out of rate 2)
//   TRACK  none, or one move lasting the whole run: move_to (the bubbles'
//          rise), move_by, or wait_then_move_by (a sequence of a wait of 0 s
//          and an eased move, the settings panel's shape)
//   ORDER  in_order: the sprites get their actions in the order they were
//          made; random: in a random order; after_teardown: in order, after
//          another field was destroyed in a random order
// The sprites get their actions in 30 batches a frame apart, so that part
// ends spread over the frames as in the game.
#include "FreshScene.h"
#include "peer/Tweens.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <engine/Action.h>
#include <engine/Director.h>
#include <engine/Ease.h>
#include <engine/Layer.h>
#include <engine/Sprite.h>
#include <numeric>
#include <random>
#include <string>
#include <vector>

using namespace eng;

namespace {

constexpr double kDt = 1.0 / 60.0;
constexpr int kBatches = 30;
// Longer than any run of a benchmark (an hour of frames).
constexpr double kTrackSeconds = 3600.0;
constexpr Vec2 kTrackBy{40.0f, 1300.0f};

Vec2 startPoint(std::size_t i) {
    return {static_cast<float>(i % 768), -100.0f};
}

// --- what the sprites run ----------------------------------------------------

enum class Prop { Scale, Rotation, Glide };
enum class TrackKind { None, MoveTo, MoveBy, WaitThenMoveBy };
enum class Order { InOrder, Random, AfterTeardown };

struct Loop {
    Prop prop;
    Ease ease;
    double seconds;
    // The parts' goals (glide: offsets in y from the start point).
    float goal[2];
};

struct Track {
    TrackKind kind = TrackKind::None;
    Ease ease;
};

struct Case {
    Loop loop;
    Track track;
    Order order;
};

constexpr Loop pulse(Ease e = {}) {
    return {Prop::Scale, e, 0.5, {1.1f, 0.9f}};
}
// Sprites start turned by 10 degrees: SFML keeps rotations in [0, 360), and
// between 10 and 20 degrees, overshoots included, the peer's rotations are
// the engine's.
constexpr float kStartRotation = 10.0f;
constexpr Loop rotate(Ease e = {}) {
    return {Prop::Rotation, e, 1.0, {20.0f, 10.0f}};
}
constexpr Loop glide(Ease e = {}) {
    return {Prop::Glide, e, 1.0, {40.0f, 0.0f}};
}

Vec2 glideGoal(const Loop& loop, std::size_t sprite, int part) {
    return startPoint(sprite) + Vec2{0.0f, loop.goal[part]};
}

Vec2 trackGoal(std::size_t sprite) {
    return startPoint(sprite) + kTrackBy;
}

// --- the limit --------------------------------------------------------------------

// A curve the cheapest way that gives the engine's bits: a rate of 2 (known
// before the loop, Square) squares, other rates call the engine's power, the
// back curves are the engine's own expressions.
template <Curve C, bool Square> double curve(double t, float rate) {
    const auto power = [rate](double x) { return Square ? x * x : act::ratePower(x, rate); };
    if constexpr (C == Curve::Linear) {
        return t;
    } else if constexpr (C == Curve::In) {
        return power(t);
    } else if constexpr (C == Curve::Out) {
        return 1.0 - power(1.0 - t);
    } else if constexpr (C == Curve::InOut) {
        t *= 2.0;
        return t < 1.0 ? 0.5 * power(t) : 1.0 - 0.5 * power(2.0 - t);
    } else if constexpr (C == Curve::BackOut) {
        return act::easeBackOutCurve(t);
    } else {
        return act::easeBackInOutCurve(t);
    }
}

template <bool Square, class Fn> void withCurveOf(Curve c, Fn& fn) {
    switch (c) {
    case Curve::Linear:
        return fn.template operator()<Curve::Linear, Square>();
    case Curve::In:
        return fn.template operator()<Curve::In, Square>();
    case Curve::Out:
        return fn.template operator()<Curve::Out, Square>();
    case Curve::InOut:
        return fn.template operator()<Curve::InOut, Square>();
    case Curve::BackOut:
        return fn.template operator()<Curve::BackOut, Square>();
    case Curve::BackInOut:
        return fn.template operator()<Curve::BackInOut, Square>();
    }
}

// Calls fn.template operator()<C, Square>() for the ease e, so that each loop
// of the limit is compiled for one curve (Square: its rate is 2).
template <class Fn> void withCurve(Ease e, Fn&& fn) {
    if (e.rate == 2.0f) {
        withCurveOf<true>(e.curve, fn);
    } else {
        withCurveOf<false>(e.curve, fn);
    }
}

float lerp(float a, float b, double t) {
    return t == 1.0 ? b : static_cast<float>(a + (static_cast<double>(b) - a) * t);
}

// The arithmetic of the engine's actions over flat arrays, one entry per
// sprite in the order the sprites got their actions.
class Limit {
  public:
    Limit(const Case& c, const std::vector<std::size_t>& byStart) : c_(c) {
        const std::size_t n = byStart.size();
        posX_.resize(n);
        posY_.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            posX_[k] = startPoint(byStart[k]).x;
            posY_[k] = startPoint(byStart[k]).y;
        }
        part_.assign(n, 0);
        begun_.assign(n, 0);
        elapsed_.assign(n, 0.0);
        fromX_.assign(n, c.loop.prop == Prop::Rotation ? kStartRotation : 1.0f);
        fromY_.assign(n, 1.0f);
        scaleX_.assign(n, 1.0f);
        scaleY_.assign(n, 1.0f);
        rotation_.assign(n, kStartRotation);
        if (c.loop.prop == Prop::Glide) {
            for (int p = 0; p < 2; ++p) {
                goalX_[p].resize(n);
                goalY_[p].resize(n);
                for (std::size_t k = 0; k < n; ++k) {
                    goalX_[p][k] = glideGoal(c.loop, byStart[k], p).x;
                    goalY_[p][k] = glideGoal(c.loop, byStart[k], p).y;
                }
            }
            glide_ = Moves(n);
        }
        if (c.track.kind != TrackKind::None) {
            track_ = Moves(n);
            trackElapsed_.assign(n, 0.0);
            track_.start(posX_, posY_);
            for (std::size_t k = 0; k < n; ++k) {
                const Vec2 goal = trackGoal(byStart[k]);
                // A move to takes its path from where the sprite is when it starts.
                track_.deltaX[k] = c.track.kind == TrackKind::MoveTo ? goal.x - posX_[k] : kTrackBy.x;
                track_.deltaY[k] = c.track.kind == TrackKind::MoveTo ? goal.y - posY_[k] : kTrackBy.y;
            }
        }
    }

    // One frame for the first `active` sprites. Not inlined into the
    // benchmark's loop, so that profiles show it apart.
    [[gnu::noinline]] void step(double dt, std::size_t active) {
        if (c_.track.kind != TrackKind::None) {
            withCurve(c_.track.ease, [&]<Curve C, bool Square>() { stepTrack<C, Square>(dt, active); });
        }
        withCurve(c_.loop.ease, [&]<Curve C, bool Square>() {
            switch (c_.loop.prop) {
            case Prop::Scale:
                return stepLoop<C, Square, Prop::Scale>(dt, active);
            case Prop::Rotation:
                return stepLoop<C, Square, Prop::Rotation>(dt, active);
            case Prop::Glide:
                return stepGlide<C, Square>(dt, active);
            }
        });
    }

    // Whether a sprite's values are the k-th's here, within tolerance (0:
    // bit for bit).
    bool matches(std::size_t k, float sx, float sy, float rotation, Vec2 p, float tolerance = 0.0f) const {
        const auto near = [tolerance](float a, float b) { return a == b || std::fabs(a - b) <= tolerance; };
        return near(sx, scaleX_[k]) && near(sy, scaleY_[k]) && near(rotation, rotation_[k]) &&
               near(p.x, posX_[k]) && near(p.y, posY_[k]);
    }

  private:
    // The state of stacking moves.
    struct Moves {
        Moves() = default;
        explicit Moves(std::size_t n)
            : startX(n), startY(n), originalX(n), originalY(n), prevX(n), prevY(n), deltaX(n), deltaY(n) {}
        void start(const std::vector<float>& x, const std::vector<float>& y) {
            startX = originalX = prevX = x;
            startY = originalY = prevY = y;
        }
        std::vector<float> startX, startY, originalX, originalY, prevX, prevY, deltaX, deltaY;
    };

    template <Curve C, bool Square> void stepTrack(double dt, std::size_t active) {
        const float rate = c_.track.ease.rate;
        for (std::size_t i = 0; i < active; ++i) {
            const double e = trackElapsed_[i] + dt;
            trackElapsed_[i] = e;
            const auto t = static_cast<float>(curve<C, Square>(e / kTrackSeconds, rate));
            // Moves stack: the path's start follows what others did since.
            track_.startX[i] += posX_[i] - track_.prevX[i];
            track_.startY[i] += posY_[i] - track_.prevY[i];
            posX_[i] = track_.startX[i] + track_.deltaX[i] * t;
            posY_[i] = track_.startY[i] + track_.deltaY[i] * t;
            track_.prevX[i] = posX_[i];
            track_.prevY[i] = posY_[i];
        }
    }

    // A loop of scales or rotations: a part ends on its exact goal and the
    // next starts from there with the time left over. The first part starts
    // from the sprites' first values, which fromX_ and fromY_ hold.
    template <Curve C, bool Square, Prop P> void stepLoop(double dt, std::size_t active) {
        const double seconds = c_.loop.seconds;
        const double end = seconds - kTimeTolerance;
        const float rate = c_.loop.ease.rate;
        const float first = c_.loop.goal[0];
        const float second = c_.loop.goal[1];
        float* valueX = P == Prop::Scale ? scaleX_.data() : rotation_.data();
        for (std::size_t i = 0; i < active; ++i) {
            double e = elapsed_[i] + dt;
            if (e >= end) {
                const float v = part_[i] ? second : first;
                part_[i] ^= 1;
                fromX_[i] = v;
                fromY_[i] = v;
                e = std::max(0.0, e - seconds);
            }
            const float goal = part_[i] ? second : first;
            const double t = curve<C, Square>(e / seconds, rate);
            valueX[i] = lerp(fromX_[i], goal, t);
            if constexpr (P == Prop::Scale) {
                scaleY_[i] = lerp(fromY_[i], goal, t);
            }
            elapsed_[i] = e;
        }
    }

    // A loop of two moves to, which stack with anything else that moves the
    // sprite and end on their goal when nothing else did.
    template <Curve C, bool Square> void stepGlide(double dt, std::size_t active) {
        const double seconds = c_.loop.seconds;
        const double end = seconds - kTimeTolerance;
        const float rate = c_.loop.ease.rate;
        for (std::size_t i = 0; i < active; ++i) {
            if (!begun_[i]) {
                begun_[i] = 1;
                beginGlide(i, 0);
            }
            double e = elapsed_[i] + dt;
            if (e >= end) {
                placeGlide(i, 1.0);
                part_[i] ^= 1;
                beginGlide(i, part_[i]);
                e = std::max(0.0, e - seconds);
            }
            placeGlide(i, curve<C, Square>(e / seconds, rate));
            elapsed_[i] = e;
        }
    }
    void beginGlide(std::size_t i, int part) {
        Moves& m = glide_;
        m.startX[i] = m.originalX[i] = m.prevX[i] = posX_[i];
        m.startY[i] = m.originalY[i] = m.prevY[i] = posY_[i];
        m.deltaX[i] = goalX_[part][i] - posX_[i];
        m.deltaY[i] = goalY_[part][i] - posY_[i];
    }
    void placeGlide(std::size_t i, double t) {
        Moves& m = glide_;
        m.startX[i] += posX_[i] - m.prevX[i];
        m.startY[i] += posY_[i] - m.prevY[i];
        float x = m.startX[i] + m.deltaX[i] * static_cast<float>(t);
        float y = m.startY[i] + m.deltaY[i] * static_cast<float>(t);
        if (t == 1.0 && m.startX[i] == m.originalX[i] && m.startY[i] == m.originalY[i]) {
            x = goalX_[part_[i]][i];
            y = goalY_[part_[i]][i];
        }
        posX_[i] = m.prevX[i] = x;
        posY_[i] = m.prevY[i] = y;
    }

    Case c_;
    std::vector<float> posX_, posY_;
    std::vector<std::uint8_t> part_, begun_;
    std::vector<double> elapsed_;
    std::vector<float> fromX_, fromY_, scaleX_, scaleY_, rotation_;
    std::vector<float> goalX_[2], goalY_[2];
    Moves glide_, track_;
    std::vector<double> trackElapsed_;
};

// --- the engine's field --------------------------------------------------------------

void runEngine(Node& n, const Case& c, std::size_t sprite) {
    const Track& tr = c.track;
    switch (tr.kind) {
    case TrackKind::None:
        break;
    case TrackKind::MoveTo:
        n.runAction(act::ease(act::moveTo(kTrackSeconds, trackGoal(sprite)), tr.ease));
        break;
    case TrackKind::MoveBy:
        n.runAction(act::ease(act::moveBy(kTrackSeconds, kTrackBy), tr.ease));
        break;
    case TrackKind::WaitThenMoveBy:
        n.runAction(act::seq(act::wait(0.0), act::ease(act::moveBy(kTrackSeconds, kTrackBy), tr.ease)));
        break;
    }
    const Loop& l = c.loop;
    auto part = [&](int p) {
        switch (l.prop) {
        case Prop::Scale:
            return act::ease(act::scaleTo(l.seconds, l.goal[p]), l.ease);
        case Prop::Rotation:
            return act::ease(act::rotateTo(l.seconds, l.goal[p]), l.ease);
        case Prop::Glide:
            break;
        }
        return act::ease(act::moveTo(l.seconds, glideGoal(l, sprite, p)), l.ease);
    };
    n.runAction(act::repeatForever(act::seq(part(0), part(1))));
}

// --- the peer's field --------------------------------------------------------------------

// The peer's own curve for an ease: Penner's quadratic ones for a rate of 2.
peer::EaseFn peerEase(Ease e) {
    const bool quad = e.rate == 2.0f;
    switch (e.curve) {
    case Curve::Linear:
        break;
    case Curve::In:
        return quad ? peer::EaseFn{peer::ease::quadIn} : peer::ease::powerIn(e.rate);
    case Curve::Out:
        return quad ? peer::EaseFn{peer::ease::quadOut} : peer::ease::powerOut(e.rate);
    case Curve::InOut:
        return quad ? peer::EaseFn{peer::ease::quadInOut} : peer::ease::powerInOut(e.rate);
    case Curve::BackOut:
        return peer::ease::backOut;
    case Curve::BackInOut:
        return peer::ease::backInOut;
    }
    return peer::linear();
}

void runPeer(peer::Manager& m, sf::Sprite& s, const Case& c, std::size_t sprite) {
    const Track& tr = c.track;
    const Loop& l = c.loop;
    // Moves add up only where a sprite runs two at once.
    const bool stacks = tr.kind != TrackKind::None && l.prop == Prop::Glide;
    auto move = [&](double seconds, peer::Move::Kind kind, Vec2 v, Ease e) {
        return std::make_unique<peer::Move>(s, seconds, kind, sf::Vector2f{v.x, v.y}, peerEase(e), stacks);
    };
    switch (tr.kind) {
    case TrackKind::None:
        break;
    case TrackKind::MoveTo:
        m.add(move(kTrackSeconds, peer::Move::To, trackGoal(sprite), tr.ease));
        break;
    case TrackKind::MoveBy:
        m.add(move(kTrackSeconds, peer::Move::By, kTrackBy, tr.ease));
        break;
    case TrackKind::WaitThenMoveBy:
        m.add(peer::sequence(std::make_unique<peer::Wait>(0.0),
                             move(kTrackSeconds, peer::Move::By, kTrackBy, tr.ease)));
        break;
    }
    auto part = [&](int p) -> peer::TweenPtr {
        switch (l.prop) {
        case Prop::Scale:
            return std::make_unique<peer::ScaleTo>(s, l.seconds, l.goal[p], peerEase(l.ease));
        case Prop::Rotation:
            return std::make_unique<peer::RotateTo>(s, l.seconds, l.goal[p], peerEase(l.ease));
        case Prop::Glide:
            break;
        }
        return move(l.seconds, peer::Move::To, glideGoal(l, sprite, p), l.ease);
    };
    m.add(std::make_unique<peer::Repeat>(peer::sequence(part(0), part(1)), peer::Repeat::kForever));
}

// --- building and running -----------------------------------------------------------------

std::vector<std::size_t> permutation(std::size_t n, bool random, std::uint32_t seed) {
    std::vector<std::size_t> p(n);
    std::iota(p.begin(), p.end(), std::size_t{0});
    if (random) {
        std::mt19937 rng(seed);
        std::shuffle(p.begin(), p.end(), rng);
    }
    return p;
}

struct Fields {
    std::vector<Sprite*> nodes;
    std::vector<sf::Sprite> sprites;
    peer::Manager tweens;
    // nodes[byStart[k]] and sprites[byStart[k]] got their actions k-th.
    std::vector<std::size_t> byStart;
};

// Makes n sprites of each kind; they get their actions in byStart's order,
// in batches a frame apart; the limit (if any) steps alongside.
void build(Fields& f, Layer& layer, const Case& c, std::size_t n, std::vector<std::size_t> byStart,
           Limit* limit) {
    f.byStart = std::move(byStart);
    f.sprites.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        auto* s = layer.addChild(Sprite::create("bubble.png"), 0, static_cast<int>(i) + 1);
        s->setPosition(startPoint(i));
        s->setRotation(kStartRotation);
        f.nodes.push_back(s);
        sf::Sprite& peerSprite = f.sprites.emplace_back();
        peerSprite.setPosition(startPoint(i).x, startPoint(i).y);
        peerSprite.setRotation(kStartRotation);
    }
    const std::size_t perBatch = (n + kBatches - 1) / kBatches;
    std::size_t started = 0;
    while (started < n) {
        const std::size_t end = std::min(n, started + perBatch);
        for (; started < end; ++started) {
            const std::size_t i = f.byStart[started];
            runEngine(*f.nodes[i], c, i);
            runPeer(f.tweens, f.sprites[i], c, i);
        }
        director().stepFrame(kDt);
        f.tweens.update(kDt);
        if (limit) {
            limit->step(kDt, started);
        }
    }
}

// How far the peer's eased values may be from the engine's: its curves are
// other expressions of the same functions, a few units in the last place of
// the progress apart, which the scales (about 1), rotations (tens of
// degrees) and positions (up to about 1,400 points) carry into their own
// last bits, and a move that stacks carries on from frame to frame.
constexpr float kPeerTolerance = 1e-3f;

const char* sameValues(const Fields& f, const Limit& limit, const Case& c) {
    const float peerTolerance = c.loop.ease.linear() && c.track.ease.linear() ? 0.0f : kPeerTolerance;
    for (std::size_t k = 0; k < f.byStart.size(); ++k) {
        const std::size_t i = f.byStart[k];
        const Node& n = *f.nodes[i];
        if (!limit.matches(k, n.scaleX(), n.scaleY(), n.rotation(), n.position())) {
            return "the limit's values differ from the engine's";
        }
        const sf::Sprite& s = f.sprites[i];
        const Vec2 p{s.getPosition().x, s.getPosition().y};
        if (!limit.matches(k, s.getScale().x, s.getScale().y, s.getRotation(), p, peerTolerance)) {
            return peerTolerance == 0.0f
                       ? "the peer's values differ from the engine's"
                       : "the peer's values are further than its tolerance from the engine's";
        }
    }
    return nullptr;
}

// Builds fields like the measured ones, runs them, and takes them down again
// in a random order, so that what they had allocated is freed scattered.
void randomTeardown(Layer& layer, const Case& c, std::size_t n) {
    Fields old;
    build(old, layer, c, n, permutation(n, false, 0), nullptr);
    for (int i = 0; i < 60; ++i) {
        director().stepFrame(kDt);
        old.tweens.update(kDt);
    }
    for (std::size_t k : permutation(n, true, 11)) {
        layer.removeChild(old.nodes[k]);
    }
    director().stepFrame(kDt);
    old.tweens.dropInOrder(permutation(old.tweens.size(), true, 13));
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void runFrames(benchmark::State& state, const Case& c) {
    const auto n = static_cast<std::size_t>(state.range(0));
    Layer* layer = bench::freshScene();
    if (c.order == Order::AfterTeardown) {
        randomTeardown(*layer, c, n);
    }
    auto byStart = permutation(n, c.order == Order::Random, 7);
    Limit limit(c, byStart);
    Fields f;
    build(f, *layer, c, n, std::move(byStart), &limit);
    if (const char* e = sameValues(f, limit, c)) {
        state.SkipWithError(e);
        director().reset();
        return;
    }
    double engineSeconds = 0.0;
    double peerSeconds = 0.0;
    double limitSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        director().stepFrame(kDt);
        const auto t1 = Clock::now();
        f.tweens.update(kDt);
        const auto t2 = Clock::now();
        limit.step(kDt, n);
        const auto t3 = Clock::now();
        state.SetIterationTime(seconds(t0, t1));
        engineSeconds += seconds(t0, t1);
        peerSeconds += seconds(t1, t2);
        limitSeconds += seconds(t2, t3);
    }
    const std::size_t running = c.track.kind == TrackKind::None ? 1u : 2u;
    if (const char* e = sameValues(f, limit, c)) {
        state.SkipWithError(e);
    } else if (f.nodes.front()->numberOfRunningActions() != running || f.tweens.size() != running * n) {
        state.SkipWithError("an action ended during the run");
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["peer_us"] = peerSeconds / frames * 1e6;
    state.counters["limit_us"] = limitSeconds / frames * 1e6;
    state.counters["x_peer"] = peerSeconds > 0.0 ? engineSeconds / peerSeconds : 0.0;
    state.counters["x_limit"] = limitSeconds > 0.0 ? engineSeconds / limitSeconds : 0.0;
    director().reset();
}

constexpr Ease kInOut2{Curve::InOut, 2.0f};
constexpr Ease kIn2{Curve::In, 2.0f};
constexpr Ease kOut2{Curve::Out, 2.0f};
constexpr Ease kBackOut{Curve::BackOut};
constexpr Ease kBackInOut{Curve::BackInOut};

struct Named {
    std::string name;
    Case c;
    std::vector<int> counts;
};

const bool registered = [] {
    const std::vector<int> both{10000, 100000};
    const std::vector<int> ten{10000};
    const Track none{};
    const Track moveTo{TrackKind::MoveTo, {}};
    const std::vector<Named> cases = {
        // The game's bubbles: a rise and a pulse, linear and eased.
        {"pulse/move_to/in_order", {pulse(), moveTo, Order::InOrder}, both},
        {"pulse/move_to/random", {pulse(), moveTo, Order::Random}, both},
        {"pulse_inout2/move_to/in_order", {pulse(kInOut2), moveTo, Order::InOrder}, both},
        {"pulse_inout2/move_to/random", {pulse(kInOut2), moveTo, Order::Random}, both},
        {"pulse_in2/move_to/in_order", {pulse(kIn2), moveTo, Order::InOrder}, ten},
        {"pulse_out2/move_to/in_order", {pulse(kOut2), moveTo, Order::InOrder}, ten},
        {"pulse_backout/move_to/in_order", {pulse(kBackOut), moveTo, Order::InOrder}, ten},
        {"pulse_backinout/move_to/in_order", {pulse(kBackInOut), moveTo, Order::InOrder}, both},
        {"pulse_backinout/move_to/random", {pulse(kBackInOut), moveTo, Order::Random}, ten},
        // Pulses alone: the hub's field once the rises are over.
        {"pulse/none/in_order", {pulse(), none, Order::InOrder}, {1000, 10000, 100000, 300000}},
        {"pulse/none/random", {pulse(), none, Order::Random}, both},
        {"pulse/none/after_teardown", {pulse(), none, Order::AfterTeardown}, both},
        {"pulse_inout2/none/in_order", {pulse(kInOut2), none, Order::InOrder}, both},
        {"pulse_inout2/none/random", {pulse(kInOut2), none, Order::Random}, ten},
        // Other moves and sequences the screens run.
        {"pulse/move_by/in_order", {pulse(), {TrackKind::MoveBy, {}}, Order::InOrder}, both},
        {"pulse/move_by_backout/random", {pulse(), {TrackKind::MoveBy, kBackOut}, Order::Random}, ten},
        {"pulse/wait_then_move_by_backout/in_order",
         {pulse(), {TrackKind::WaitThenMoveBy, kBackOut}, Order::InOrder},
         ten},
        {"pulse_backinout/move_to_backinout/random",
         {pulse(kBackInOut), {TrackKind::MoveTo, kBackInOut}, Order::Random},
         ten},
        {"glide_backinout/none/in_order", {glide(kBackInOut), none, Order::InOrder}, both},
        {"glide_backinout/none/random", {glide(kBackInOut), none, Order::Random}, ten},
        {"glide/move_by/in_order", {glide(), {TrackKind::MoveBy, {}}, Order::InOrder}, ten},
        {"rotate/none/in_order", {rotate(), none, Order::InOrder}, ten},
        {"rotate_backinout/move_to/random", {rotate(kBackInOut), moveTo, Order::Random}, ten},
    };
    for (const auto& named : cases) {
        auto* b = benchmark::RegisterBenchmark(("Frame/" + named.name).c_str(),
                                               [c = named.c](benchmark::State& s) { runFrames(s, c); });
        for (int n : named.counts) {
            b->Arg(n);
        }
        b->UseManualTime()->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

} // namespace
