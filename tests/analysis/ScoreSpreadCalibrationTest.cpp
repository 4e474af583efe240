// The printed +- is a promise: a second burst of the same skin scores inside
// it in at least 90 % of cases. Checked here the way a salon would meet it:
// bursts of camera-like noise (sigma 2 grey levels per pixel and channel, new
// in every frame) over small skin-like pictures, every burst's score set
// against every other burst's of the same picture.
#include "BurstReducer.h"
#include "DemoSkin.h"
#include "NoisyBurst.h"
#include "ScoreSpread.h"
#include "SyntheticSkin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <sstream>

namespace {

struct Burst {
    std::array<int, kSkinItemCount> scores{};
    std::array<int, kSkinItemCount> spreads{};
};

Burst measuredBurst(const cv::Mat& clean, std::uint64_t seed) {
    BurstReducer reducer({1, 2, 3, 4, 5, 6, 7});
    NoisyBurst frames(clean, 2.0, seed);
    while (reducer.addFrame(frames.next()) == BurstReducer::Status::Collecting) {
    }
    const BurstResult result = reducer.result();
    EXPECT_TRUE(result.reduced());
    Burst burst;
    burst.scores = result.scores;
    burst.spreads = result.spreads;
    int sum = 0;
    std::array<int, 7> parts{};
    for (int item = 1; item < kSkinItemCount; ++item) {
        sum += result.scores[static_cast<std::size_t>(item)];
        parts[static_cast<std::size_t>(item - 1)] = result.spreads[static_cast<std::size_t>(item)];
    }
    burst.scores[kSkinColour] = sum / 7;
    burst.spreads[kSkinColour] = skinColourSpread(parts);
    return burst;
}

struct Picture {
    const char* name;
    cv::Mat clean;
    std::uint64_t seed;
};

// Small pictures keep it to a few hundred bursts: the demo pictures exercise
// items 1-6 (their pores score stays at 100 this small), the synthetic ones,
// bigger, the pores whose pair scores spread.
TEST(ScoreSpreadCalibration, SecondBurstLandsInsideTheFirstsSpreadNineTimesInTen) {
    const Picture pictures[] = {
        {"demo 1 160x120", demoSkin(0, 160, 120), 1},
        {"demo 2 160x120", demoSkin(1, 160, 120), 2},
        {"demo 6 160x120", demoSkin(5, 160, 120), 3},
        {"synthetic 11 160x120", syntheticSkin(160, 120, 11), 4},
        {"synthetic 5 240x180", syntheticSkin(240, 180, 5), 5},
        {"synthetic 15 320x240", syntheticSkin(320, 240, 15), 6},
    };
    constexpr int kBursts = 30;
    for (const Picture& p : pictures) {
        std::vector<Burst> runs;
        for (int b = 0; b < kBursts; ++b) {
            runs.push_back(measuredBurst(p.clean, p.seed * 1000 + static_cast<std::uint64_t>(b)));
        }
        std::ostringstream widths;
        widths << p.name << ", score range, mean +-, narrowest fixed +- for 90 %, share inside:";
        for (int item = 0; item < kSkinItemCount; ++item) {
            const auto i = static_cast<std::size_t>(item);
            int inside = 0;
            std::vector<int> gaps;
            double widthSum = 0;
            int lowest = 100;
            int highest = 0;
            for (const Burst& first : runs) {
                widthSum += first.spreads[i];
                lowest = std::min(lowest, first.scores[i]);
                highest = std::max(highest, first.scores[i]);
                for (const Burst& second : runs) {
                    if (&first != &second) {
                        const int gap = std::abs(second.scores[i] - first.scores[i]);
                        gaps.push_back(gap);
                        inside += gap <= first.spreads[i] ? 1 : 0;
                    }
                }
            }
            std::sort(gaps.begin(), gaps.end());
            const int needed = std::max(
                kMinSpread,
                gaps[static_cast<std::size_t>(0.9 * static_cast<double>(gaps.size() - 1))]);
            const double share = static_cast<double>(inside) / static_cast<double>(gaps.size());
            const double meanWidth = widthSum / kBursts;
            widths << "\n  item " << item << ": " << lowest << "-" << highest << ", +-" << meanWidth
                   << ", " << needed << ", " << share;
            EXPECT_GE(share, 0.9) << p.name << ", item " << item;
            // No wider than needed: on average within a point of the
            // narrowest fixed width that would have done.
            EXPECT_LE(meanWidth, needed + 1.0) << p.name << ", item " << item;
        }
        std::cout << widths.str() << std::endl;
    }
}

} // namespace
