#pragma once

#include "ScoreSpread.h"
#include "SkinItem.h"

#include <opencv2/core.hpp>

#include <array>
#include <vector>

// What one burst of frames at one capture position comes to (BurstReducer).
//
// Threading: plain data; hand it between threads by value.
struct BurstResult {
    enum class Outcome {
        Reduced,      // picture, scores and spreads are set
        TooFewFrames, // fewer than BurstReducer::kMinFrames frames arrived
        Moved,        // the frames differ too much to be one position
        Unusable,     // a frame could not be analysed or changed size or kind
    };

    // Marks an item this burst does not measure.
    static constexpr int kNotMeasured = -1;

    Outcome outcome = Outcome::TooFewFrames;

    // Frames reduced (at most BurstReducer::kMaxFrames).
    int frameCount = 0;

    // The stored slot picture: the rounded 8-bit mean of the first 16 frames.
    // Empty unless the burst was reduced.
    cv::Mat picture;

    // Per skin item: the score from this burst and its +-, kNotMeasured and
    // kNoSpread for items of other positions. Items 1-6 are scored on picture
    // exactly as a single capture is; pores is the rounded mean of pairScores.
    std::array<int, kSkinItemCount> scores;
    std::array<int, kSkinItemCount> spreads;

    // The pores scores of the pair averages in frame order (pores bursts only).
    std::vector<int> pairScores;

    // Largest motion measure seen against the first frame (BurstReducer).
    double largestMotion = 0.0;

    BurstResult() {
        scores.fill(kNotMeasured);
        spreads.fill(kNoSpread);
    }

    bool reduced() const { return outcome == Outcome::Reduced; }
};

// The bursts of a steady visit, one per capture position (slot 1 at index 0),
// each reduced by a BurstReducer for the items of its slot.
using SlotBursts = std::array<BurstResult, kCaptureSlotCount>;
