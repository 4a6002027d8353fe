/*
 * Raises an ease's t to its rate, by repeated squaring for whole rates from 1 to kMostWholeRate
 * and by std::pow for the rest.
 */
#include "engine/Ease.h"

#include <cmath>

namespace eng::act {

namespace {

// t to the n-th power by squaring (n >= 1).
double wholePower(double t, unsigned n) {
    double r = 1.0;
    for (;;) {
        if ((n & 1u) != 0u) {
            r *= t;
        }
        n >>= 1u;
        if (n == 0u) {
            return r;
        }
        // For n = 5 (binary 101), r takes t, then t^4.
        t *= t;
    }
}

} // namespace

double otherRatePower(double t, float rate) {
    if (rate >= 1.0f && rate <= kMostWholeRate) {
        const auto n = static_cast<unsigned>(rate);
        if (static_cast<float>(n) == rate) {
            return wholePower(t, n);
        }
    }
    return std::pow(t, static_cast<double>(rate));
}

} // namespace eng::act
