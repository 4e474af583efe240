#include "ScoreSpread.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

// The continuous half-width h turned into a whole one. With a second score's
// continuous value x away from the first, the two whole scores differ by at
// most k in a share 1 - (|x| - k) of the cases for k <= |x| <= k + 1 (where
// the first score falls between its two neighbours is even), which averages to
// counting |x| <= k + allowance with allowance 0.5 for a smoothly spread
// score. So k = h - allowance rounded up keeps 90 %.
int wholeSpread(double halfWidth, double allowance) {
    return std::max(kMinSpread, static_cast<int>(std::ceil(halfWidth - allowance - 1e-9)));
}

// A smoothly spread score (items 1-6 on mean pictures).
constexpr double kSmoothAllowance = 0.5;
// The pores mean is a mean of scores that move in steps of 2-4 points (one
// blob's penalty): its spread is lumpy, and with the full half point the noise
// bursts of the calibration test landed inside only 87 % of the time on one
// picture. A quarter point keeps every tested picture above 90 %.
constexpr double kLumpyAllowance = 0.25;

double sampleVariance(const std::vector<int>& samples) {
    const double n = static_cast<double>(samples.size());
    const double mean = std::accumulate(samples.begin(), samples.end(), 0.0) / n;
    double squares = 0.0;
    for (int s : samples) {
        squares += (s - mean) * (s - mean);
    }
    return squares / (n - 1.0);
}

} // namespace

double studentT90(int degreesOfFreedom) {
    // Quantiles of Student's t at 0.95 for 1-30 degrees of freedom.
    static constexpr std::array<double, 30> kTable = {
        6.314, 2.920, 2.353, 2.132, 2.015, 1.943, 1.895, 1.860, 1.833, 1.812,
        1.796, 1.782, 1.771, 1.761, 1.753, 1.746, 1.740, 1.734, 1.729, 1.725,
        1.721, 1.717, 1.714, 1.711, 1.708, 1.706, 1.703, 1.701, 1.699, 1.697};
    if (degreesOfFreedom < 1) {
        return kTable[0];
    }
    if (degreesOfFreedom <= static_cast<int>(kTable.size())) {
        return kTable[static_cast<std::size_t>(degreesOfFreedom - 1)];
    }
    // Beyond the table the first-order expansion around the normal quantile
    // is exact to the third decimal.
    const double z = 1.6449;
    return z + (z * z * z + z) / (4.0 * degreesOfFreedom);
}

int spreadOfMean(const std::vector<int>& samples) {
    if (samples.size() < 2) {
        return kNoSpread;
    }
    const int n = static_cast<int>(samples.size());
    const double s = std::sqrt(sampleVariance(samples));
    return wholeSpread(studentT90(n - 1) * s * std::sqrt(2.0 / n), kLumpyAllowance);
}

int spreadOfOneScore(const std::vector<int>& samples) {
    if (samples.size() < 2) {
        return kNoSpread;
    }
    const int n = static_cast<int>(samples.size());
    // Sheppard's correction: whole scores carry a rounding grain of variance
    // 1/12 that a second score's turn-over is already allowed for above.
    const double s = std::sqrt(std::max(0.0, sampleVariance(samples) - 1.0 / 12.0));
    return wholeSpread(studentT90(n - 1) * s * std::sqrt(2.0), kSmoothAllowance);
}

int skinColourSpread(const std::array<int, 7>& partSpreads) {
    double squares = 0.0;
    for (int h : partSpreads) {
        if (h < 0) {
            return kNoSpread;
        }
        squares += static_cast<double>(h) * h;
    }
    return std::max(kMinSpread, static_cast<int>(std::ceil(std::sqrt(squares) / 7.0 - 1e-9)));
}
