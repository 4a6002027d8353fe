// Ease curves: how an interval action's progress t in [0, 1] maps to the
// progress of its effect. An ease is a value, a curve and its rate, stepped
// inline by the action it belongs to.
#pragma once

#include <cstdint>

namespace eng {

enum class Curve : std::uint8_t {
    Linear,
    In,        // t^rate
    Out,       // the mirror of In
    InOut,     // In on the first half, Out on the second
    BackOut,   // overshoots the end, then settles
    BackInOut, // dips below the start, overshoots the end
};

namespace act {

// Back overshoot; the in-out curve scales it by 1.525.
inline constexpr double kBackOvershoot = 1.70158;

// Whole rates up to this one are powers by multiplication.
inline constexpr float kMostWholeRate = 16.0f;

// t^rate for a rate other than 2 (Ease.cpp): a whole rate up to
// kMostWholeRate by squaring, a few correctly rounded products with the
// same bits on every processor and C library; any other rate through the
// maths library's pow, which a platform may answer in other last bits (one
// that does swaps it there).
double otherRatePower(double t, float rate);

// t^rate. A rate of 2, the common one, squares inline, as a tween library
// does.
inline double ratePower(double t, float rate) {
    if (rate == 2.0f) {
        return t * t;
    }
    return otherRatePower(t, rate);
}

inline double easeInCurve(double t, float rate) {
    return ratePower(t, rate);
}

inline double easeOutCurve(double t, float rate) {
    return 1.0 - ratePower(1.0 - t, rate);
}

inline double easeInOutCurve(double t, float rate) {
    t *= 2.0;
    if (t < 1.0) {
        return 0.5 * ratePower(t, rate);
    }
    return 1.0 - 0.5 * ratePower(2.0 - t, rate);
}

inline double easeBackOutCurve(double t) {
    t -= 1.0;
    return t * t * ((kBackOvershoot + 1.0) * t + kBackOvershoot) + 1.0;
}

inline double easeBackInOutCurve(double t) {
    const double o = kBackOvershoot * 1.525;
    t *= 2.0;
    if (t < 1.0) {
        return (t * t * ((o + 1.0) * t - o)) / 2.0;
    }
    t -= 2.0;
    return (t * t * ((o + 1.0) * t + o)) / 2.0 + 1.0;
}

} // namespace act

struct Ease {
    Curve curve = Curve::Linear;
    // The exponent of In, Out and InOut; the back curves have none.
    float rate = 1.0f;

    // t below 1; an action's end is exactly 1 without a curve.
    double operator()(double t) const {
        if (curve == Curve::Linear) {
            // The common case, before the choice of curve.
            return t;
        }
        return curved(t);
    }
    bool linear() const { return curve == Curve::Linear; }
    bool operator==(const Ease&) const = default;

  private:
    double curved(double t) const {
        switch (curve) {
        case Curve::Linear:
            break;
        case Curve::In:
            return act::easeInCurve(t, rate);
        case Curve::Out:
            return act::easeOutCurve(t, rate);
        case Curve::InOut:
            return act::easeInOutCurve(t, rate);
        case Curve::BackOut:
            return act::easeBackOutCurve(t);
        case Curve::BackInOut:
            return act::easeBackInOutCurve(t);
        }
        return t;
    }
};

} // namespace eng
