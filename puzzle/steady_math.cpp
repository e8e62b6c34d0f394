#include "puzzle/steady_math.h"

namespace levelgen {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The Taylor series on [-pi/2, pi/2], where its terms past x^21 are below a double's last bit
// of a float's worth: the float it rounds to is the correctly rounded one.
double SinNearZero(double x) {
    const double x2 = x * x;
    double term = x, sum = x;
    for (int n = 1; n <= 11; ++n) {
        term *= -x2 / ((2 * n) * (2 * n + 1));
        sum += term;
    }
    return sum;
}

// sin(x) for any x a drawing uses (a few turns either way).
double Sin(double x) {
    // Into [-pi, pi): the turns are whole multiples of 2 pi.
    while (x >= kPi) x -= 2 * kPi;
    while (x < -kPi) x += 2 * kPi;
    if (x > kPi / 2) return SinNearZero(kPi - x);
    if (x < -kPi / 2) return SinNearZero(-kPi - x);
    return SinNearZero(x);
}

}  // namespace

float SteadySin(float radians) {
    return static_cast<float>(Sin(radians));
}

float SteadyCos(float radians) {
    return static_cast<float>(Sin(static_cast<double>(radians) + kPi / 2));
}

}  // namespace levelgen
