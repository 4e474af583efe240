#include "ScoreSpread.h"

#include <gtest/gtest.h>

namespace {

TEST(ScoreSpread, MeanOfSamplesNarrowsWithTheirNumber) {
    // 32 pair scores of deviation 4: 1.696 * 4 * sqrt(2/32) = 1.70 -> 2.
    std::vector<int> pairs;
    for (int i = 0; i < 16; ++i) {
        pairs.push_back(60 - 4);
        pairs.push_back(60 + 4);
    }
    EXPECT_EQ(spreadOfMean(pairs), 2);
    // The same spread in 8 pairs: 1.895 * 4.28 * 0.5 = 4.05 -> 4.
    EXPECT_EQ(spreadOfMean({56, 64, 56, 64, 56, 64, 56, 64}), 4);
    EXPECT_EQ(spreadOfMean({70, 70, 70, 70}), kMinSpread);
    EXPECT_EQ(spreadOfMean({70}), kNoSpread);
}

TEST(ScoreSpread, OneScoreAmongSubBursts) {
    EXPECT_EQ(spreadOfOneScore({80, 80, 80, 80}), kMinSpread);
    // A score turning over between two whole values stays at one point.
    EXPECT_EQ(spreadOfOneScore({60, 60, 60, 61}), kMinSpread);
    // Real spread widens it: s = 2.57 without the grain, 2.353 * 2.57 * 1.414
    // = 8.5 -> 9.
    EXPECT_EQ(spreadOfOneScore({60, 64, 58, 62}), 9);
    EXPECT_EQ(spreadOfOneScore({60}), kNoSpread);
}

TEST(ScoreSpread, SkinColourFromItsParts) {
    EXPECT_EQ(skinColourSpread({1, 1, 1, 1, 1, 1, 1}), 1);
    EXPECT_EQ(skinColourSpread({1, 1, 1, 1, 1, 1, 10}), 2);
    EXPECT_EQ(skinColourSpread({8, 8, 8, 8, 8, 8, 8}), 4);
    EXPECT_EQ(skinColourSpread({1, 1, 1, kNoSpread, 1, 1, 1}), kNoSpread);
}

TEST(ScoreSpread, StudentT) {
    EXPECT_DOUBLE_EQ(studentT90(1), 6.314);
    EXPECT_DOUBLE_EQ(studentT90(31 - 1), 1.697);
    EXPECT_NEAR(studentT90(31), 1.696, 0.003);
    EXPECT_NEAR(studentT90(1000), 1.646, 0.001);
}

} // namespace
