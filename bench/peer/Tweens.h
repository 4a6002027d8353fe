// The peer the action benchmarks measure the engine against: SFML sprites
// driven by tweens written the way a small tween library commonly is. Every
// tween is a heap object with a virtual update, an ease is a std::function,
// a sequence and a repeat hold their parts as further tween objects, and a
// manager keeps the running tweens in a vector of owning pointers.
//
// The timing is the engine's (double time, the microsecond tolerance, the
// time a part leaves over going into the next, stacking moves, exact ends),
// so that the benchmark can check the peer's sprites against the engine's.
// The curves are the peer's own, written as tween libraries write them
// (Penner's equations, in double precision): they may differ from the
// engine's in the last bits, so eased sprites are compared within a
// tolerance, linear ones bit for bit.
#pragma once

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Transformable.hpp>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace peer {

constexpr double kTolerance = 1e-6;

using EaseFn = std::function<double(double)>;

inline EaseFn linear() {
    return [](double t) { return t; };
}

// Penner's equations, of the progress t in [0, 1] (start 0, change 1).
namespace ease {

inline constexpr double kBack = 1.70158;

inline double quadIn(double t) {
    return t * t;
}
inline double quadOut(double t) {
    return -t * (t - 2.0);
}
inline double quadInOut(double t) {
    t *= 2.0;
    if (t < 1.0) {
        return 0.5 * t * t;
    }
    t -= 1.0;
    return -0.5 * (t * (t - 2.0) - 1.0);
}
inline double backOut(double t) {
    t -= 1.0;
    return t * t * ((kBack + 1.0) * t + kBack) + 1.0;
}
inline double backInOut(double t) {
    const double s = kBack * 1.525;
    t *= 2.0;
    if (t < 1.0) {
        return 0.5 * (t * t * ((s + 1.0) * t - s));
    }
    t -= 2.0;
    return 0.5 * (t * t * ((s + 1.0) * t + s) + 2.0);
}
// Other powers, as libraries write them: through pow.
inline EaseFn powerIn(double p) {
    return [p](double t) { return std::pow(t, p); };
}
inline EaseFn powerOut(double p) {
    return [p](double t) { return 1.0 - std::pow(1.0 - t, p); };
}
inline EaseFn powerInOut(double p) {
    return [p](double t) {
        return t < 0.5 ? 0.5 * std::pow(2.0 * t, p) : 1.0 - 0.5 * std::pow(2.0 - 2.0 * t, p);
    };
}

} // namespace ease

inline float lerp(float a, float b, double t) {
    return t == 1.0 ? b : static_cast<float>(a + (static_cast<double>(b) - a) * t);
}

class Tween {
  public:
    virtual ~Tween() = default;
    // Advances by dt; the time left over once finished (>= 0), else < 0.
    virtual double update(double dt) = 0;
    // Ready to run again from its start (repeats use it).
    virtual void reset() = 0;
    virtual double duration() const = 0;
};

using TweenPtr = std::unique_ptr<Tween>;

// A tween of one property over a fixed time.
class PropertyTween : public Tween {
  public:
    PropertyTween(sf::Transformable& target, double seconds, EaseFn ease)
        : target_(target), duration_(seconds), ease_(std::move(ease)) {}
    void reset() override {
        started_ = false;
        elapsed_ = 0.0;
    }
    double duration() const override { return duration_; }

  protected:
    // True on the first step: the tween takes its start values.
    bool begins() {
        const bool first = !started_;
        started_ = true;
        return first;
    }
    // The eased progress of this step, exactly 1 at the end; left is the
    // time left over then, else negative.
    double progress(double dt, double& left) {
        elapsed_ += dt;
        if (elapsed_ >= duration_ - kTolerance) {
            left = std::max(0.0, elapsed_ - duration_);
            return 1.0;
        }
        left = -1.0;
        return ease_(elapsed_ / duration_);
    }

    sf::Transformable& target_;

  private:
    double duration_;
    double elapsed_ = 0.0;
    bool started_ = false;
    EaseFn ease_;
};

class ScaleTo final : public PropertyTween {
  public:
    ScaleTo(sf::Transformable& target, double seconds, float to, EaseFn ease = linear())
        : PropertyTween(target, seconds, std::move(ease)), to_(to) {}
    double update(double dt) override {
        if (begins()) {
            from_ = target_.getScale();
        }
        double left = 0.0;
        const double t = progress(dt, left);
        target_.setScale(lerp(from_.x, to_, t), lerp(from_.y, to_, t));
        return left;
    }

  private:
    float to_;
    sf::Vector2f from_;
};

class RotateTo final : public PropertyTween {
  public:
    RotateTo(sf::Transformable& target, double seconds, float to, EaseFn ease = linear())
        : PropertyTween(target, seconds, std::move(ease)), to_(to) {}
    double update(double dt) override {
        if (begins()) {
            from_ = target_.getRotation();
        }
        double left = 0.0;
        const double t = progress(dt, left);
        target_.setRotation(lerp(from_, to_, t));
        return left;
    }

  private:
    float to_;
    float from_ = 0.0f;
};

// A move to a point or by an offset, as tween libraries commonly write it:
// from the start point along the path, ending exactly on the goal. With
// `stacks` it does the engine's arithmetic for moves that add up (each step
// adds the change of its own path since the previous step), which the
// benchmarks use only where a sprite runs two moves at once; for a move
// alone both give the same bits.
class Move final : public PropertyTween {
  public:
    enum Kind { To, By };
    Move(sf::Transformable& target, double seconds, Kind kind, sf::Vector2f v, EaseFn ease = linear(),
         bool stacks = false)
        : PropertyTween(target, seconds, std::move(ease)), kind_(kind), stacks_(stacks), v_(v) {}
    double update(double dt) override {
        if (begins()) {
            start_ = target_.getPosition();
            original_ = start_;
            previous_ = start_;
            delta_ = kind_ == To ? v_ - start_ : v_;
        }
        double left = 0.0;
        const double t = progress(dt, left);
        if (stacks_) {
            start_ += target_.getPosition() - previous_;
        }
        sf::Vector2f next = start_ + delta_ * static_cast<float>(t);
        if (t == 1.0 && start_ == original_) {
            next = kind_ == To ? v_ : original_ + v_;
        }
        target_.setPosition(next);
        previous_ = next;
        return left;
    }

  private:
    Kind kind_;
    bool stacks_;
    sf::Vector2f v_, start_, original_, previous_, delta_;
};

class Wait final : public Tween {
  public:
    explicit Wait(double seconds) : duration_(seconds) {}
    double update(double dt) override {
        elapsed_ += dt;
        return elapsed_ >= duration_ - kTolerance ? std::max(0.0, elapsed_ - duration_) : -1.0;
    }
    void reset() override { elapsed_ = 0.0; }
    double duration() const override { return duration_; }

  private:
    double duration_;
    double elapsed_ = 0.0;
};

class Sequence final : public Tween {
  public:
    explicit Sequence(std::vector<TweenPtr> parts) : parts_(std::move(parts)) {}
    double update(double dt) override {
        while (index_ < parts_.size()) {
            const double left = parts_[index_]->update(dt);
            if (left < 0.0) {
                return -1.0;
            }
            ++index_;
            dt = left;
        }
        return dt;
    }
    void reset() override {
        index_ = 0;
        for (auto& p : parts_) {
            p->reset();
        }
    }
    double duration() const override {
        double d = 0.0;
        for (const auto& p : parts_) {
            d += p->duration();
        }
        return d;
    }

  private:
    std::vector<TweenPtr> parts_;
    std::size_t index_ = 0;
};

class Repeat final : public Tween {
  public:
    static constexpr int kForever = -1;
    Repeat(TweenPtr inner, int times) : inner_(std::move(inner)), times_(times) {}
    double update(double dt) override {
        for (;;) {
            const double left = inner_->update(dt);
            if (left < 0.0) {
                return -1.0;
            }
            ++count_;
            if (times_ != kForever && count_ >= times_) {
                return left;
            }
            inner_->reset();
            dt = left;
            if (inner_->duration() <= kTolerance) {
                return -1.0;
            }
        }
    }
    void reset() override {
        count_ = 0;
        inner_->reset();
    }
    double duration() const override {
        return times_ == kForever ? std::numeric_limits<double>::infinity() : inner_->duration() * times_;
    }

  private:
    TweenPtr inner_;
    int times_;
    int count_ = 0;
};

template <class... T> TweenPtr sequence(std::unique_ptr<T>... parts) {
    std::vector<TweenPtr> v;
    (v.push_back(std::move(parts)), ...);
    return std::make_unique<Sequence>(std::move(v));
}

// Runs tweens in the order they were added and drops those that finish.
class Manager {
  public:
    void add(TweenPtr tween) { tweens_.push_back(std::move(tween)); }
    // Not inlined into the benchmark's loop, so that profiles show it apart.
    [[gnu::noinline]] void update(double dt) {
        bool finished = false;
        for (auto& t : tweens_) {
            if (t->update(dt) >= 0.0) {
                t.reset();
                finished = true;
            }
        }
        if (finished) {
            std::erase(tweens_, nullptr);
        }
    }
    std::size_t size() const { return tweens_.size(); }
    // Destroys the tweens in the given order of their places.
    void dropInOrder(const std::vector<std::size_t>& order) {
        for (std::size_t k : order) {
            tweens_[k].reset();
        }
        tweens_.clear();
    }

  private:
    std::vector<TweenPtr> tweens_;
};

} // namespace peer
