#pragma once

#include "AnalysisRun.h"
#include "BurstResult.h"

#include <array>

// Scoring a visit captured in steady mode: one reduced burst per capture
// position instead of one frame.
//
// Threading: free functions on their arguments only; safe from any thread
// (the analysis worker calls them on its own copy).

// The +- of every item, item i at index i; kNoSpread where none was measured.
using ItemSpreads = std::array<int, kSkinItemCount>;

// The stored slot pictures of six reduced bursts, ready for
// fillDetectionImages().
std::array<cv::Mat, kCaptureSlotCount> burstPictures(const SlotBursts& bursts);

// Scores a steady visit in place. The detection pictures must already hold the
// bursts' pictures (burstPictures() and fillDetectionImages()); items 1-6 and
// the marked pictures come from scoreItems() exactly as for a single capture,
// then pores takes its burst's pair-mean score and the skin-colour score is
// derived again from the seven, each with its graded texts. spreads receives
// each item's +-, item 0's from its parts. Returns false, touching nothing,
// when a burst was not reduced or a picture is not analysable.
bool scoreSteadyItems(ItemResults& items, const SlotBursts& bursts, const GradedTextTable& texts,
                      ItemSpreads& spreads);
