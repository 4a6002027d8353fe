#include "engine/Action.h"

#include "ActionPool.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace eng {

void Action::restart() {
    started_ = false;
    done_ = false;
}

void IntervalAction::restart() {
    Action::restart();
    elapsed_ = 0.0;
}

namespace {

constexpr double kForever = std::numeric_limits<double>::infinity();

// One step of an interval of `duration` that has run `elapsed` so far: adds
// dt, hands the eased progress to apply (exactly 1.0 at the end) and returns
// the time left over once the interval is complete, else -1. Every interval
// action steps through here, alone or as a part of a flat record.
template <class Apply>
double advanceInterval(double& elapsed, double duration, Ease ease, double dt, Apply&& apply) {
    elapsed += dt;
    if (!(elapsed >= duration - kTimeTolerance)) {
        apply(ease(elapsed / duration));
        return -1.0;
    }
    apply(1.0);
    return std::max(0.0, elapsed - duration);
}

float lerp(float a, float b, double t) {
    return t == 1.0 ? b : static_cast<float>(a + (static_cast<double>(b) - a) * t);
}

// --- effects: what an interval action does to its node at progress t ----------
//
// Each is a small value: the action's parameters, a State taken from the node
// when the action begins, and apply. An action alone holds one (Interval<E>);
// a flat record holds its parts' effects side by side and one State for the
// running part.
namespace effect {

struct NoState {};

struct ScaleTo {
    float x, y;
    struct State {
        float x = 1.0f, y = 1.0f;
    };
    static constexpr bool kPure = true;
    State begin(const Node& n) const { return {n.scaleX(), n.scaleY()}; }
    void apply(Node& n, State& s, double t) const { n.setScale(lerp(s.x, x, t), lerp(s.y, y, t)); }
};

struct Rotation {
    float start = 0.0f;
};

struct RotateTo {
    float deg;
    using State = Rotation;
    static constexpr bool kPure = true;
    State begin(const Node& n) const { return {n.rotation()}; }
    void apply(Node& n, State& s, double t) const { n.setRotation(lerp(s.start, deg, t)); }
};

struct RotateBy {
    float deg;
    using State = Rotation;
    static constexpr bool kPure = true;
    State begin(const Node& n) const { return {n.rotation()}; }
    void apply(Node& n, State& s, double t) const { n.setRotation(lerp(s.start, s.start + deg, t)); }
};

// Moves stack: each step adds the change of the move's own path since its
// previous step, so other moves of the node go on adding theirs.
struct Path {
    Vec2 start, original, previous;
};

Path beginPath(const Node& n) {
    const Vec2 p = n.position();
    return {p, p, p};
}

// offset: where the path is relative to its start at this progress.
void place(Node& n, Path& s, Vec2 offset, bool end, Vec2 exactEnd) {
    s.start += n.position() - s.previous;
    Vec2 next = s.start + offset;
    if (end && s.start == s.original) {
        // Moved by this action alone: land exactly on the goal.
        next = exactEnd;
    }
    n.setPosition(next);
    s.previous = next;
}

struct MoveTo {
    Vec2 goal;
    using State = Path;
    static constexpr bool kPure = true;
    State begin(const Node& n) const { return beginPath(n); }
    // The path runs from where the node was when the move began.
    void apply(Node& n, State& s, double t) const {
        place(n, s, (goal - s.original) * static_cast<float>(t), t == 1.0, goal);
    }
};

struct MoveBy {
    Vec2 delta;
    using State = Path;
    static constexpr bool kPure = true;
    State begin(const Node& n) const { return beginPath(n); }
    void apply(Node& n, State& s, double t) const {
        place(n, s, delta * static_cast<float>(t), t == 1.0, s.original + delta);
    }
};

struct JumpBy {
    Vec2 delta;
    float height;
    int jumps;
    using State = Path;
    static constexpr bool kPure = true;
    State begin(const Node& n) const { return beginPath(n); }
    void apply(Node& n, State& s, double t) const {
        // fmod is exact in IEEE arithmetic: the same bits on every platform.
        const double frac = std::fmod(t * jumps, 1.0);
        const double y = height * 4.0 * frac * (1.0 - frac) + delta.y * t;
        const double x = delta.x * t;
        place(n, s, Vec2{static_cast<float>(x), static_cast<float>(y)}, t == 1.0, s.original + delta);
    }
};

struct Wait {
    using State = NoState;
    static constexpr bool kPure = true;
    State begin(const Node&) const { return {}; }
    void apply(Node&, State&, double) const {}
};

// Not pure: showing a picture may load it.
struct Animate {
    std::vector<std::string> pictures;
    struct State {
        int shown = -1;
    };
    static constexpr bool kPure = false;
    State begin(const Node&) const { return {}; }
    void apply(Node& n, State& s, double t) const {
        if (pictures.empty()) {
            return;
        }
        const int count = static_cast<int>(pictures.size());
        // Tolerance: frame i shows once the time of i frames has run.
        int idx = static_cast<int>(std::floor(t * count + 1e-6));
        idx = std::clamp(idx, 0, count - 1);
        if (idx != s.shown) {
            s.shown = idx;
            if (auto* sprite = dynamic_cast<Sprite*>(&n)) {
                sprite->setDisplayPicture(pictures[static_cast<std::size_t>(idx)]);
            }
        }
    }
};

} // namespace effect

// An interval action alone: its effect, stepped without a virtual call to
// update.
template <class E> class Interval final : public IntervalAction {
  public:
    Interval(double d, E e) : IntervalAction(d), effect_(std::move(e)) { pure_ = E::kPure; }
    void begin(Node& n) override { state_ = effect_.begin(n); }
    void update(Node& n, double t) override { effect_.apply(n, state_, t); }
    // Never stepped: its whole state is its duration, ease and effect.
    bool untouched() const { return !started_; }
    const E& effect() const { return effect_; }

  protected:
    double advance(Node& n, double dt) override {
        return advanceInterval(elapsed_, duration_, ease_, dt,
                               [&](double t) { effect_.apply(n, state_, t); });
    }

  private:
    E effect_;
    typename E::State state_{};
};

template <class E, class... Args> IntervalPtr interval(double d, Args&&... args) {
    return std::make_unique<Interval<E>>(d, E{std::forward<Args>(args)...});
}

// An ease of an action that has one already (or has run): the outer curve
// is this action's, the inner one is applied on the way to the inner action.
class Eased final : public IntervalAction {
  public:
    Eased(IntervalPtr inner, Ease innerEase, Ease outer)
        : IntervalAction(inner->duration()), inner_(std::move(inner)), innerEase_(innerEase) {
        ease_ = outer;
        pure_ = isPure(*inner_);
    }
    void begin(Node& n) override {
        inner_->restart();
        inner_->begin(n);
    }
    void update(Node& n, double t) override { inner_->update(n, t == 1.0 ? 1.0 : innerEase_(t)); }

  private:
    IntervalPtr inner_;
    Ease innerEase_;
};

// --- instants ------------------------------------------------------------------------

class Instant : public Action {
  public:
    double duration() const override { return 0.0; }
    void begin(Node&) override {}

  protected:
    double advance(Node& n, double dt) override {
        fire(n);
        return dt;
    }
    virtual void fire(Node& n) = 0;
};

class Show final : public Instant {
  public:
    Show() { pure_ = true; }

  private:
    void fire(Node& n) override { n.setVisible(true); }
};

class Hide final : public Instant {
  public:
    Hide() { pure_ = true; }

  private:
    void fire(Node& n) override { n.setVisible(false); }
};

class Call final : public Instant {
  public:
    explicit Call(std::function<void()> fn) : fn_(std::move(fn)) {}

  private:
    void fire(Node&) override {
        if (fn_) {
            fn_();
        }
    }
    std::function<void()> fn_;
};

// --- composition ------------------------------------------------------------------------

class Sequence final : public Action {
  public:
    explicit Sequence(std::vector<ActionPtr> parts) {
        parts_.reserve(parts.size());
        for (auto& p : parts) {
            if (p) {
                parts_.push_back(std::move(p));
            }
        }
        pure_ = allPure(parts_.data(), parts_.data() + parts_.size());
    }
    double duration() const override {
        double d = 0;
        for (const auto& p : parts_) {
            d += p->duration();
        }
        return d;
    }
    void begin(Node&) override { index_ = 0; }
    void restart() override {
        Action::restart();
        for (auto& p : parts_) {
            p->restart();
        }
        index_ = 0;
    }
    // A sequence that has not run yet can hand its parts to a repeat.
    bool untouched() const { return !started_; }
    std::size_t partCount() const { return parts_.size(); }
    ActionPtr takePart(std::size_t i) { return std::move(parts_[i]); }

  protected:
    double advance(Node& n, double dt) override {
        // The time a part leaves over goes straight into the next one, so no
        // frame is lost or doubled between parts.
        while (index_ < parts_.size()) {
            const double left = parts_[index_]->step(n, dt);
            if (left < 0.0) {
                return -1.0;
            }
            ++index_;
            dt = left;
        }
        return dt;
    }

  private:
    // In the action pool, beside the parts themselves.
    std::vector<ActionPtr, detail::PoolAllocator<ActionPtr>> parts_;
    std::size_t index_ = 0;
};

class Spawn final : public Action {
  public:
    explicit Spawn(std::vector<ActionPtr> parts) : parts_(std::move(parts)) {
        std::erase(parts_, nullptr);
        pure_ = allPure(parts_.data(), parts_.data() + parts_.size());
    }
    double duration() const override {
        double d = 0;
        for (const auto& p : parts_) {
            d = std::max(d, p->duration());
        }
        return d;
    }
    void begin(Node&) override {}
    void restart() override {
        Action::restart();
        for (auto& p : parts_) {
            p->restart();
        }
    }

  protected:
    double advance(Node& n, double dt) override {
        double left = std::numeric_limits<double>::infinity();
        bool running = false;
        for (auto& p : parts_) {
            if (p->isDone()) {
                continue;
            }
            const double l = p->step(n, dt);
            if (l < 0.0) {
                running = true;
            } else {
                left = std::min(left, l);
            }
        }
        if (running) {
            return -1.0;
        }
        return std::isinf(left) ? dt : left;
    }

  private:
    std::vector<ActionPtr> parts_;
};

// How many rounds a repeat runs: for ever (nothing to count), or a number
// of them (negative: for ever, for the general repeat).
struct Forever {
    bool none() const { return false; }
    bool lastRound() { return false; }
    double total(double) const { return kForever; }
    void reset() {}
};

struct Times {
    int times;
    int done = 0;
    bool none() const { return times == 0; }
    bool lastRound() { return ++done >= times && times > 0; }
    double total(double round) const { return times < 0 ? kForever : round * times; }
    void reset() { done = 0; }
};

// A repeat of rounds: Derived's stepRound steps the running round (negative
// while it runs, else the time it leaves over), restartRound makes the next
// round fresh and roundDuration is a round's duration.
template <class Derived, class Count> class Rounds : public Action {
  public:
    explicit Rounds(Count count) : rounds_(count) {}
    double duration() const override { return rounds_.total(self().roundDuration()); }
    void begin(Node&) override { rounds_.reset(); }
    void restart() override {
        Action::restart();
        self().restartRound();
        rounds_.reset();
    }

  protected:
    double advance(Node& n, double dt) final {
        if (rounds_.none()) {
            return dt;
        }
        for (;;) {
            dt = self().stepRound(n, dt);
            if (dt < 0.0) {
                return -1.0;
            }
            if (rounds_.lastRound()) {
                return dt;
            }
            // The next round starts in the same frame with the time left
            // over, so a loop's first frame shows at its exact moment.
            self().restartRound();
            if (self().roundDuration() <= kTimeTolerance) {
                // A round without duration runs once per frame.
                return -1.0;
            }
        }
    }

    Derived& self() { return static_cast<Derived&>(*this); }
    const Derived& self() const { return static_cast<const Derived&>(*this); }

    [[no_unique_address]] Count rounds_;
};

class Repeat final : public Rounds<Repeat, Times> {
  public:
    Repeat(ActionPtr inner, int times) : Rounds(Times{times}), inner_(std::move(inner)) {
        pure_ = allPure(&inner_, &inner_ + 1);
    }

  private:
    friend class Rounds<Repeat, Times>;
    double stepRound(Node& n, double dt) { return inner_->step(n, dt); }
    void restartRound() { inner_->restart(); }
    double roundDuration() const { return inner_->duration(); }

    ActionPtr inner_;
};

// Repeat forever of a short sequence of any parts (a cloud's loop of a move,
// a hide and a show), as one record: the parts inline and the index of the
// running part, instead of a repeat holding a sequence holding a list of
// parts. It does exactly what that repeat of that sequence does.
class RepeatSequence final : public Rounds<RepeatSequence, Forever> {
  public:
    static constexpr std::size_t kMaxParts = 4;

    explicit RepeatSequence(Sequence& sequence) : Rounds({}), count_(sequence.partCount()) {
        for (std::size_t i = 0; i < count_; ++i) {
            parts_[i] = sequence.takePart(i);
            roundDuration_ += parts_[i]->duration();
        }
        pure_ = allPure(parts_, parts_ + count_);
    }

  private:
    friend class Rounds<RepeatSequence, Forever>;
    double stepRound(Node& n, double dt) {
        // The time a part leaves over goes straight into the next one.
        while (index_ < count_) {
            const double left = parts_[index_]->step(n, dt);
            if (left < 0.0) {
                return -1.0;
            }
            ++index_;
            dt = left;
        }
        return dt;
    }
    void restartRound() {
        for (std::size_t i = 0; i < count_; ++i) {
            parts_[i]->restart();
        }
        index_ = 0;
    }
    double roundDuration() const { return roundDuration_; }

    ActionPtr parts_[kMaxParts];
    std::size_t count_;
    std::size_t index_ = 0;
    double roundDuration_ = 0.0;
};

// --- flat records: sequences and repeats of interval parts -------------------------------

// The interval actions a flat record holds as parts.
enum class Kind : std::uint8_t { ScaleTo, RotateTo, RotateBy, MoveTo, MoveBy, JumpBy, Wait };

// Records of parts of every kind: the part's kind picks its effect.
struct AnyKind {
    union Def {
        Def() : wait{} {}
        effect::ScaleTo scaleTo;
        effect::RotateTo rotateTo;
        effect::RotateBy rotateBy;
        effect::MoveTo moveTo;
        effect::MoveBy moveBy;
        effect::JumpBy jumpBy;
        effect::Wait wait;
    };
    union State {
        State() : none{} {}
        effect::ScaleTo::State scale;
        effect::Rotation rotation;
        effect::Path path;
        effect::NoState none;
    };
    template <class Fn> static decltype(auto) visit(Kind k, Def& d, State& s, Fn&& fn) {
        switch (k) {
        case Kind::ScaleTo:
            return fn(d.scaleTo, s.scale);
        case Kind::RotateTo:
            return fn(d.rotateTo, s.rotation);
        case Kind::RotateBy:
            return fn(d.rotateBy, s.rotation);
        case Kind::MoveTo:
            return fn(d.moveTo, s.path);
        case Kind::MoveBy:
            return fn(d.moveBy, s.path);
        case Kind::JumpBy:
            return fn(d.jumpBy, s.path);
        case Kind::Wait:
            break;
        }
        return fn(d.wait, s.none);
    }

    struct Part {
        double duration;
        Def def;
        Kind kind;
    };
    struct Rates {
        float rate[4] = {};
        float of(std::size_t i) const { return rate[i]; }
        void set(std::size_t i, Ease e) { rate[i] = e.rate; }
    };
    struct Count {
        Count(std::size_t n) : n_(static_cast<std::uint8_t>(n)) {}
        operator std::size_t() const { return n_; }
        std::uint8_t n_;
    };
    template <class Fn> static decltype(auto) visit(Part& p, State& s, Fn&& fn) {
        return visit(p.kind, p.def, s, std::forward<Fn>(fn));
    }
};

// What an interval action alone holds, without its running state: the
// makings of a part of any record.
struct PartPlan {
    double duration;
    AnyKind::Def def;
    Kind kind;
    Ease ease;
};

// The part an action stands for: an interval action of a part's kind that
// has not run (its whole state is then its duration, ease and effect).
bool planOf(const Action& a, PartPlan& out) {
    constexpr Kind kinds[] = {Kind::ScaleTo, Kind::RotateTo, Kind::RotateBy, Kind::MoveTo,
                              Kind::MoveBy,  Kind::JumpBy,   Kind::Wait};
    AnyKind::State unused;
    for (Kind k : kinds) {
        const bool taken = AnyKind::visit(k, out.def, unused, [&](auto& def, auto&) {
            using E = std::remove_cvref_t<decltype(def)>;
            const auto* i = dynamic_cast<const Interval<E>*>(&a);
            if (!i || !i->untouched()) {
                return false;
            }
            def = i->effect();
            return true;
        });
        if (taken) {
            out.duration = a.duration();
            out.kind = k;
            out.ease = static_cast<const IntervalAction&>(a).ease();
            return true;
        }
    }
    return false;
}

bool hasRate(Curve c) {
    return c == Curve::In || c == Curve::Out || c == Curve::InOut;
}

// Records whose parts are all scales (the pulses): one effect and one small
// state, no choice of kind, and one rate for the parts' curves (those that
// have a rate share it), so that a pulse of two parts is one cache line.
struct Scales {
    using State = effect::ScaleTo::State;
    struct Part {
        double duration;
        effect::ScaleTo def;
    };
    struct Rates {
        float rate = 1.0f;
        float of(std::size_t) const { return rate; }
        void set(std::size_t, Ease e) {
            if (hasRate(e.curve)) {
                rate = e.rate;
            }
        }
    };
    // Always two parts: nothing to count.
    struct Count {
        Count(std::size_t) {}
        operator std::size_t() const { return 2; }
    };
    template <class Fn> static decltype(auto) visit(Part& p, State& s, Fn&& fn) { return fn(p.def, s); }
    static Part store(const PartPlan& plan) { return {plan.duration, plan.def.scaleTo}; }
    static bool fit(const PartPlan* plans, std::size_t count) {
        if (count != 2) {
            return false;
        }
        const PartPlan* rated = nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            if (plans[i].kind != Kind::ScaleTo) {
                return false;
            }
            if (hasRate(plans[i].ease.curve)) {
                if (rated && rated->ease.rate != plans[i].ease.rate) {
                    return false;
                }
                rated = &plans[i];
            }
        }
        return true;
    }
};

// A sequence of up to N interval parts, run once, a number of times or for
// ever, as one record: each part's duration, ease and effect inline, and the
// state of the running part only. Stepping a part is a choice of kind and the
// effect's arithmetic, no call out of the record; it does exactly what the
// repeat of the sequence of those actions does, step for step.
template <class Kinds, std::size_t N, class Count>
class Flat final : public Rounds<Flat<Kinds, N, Count>, Count> {
    using Base = Rounds<Flat<Kinds, N, Count>, Count>;

  public:
    static constexpr std::size_t kMaxParts = N;

    Flat(const PartPlan* plans, std::size_t count, Count rounds) : Base(rounds), count_(count) {
        this->pure_ = true;
        for (std::size_t i = 0; i < count; ++i) {
            parts_[i] = store(plans[i]);
            curves_[i] = plans[i].ease.curve;
            rates_.set(i, plans[i].ease);
        }
    }
    // The parts of a record that runs once, repeated as rounds says.
    Flat(const Flat<Kinds, N, Times>& once, Count rounds)
        : Base(rounds), count_(once.count_), rates_(once.rates_), parts_{} {
        this->pure_ = true;
        std::copy(once.curves_, once.curves_ + N, curves_);
        std::copy(once.parts_, once.parts_ + N, parts_);
    }
    // A record that has not run yet, with the number of its rounds.
    bool untouched() const { return !this->started_; }
    const Count& rounds() const { return this->rounds_; }

  private:
    friend Base;
    template <class, std::size_t, class> friend class Flat;
    using Part = typename Kinds::Part;
    // The running part has not taken its start values yet.
    static constexpr double kNotBegun = -std::numeric_limits<double>::infinity();

    static Part store(const PartPlan& plan) {
        if constexpr (std::is_same_v<Kinds, AnyKind>) {
            return {plan.duration, plan.def, plan.kind};
        } else {
            return Kinds::store(plan);
        }
    }
    double stepRound(Node& n, double dt) {
        while (index_ < count_) {
            Part& p = parts_[index_];
            const Ease ease{curves_[index_], rates_.of(index_)};
            const double left = Kinds::visit(p, state_, [&](auto& e, auto& s) {
                if (elapsed_ == kNotBegun) {
                    // A "to" action takes its start value when its turn comes.
                    s = e.begin(n);
                    elapsed_ = 0.0;
                }
                return advanceInterval(elapsed_, p.duration, ease, dt, [&](double t) { e.apply(n, s, t); });
            });
            if (left < 0.0) {
                return -1.0;
            }
            // The time a part leaves over goes straight into the next one.
            dt = left;
            ++index_;
            elapsed_ = kNotBegun;
        }
        return dt;
    }
    void restartRound() {
        index_ = 0;
        elapsed_ = kNotBegun;
    }
    // Summed as a sequence sums its duration.
    double roundDuration() const {
        double d = 0.0;
        for (std::size_t i = 0; i < count_; ++i) {
            d += parts_[i].duration;
        }
        return d;
    }

    // The small fields first: they fill the action's padding.
    std::uint8_t index_ = 0;
    [[no_unique_address]] typename Kinds::Count count_;
    Curve curves_[N] = {};
    typename Kinds::Rates rates_;
    double elapsed_ = kNotBegun;
    typename Kinds::State state_;
    Part parts_[N];
};

// A pulse of two scales, the record of every bubble: one cache line.
static_assert(sizeof(Flat<Scales, 2, Forever>) <= 64);

// A flat record of these parts repeated as count says, or null when they do
// not all fit one.
template <class Count> ActionPtr flatFrom(const std::vector<const Action*>& actions, Count count) {
    constexpr std::size_t kMost = Flat<AnyKind, 4, Count>::kMaxParts;
    if (actions.empty() || actions.size() > kMost) {
        return nullptr;
    }
    PartPlan plans[kMost];
    for (std::size_t i = 0; i < actions.size(); ++i) {
        if (!planOf(*actions[i], plans[i])) {
            return nullptr;
        }
    }
    if (actions.size() <= Flat<Scales, 2, Count>::kMaxParts && Scales::fit(plans, actions.size())) {
        return std::make_unique<Flat<Scales, 2, Count>>(plans, actions.size(), count);
    }
    return std::make_unique<Flat<AnyKind, 4, Count>>(plans, actions.size(), count);
}

template <class Kinds, std::size_t N, class Count>
ActionPtr again(const Flat<Kinds, N, Times>* once, Count count) {
    if (!once || !once->untouched() || once->rounds().times != 1) {
        return nullptr;
    }
    return std::make_unique<Flat<Kinds, N, Count>>(*once, count);
}

// inner repeated as count says, as one flat record: a flat sequence that has
// not run gives its parts, an interval action of a part's kind itself; null
// when inner is neither.
template <class Count> ActionPtr repeatFlat(const Action& inner, Count count) {
    if (auto r = again(dynamic_cast<const Flat<Scales, 2, Times>*>(&inner), count)) {
        return r;
    }
    if (auto r = again(dynamic_cast<const Flat<AnyKind, 4, Times>*>(&inner), count)) {
        return r;
    }
    return flatFrom({&inner}, count);
}

} // namespace

bool Action::allPure(const ActionPtr* begin, const ActionPtr* end) {
    return std::all_of(begin, end, [](const ActionPtr& p) { return p && p->pure_; });
}

double IntervalAction::advance(Node& target, double dt) {
    return advanceInterval(elapsed_, duration_, ease_, dt, [&](double t) { update(target, t); });
}

namespace act {

IntervalPtr ease(IntervalPtr inner, Ease e) {
    if (!inner || e.linear()) {
        return inner;
    }
    if (inner->ease_.linear() && !inner->started_) {
        inner->ease_ = e;
        return inner;
    }
    const Ease innerEase = inner->ease_;
    return std::make_unique<Eased>(std::move(inner), innerEase, e);
}

IntervalPtr moveTo(double d, Vec2 goal) {
    return interval<effect::MoveTo>(d, goal);
}
IntervalPtr moveBy(double d, Vec2 delta) {
    return interval<effect::MoveBy>(d, delta);
}
IntervalPtr jumpBy(double d, Vec2 delta, float height, int jumps) {
    return interval<effect::JumpBy>(d, delta, height, std::max(1, jumps));
}
IntervalPtr scaleTo(double d, float s) {
    return interval<effect::ScaleTo>(d, s, s);
}
IntervalPtr scaleTo(double d, float sx, float sy) {
    return interval<effect::ScaleTo>(d, sx, sy);
}
IntervalPtr rotateTo(double d, float deg) {
    return interval<effect::RotateTo>(d, deg);
}
IntervalPtr rotateBy(double d, float deg) {
    return interval<effect::RotateBy>(d, deg);
}
IntervalPtr wait(double d) {
    return interval<effect::Wait>(d);
}
ActionPtr show() {
    return std::make_unique<Show>();
}
ActionPtr hide() {
    return std::make_unique<Hide>();
}
ActionPtr call(std::function<void()> fn) {
    return std::make_unique<Call>(std::move(fn));
}
ActionPtr sequence(std::vector<ActionPtr> parts) {
    std::erase(parts, nullptr);
    std::vector<const Action*> actions;
    for (const auto& p : parts) {
        actions.push_back(p.get());
    }
    if (auto flat = flatFrom(actions, Times{1})) {
        return flat;
    }
    return std::make_unique<Sequence>(std::move(parts));
}
ActionPtr spawn(std::vector<ActionPtr> parts) {
    return std::make_unique<Spawn>(std::move(parts));
}
ActionPtr repeat(ActionPtr inner, int times) {
    times = std::max(0, times);
    if (inner && times > 0) {
        if (auto flat = repeatFlat(*inner, Times{times})) {
            return flat;
        }
    }
    return std::make_unique<Repeat>(std::move(inner), times);
}
ActionPtr repeatForever(ActionPtr inner) {
    if (inner) {
        if (auto flat = repeatFlat(*inner, Forever{})) {
            return flat;
        }
    }
    if (auto* sequence = dynamic_cast<Sequence*>(inner.get())) {
        if (sequence->untouched() && sequence->partCount() <= RepeatSequence::kMaxParts) {
            return std::make_unique<RepeatSequence>(*sequence);
        }
    }
    return std::make_unique<Repeat>(std::move(inner), -1);
}
IntervalPtr animate(std::vector<std::string> pictures, double delay) {
    const double d = delay * static_cast<double>(pictures.size());
    return interval<effect::Animate>(d, std::move(pictures));
}
ActionPtr animateForever(std::vector<std::string> pictures, double delay) {
    return repeatForever(animate(std::move(pictures), delay));
}

IntervalPtr easeIn(IntervalPtr inner, float rate) {
    return ease(std::move(inner), {Curve::In, rate});
}
IntervalPtr easeOut(IntervalPtr inner, float rate) {
    return ease(std::move(inner), {Curve::Out, rate});
}
IntervalPtr easeInOut(IntervalPtr inner, float rate) {
    return ease(std::move(inner), {Curve::InOut, rate});
}
IntervalPtr easeBackOut(IntervalPtr inner) {
    return ease(std::move(inner), {Curve::BackOut});
}
IntervalPtr easeBackInOut(IntervalPtr inner) {
    return ease(std::move(inner), {Curve::BackInOut});
}

} // namespace act
} // namespace eng
