/*
 * Checks that steady scoring takes the pores score from its own burst, scores every other item by
 * analysing its burst's reduced picture, and averages the seven parts into skin colour, copying
 * each burst's spread alongside. noisyVisit builds the bursts by feeding noisy synthetic frames
 * for each capture slot to a BurstReducer. A visit containing an unreduced burst must leave the
 * items as they were. An AnalysisRun given bursts delivers those steady scores with spreads, and a
 * later run without bursts delivers none.
 */
#include "SteadyScoring.h"
#include "BurstReducer.h"
#include "NoisyBurst.h"
#include "SyntheticSkin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

namespace {

// Builds one burst per capture slot, telling each slot's reducer which items it serves (slots
// count from 1); the frame count is passed through as given.
SlotBursts noisyVisit(int frames) {
    SlotBursts bursts;
    for (int slot = 0; slot < kCaptureSlotCount; ++slot) {
        BurstReducer reducer(BurstReducer::itemsOfSlot(slot + 1));
        // The picture seed (90 + slot) and the noise seed (slot) both depend only on the slot, so
        // every call yields the same bursts and two visits of equal length match.
        NoisyBurst camera(syntheticSkin(128, 96, 90 + static_cast<std::uint64_t>(slot)), 2.0,
                          static_cast<std::uint64_t>(slot));
        for (int i = 0; i < frames; ++i) {
            reducer.addFrame(camera.next());
        }
        bursts[static_cast<std::size_t>(slot)] = reducer.result();
    }
    return bursts;
}

TEST(SteadyScoring, PoresFromItsBurstTheOthersFromThePicturesSkinColourFromTheSeven) {
    const SlotBursts bursts = noisyVisit(40);
    ItemResults items = makeItemResults();
    fillDetectionImages(items, burstPictures(bursts));
    ItemSpreads spreads{};
    ASSERT_TRUE(scoreSteadyItems(items, bursts, GradedTextTable{}, spreads));

    cv::Mat marked;
    int sum = 0;
    std::array<int, 7> parts{};
    for (int item = 1; item < kSkinItemCount; ++item) {
        const auto i = static_cast<std::size_t>(item);
        // captureSlot counts from 1, so one is taken off to index the bursts.
        const BurstResult& burst = bursts[static_cast<std::size_t>(kSkinItems[i].captureSlot - 1)];
        // Only pores keeps the burst's own score; every other item must equal a fresh analysis of
        // the burst's reduced picture.
        const int expected =
            item == kPores ? burst.scores[i] : kSkinItems[i].analysis(burst.picture, marked, false);
        EXPECT_EQ(items[i].score, expected) << item;
        EXPECT_EQ(spreads[i], burst.spreads[i]) << item;
        sum += expected;
        // Items from 1 upward fill parts from 0, the seven parts that skin colour is made of.
        parts[i - 1] = burst.spreads[i];
    }
    // Integer division: a sum of 500 gives 71, not 71.4.
    EXPECT_EQ(items[kSkinColour].score, sum / 7);
    EXPECT_EQ(spreads[kSkinColour], skinColourSpread(parts));
}

TEST(SteadyScoring, RefusesAVisitWithABurstThatWasNotReduced) {
    SlotBursts bursts = noisyVisit(16);
    // A default BurstResult stands for one slot that never reduced; that single slot must make the
    // whole visit refused.
    bursts[3] = BurstResult{}; // too few frames
    ItemResults items = makeItemResults();
    // The detection images come from a separate visit, so every item has pictures even though
    // bursts[3] is empty.
    fillDetectionImages(items, burstPictures(noisyVisit(16)));
    // A deep copy, because copying cv::Mat shares pixels and the comparison below would then see
    // any change on both sides.
    const ItemResults before = deepCopy(items);
    ItemSpreads spreads{};
    EXPECT_FALSE(scoreSteadyItems(items, bursts, GradedTextTable{}, spreads));
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].score, before[i].score);
        // An infinity norm of 0 means no pixel differs anywhere.
        EXPECT_EQ(cv::norm(items[i].analysisImage, before[i].analysisImage, cv::NORM_INF), 0);
    }
}

// The analysis run carries the bursts to its worker: a steady visit's items
// get their +-, and a single-frame run after it leaves none behind.
TEST(SteadyScoring, AnalysisRunScoresBurstsAndASingleRunHasNoSpread) {
    const SlotBursts bursts = noisyVisit(32);
    ItemResults items = makeItemResults();
    fillDetectionImages(items, burstPictures(bursts));
    ItemResults steady = deepCopy(items);
    ItemSpreads spreads{};
    ASSERT_TRUE(scoreSteadyItems(steady, bursts, GradedTextTable{}, spreads));
    ItemResults single = deepCopy(items);
    ASSERT_TRUE(scoreItems(single, GradedTextTable{}));

    std::optional<ItemResults> delivered;
    // The callback keeps only the latest delivery; the zero delay lets the run begin at once.
    AnalysisRun run([&](std::uint64_t, ItemResults r) { delivered = std::move(r); },
                    std::chrono::milliseconds(0));
    // Started with the bursts, the run must reproduce what scoreSteadyItems gave for steady,
    // spreads included.
    ASSERT_EQ(run.start(items, GradedTextTable{}, bursts), AnalysisRun::Start::Started);
    run.waitForFinished();
    ASSERT_TRUE(delivered);
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ((*delivered)[i].score, steady[i].score) << i;
        EXPECT_EQ((*delivered)[i].spread, spreads[i]) << i;
        EXPECT_NE((*delivered)[i].spread, kNoSpread) << i;
    }

    // The steady results, spreads and all, scored again as single frames.
    const ItemResults previous = *delivered;
    delivered.reset();
    // Started without bursts on results whose spreads are set, the delivered spreads must all be
    // kNoSpread, so a single-frame run clears them rather than carrying them over.
    ASSERT_EQ(run.start(previous, GradedTextTable{}), AnalysisRun::Start::Started);
    run.waitForFinished();
    ASSERT_TRUE(delivered);
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ((*delivered)[i].score, single[i].score) << i;
        EXPECT_EQ((*delivered)[i].spread, kNoSpread) << i;
    }
}

} // namespace
