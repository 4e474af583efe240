// The burst reduction against a direct computation from the whole burst kept in
// memory, the motion refusal, and exactness for a still picture.
#include "BurstReducer.h"
#include "NoisyBurst.h"
#include "SyntheticSkin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Item indices 1 to 7, the full list given to the reducers in the count, still-picture and
// unusable-frame tests.
const std::vector<int> kAllItems = {1, 2, 3, 4, 5, 6, 7};

// A fixed seed makes the sequence repeatable, so a caller that keeps the returned frames can
// recompute exactly what the reducer was given.
std::vector<cv::Mat> noisyFrames(const cv::Mat& clean, int count, std::uint64_t seed) {
    NoisyBurst burst(clean, 2.0, seed);
    std::vector<cv::Mat> frames;
    for (int i = 0; i < count; ++i) {
        frames.push_back(burst.next());
    }
    return frames;
}

// The mean of frames, each value rounded to the nearest, halves to even.
cv::Mat directMean(const std::vector<cv::Mat>& frames) {
    // Summing in doubles keeps each value exact until the single division; 64 frames at 255
    // already total 16320, far past a byte.
    cv::Mat sum = cv::Mat::zeros(frames.front().size(), CV_64FC3);
    for (const cv::Mat& f : frames) {
        cv::Mat f64;
        f.convertTo(f64, CV_64FC3);
        sum += f64;
    }
    cv::Mat mean(sum.size(), CV_8UC3);
    for (int y = 0; y < sum.rows; ++y) {
        for (int x = 0; x < sum.cols; ++x) {
            for (int c = 0; c < 3; ++c) {
                // nearbyint in the default rounding mode takes the even neighbour on a tie, so a
                // sum of 5 over 2 frames gives 2 and a sum of 7 over 2 gives 4.
                mean.at<cv::Vec3b>(y, x)[c] = static_cast<std::uint8_t>(std::nearbyint(
                    sum.at<cv::Vec3d>(y, x)[c] / static_cast<double>(frames.size())));
            }
        }
    }
    return mean;
}

struct CountCase {
    const char* camera;
    int delivered;      // frames handed to the reducer
    bool reduced;       // kept, or refused as too short
    int expectedFrames; // frames the result says it reduced
};

class BurstCounts : public ::testing::TestWithParam<CountCase> {};

// The reducer's work is redone by hand from the same frames, and the picture and scores must match
// exactly, not approximately.
TEST_P(BurstCounts, MatchTheDirectComputation) {
    const CountCase c = GetParam();
    const std::vector<cv::Mat> frames = noisyFrames(syntheticSkin(96, 72, 8), c.delivered, 31);
    BurstReducer reducer(kAllItems);
    for (const cv::Mat& frame : frames) {
        reducer.addFrame(frame);
    }
    const BurstResult result = reducer.result();
    EXPECT_EQ(result.frameCount, c.expectedFrames);
    ASSERT_EQ(result.reduced(), c.reduced);
    if (!c.reduced) {
        EXPECT_EQ(result.outcome, BurstResult::Outcome::TooFewFrames);
        EXPECT_TRUE(result.picture.empty());
        return;
    }
    // Only the first expectedFrames frames count, so in the 70-frame case the last 6 frames must
    // leave no trace.
    const std::vector<cv::Mat> used(frames.begin(), frames.begin() + c.expectedFrames);

    // The picture is the mean of just the first 16 kept frames, however many were kept; later
    // frames reach only the pair scores.
    const cv::Mat picture = directMean({used.begin(), used.begin() + 16});
    EXPECT_EQ(cv::norm(result.picture, picture, cv::NORM_INF), 0);

    std::vector<int> pairScores;
    cv::Mat marked;
    // Pairs do not overlap and an odd last frame is dropped, so 45 frames give 22 pairs, each
    // scored on its rounded two-frame mean.
    for (std::size_t i = 0; i + 1 < used.size(); i += 2) {
        pairScores.push_back(poreBlobs(directMean({used[i], used[i + 1]}), marked, false));
    }
    EXPECT_EQ(result.pairScores, pairScores);
    double sum = 0;
    for (int s : pairScores) {
        sum += s;
    }
    // lround takes ties away from zero, unlike the picture mean: 22 pair scores summing to 253
    // give 11.5, so the score is 12.
    EXPECT_EQ(result.scores[kPores], std::lround(sum / static_cast<double>(pairScores.size())));
    EXPECT_GE(result.spreads[kPores], kMinSpread);

    // Items below kPores are scored once on the 16-frame mean picture.
    for (int item = 1; item < kPores; ++item) {
        const auto i = static_cast<std::size_t>(item);
        EXPECT_EQ(result.scores[i], kSkinItems[i].analysis(picture, marked, false)) << item;
        EXPECT_GE(result.spreads[i], kMinSpread) << item;
    }
    // The colour item must come back as kNotMeasured even from a reducer given kAllItems.
    EXPECT_EQ(result.scores[kSkinColour], BurstResult::kNotMeasured);
}

// 64 frames come in 2.1 s at 30 fps; a 15 fps camera gives 45 in the 3-second
// window; a camera lost early gives what came.
INSTANTIATE_TEST_SUITE_P(CameraSpeeds, BurstCounts,
                         ::testing::Values(CountCase{"30fps", 64, true, 64},
                                           CountCase{"30fpsOverrun", 70, true, 64},
                                           CountCase{"15fps", 45, true, 45},
                                           CountCase{"lostAfter1s", 30, true, 30},
                                           CountCase{"lostAtMinimum", 16, true, 16},
                                           CountCase{"lostBelowMinimum", 15, false, 15},
                                           CountCase{"noFrames", 0, false, 0}),
                         [](const auto& info) { return std::string(info.param.camera); });

// Identical frames make every mean equal the picture itself, so the burst scores must equal the
// single-capture scores exactly.
TEST(BurstReducer, StillPictureKeepsTheSingleCaptureScoresExactly) {
    const cv::Mat picture = syntheticSkin(640, 480, 20240611);
    BurstReducer reducer(kAllItems);
    // addFrame stops returning Collecting once the reducer has all it will take, which is
    // kMaxFrames here.
    while (reducer.addFrame(picture) == BurstReducer::Status::Collecting) {
    }
    const BurstResult result = reducer.result();
    ASSERT_TRUE(result.reduced());
    EXPECT_EQ(result.frameCount, BurstReducer::kMaxFrames);
    // kMaxFrames frames in non-overlapping pairs give 32 pair scores.
    EXPECT_EQ(result.pairScores.size(), 32u);
    EXPECT_EQ(cv::norm(result.picture, picture, cv::NORM_INF), 0);
    cv::Mat marked;
    for (int item = 1; item < kSkinItemCount; ++item) {
        const auto i = static_cast<std::size_t>(item);
        EXPECT_EQ(result.scores[i], kSkinItems[i].analysis(picture, marked, false)) << item;
        // Nothing varies, so only the whole-number turn-over remains.
        EXPECT_EQ(result.spreads[i], kMinSpread) << item;
    }
}

TEST(BurstReducer, MeasuresOnlyTheItemsOfItsPosition) {
    EXPECT_EQ(BurstReducer::itemsOfSlot(1), (std::vector<int>{kWaterOil, kGloss}));
    EXPECT_EQ(BurstReducer::itemsOfSlot(3), std::vector<int>{});
    EXPECT_EQ(BurstReducer::itemsOfSlot(5), (std::vector<int>{kSpots, kSensitivity}));
    EXPECT_EQ(BurstReducer::itemsOfSlot(6), std::vector<int>{kPores});

    BurstReducer reducer(BurstReducer::itemsOfSlot(1));
    for (const cv::Mat& frame : noisyFrames(syntheticSkin(96, 72, 3), 32, 5)) {
        reducer.addFrame(frame);
    }
    const BurstResult result = reducer.result();
    ASSERT_TRUE(result.reduced());
    // There are no pair scores because kPores is not among slot 1's items, even with 32 frames.
    EXPECT_TRUE(result.pairScores.empty());
    for (int item = 0; item < kSkinItemCount; ++item) {
        // Every other item, item 0 included, must read kNotMeasured.
        const bool measured = item == kWaterOil || item == kGloss;
        EXPECT_EQ(result.scores[static_cast<std::size_t>(item)] != BurstResult::kNotMeasured,
                  measured)
            << item;
    }
}

struct MotionCase {
    const char* name;
    double dx; // shift of every frame from the 20th on
    double dy;
    double tremor;     // random shift of every frame, up to this many pixels
    double brightness; // added to every frame from the 20th on
    bool moved;
};

class BurstMotion : public ::testing::TestWithParam<MotionCase> {};

TEST_P(BurstMotion, RefusesABurstThatIsNotOnePosition) {
    const MotionCase c = GetParam();
    const cv::Mat skin = syntheticSkin(320, 240, 12);
    NoisyBurst burst(skin, 2.0, 77);
    cv::RNG rng(9);
    BurstReducer reducer({kPores});
    for (int i = 0; i < BurstReducer::kMaxFrames; ++i) {
        // Frames 0 to 19 stay in place, so a slide or light change starts at the 21st frame, while
        // the tremor offsets apply throughout.
        const bool after = i >= 20;
        cv::Mat frame = burst.next((after ? c.dx : 0.0) + rng.uniform(-c.tremor, c.tremor),
                                   (after ? c.dy : 0.0) + rng.uniform(-c.tremor, c.tremor));
        if (after) {
            // Adding a Scalar to an 8-bit matrix saturates, so pixels near 255 clip instead of
            // wrapping.
            frame += cv::Scalar::all(c.brightness);
        }
        reducer.addFrame(frame);
    }
    const BurstResult result = reducer.result();
    EXPECT_EQ(result.outcome == BurstResult::Outcome::Moved, c.moved)
        << "largest motion " << result.largestMotion;
    if (c.moved) {
        // addFrame is still called for the remaining frames, yet the status stays Moved.
        EXPECT_EQ(reducer.status(), BurstReducer::Status::Moved);
        // The result counts only the 20 frames taken before the first changed one.
        EXPECT_EQ(result.frameCount, 20);
        EXPECT_TRUE(result.picture.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Shifts, BurstMotion,
                         ::testing::Values(MotionCase{"still", 0, 0, 0, 0, false},
                                           MotionCase{"handTremor", 0, 0, 0.7, 0, false},
                                           MotionCase{"slidSixPixels", 6, 3, 0, 0, true},
                                           MotionCase{"slidFar", 40, -25, 0, 0, true},
                                           MotionCase{"lightChanged", 0, 0, 0, 12, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BurstReducer, UniformPictureIsNeverTakenForMotion) {
    // A flat colour with noise has nothing to align, and that must not read as motion: the burst
    // still has to reduce.
    NoisyBurst burst(cv::Mat(120, 160, CV_8UC3, cv::Scalar(150, 160, 200)), 4.0, 3);
    BurstReducer reducer({kPores});
    while (reducer.addFrame(burst.next()) == BurstReducer::Status::Collecting) {
    }
    EXPECT_TRUE(reducer.result().reduced());
}

TEST(BurstReducer, RefusesFramesItCannotAnalyse) {
    const cv::Mat frame = syntheticSkin(64, 48, 1);
    cv::Mat grey;
    cv::extractChannel(frame, grey, 0);
    const struct {
        const char* name;
        cv::Mat second;
    } cases[] = {{"empty", cv::Mat()}, {"grey", grey}, {"other size", syntheticSkin(48, 64, 1)}};
    for (const auto& c : cases) {
        BurstReducer reducer(kAllItems);
        EXPECT_EQ(reducer.addFrame(frame), BurstReducer::Status::Collecting);
        EXPECT_EQ(reducer.addFrame(c.second), BurstReducer::Status::Unusable) << c.name;
        // Twenty matching frames afterwards are still refused, so Unusable does not clear once
        // set.
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(reducer.addFrame(frame), BurstReducer::Status::Unusable) << c.name;
        }
        EXPECT_EQ(reducer.result().outcome, BurstResult::Outcome::Unusable) << c.name;
    }
}

} // namespace
