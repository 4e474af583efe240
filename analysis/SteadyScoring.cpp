/*
 * Scores a steady-mode visit from reduced bursts. burstPictures copies each slot's stored picture
 * out for the detection step. scoreSteadyItems checks every burst and every measured item, then
 * runs the single-capture scoring. It then replaces the pores score, derives skin colour again and
 * copies each item's +- from the burst of that item's capture slot.
 */
#include "SteadyScoring.h"

#include <algorithm>

namespace {

// captureSlot counts from 1, so an item in slot 1 reads bursts[0].
const BurstResult& burstOf(const SlotBursts& bursts, int item) {
    return bursts[static_cast<std::size_t>(kSkinItems[static_cast<std::size_t>(item)].captureSlot -
                                           1)];
}

// The texts are looked up for the new score, so they always match what is stored.
void storeScore(ItemResult& result, int score, const GradedTextTable& texts) {
    result.score = score;
    result.resultText = texts.resultText(result.item, score);
    result.suggestionText = texts.suggestionText(result.item, score);
}

} // namespace

std::array<cv::Mat, kCaptureSlotCount> burstPictures(const SlotBursts& bursts) {
    std::array<cv::Mat, kCaptureSlotCount> pictures;
    for (std::size_t slot = 0; slot < pictures.size(); ++slot) {
        pictures[slot] = bursts[slot].picture;
    }
    return pictures;
}

bool scoreSteadyItems(ItemResults& items, const SlotBursts& bursts, const GradedTextTable& texts,
                      ItemSpreads& spreads) {
    if (!std::all_of(bursts.begin(), bursts.end(),
                     [](const BurstResult& b) { return b.reduced(); })) {
        return false;
    }
    // Item 0 is skin colour, derived from the others rather than measured, so the checks start at
    // item 1.
    for (int item = 1; item < kSkinItemCount; ++item) {
        if (burstOf(bursts, item).scores[static_cast<std::size_t>(item)] ==
            BurstResult::kNotMeasured) {
            return false;
        }
    }
    // The checks above come first, so that a missing burst or score stops before scoreItems writes
    // anything.
    if (!scoreItems(items, texts)) {
        return false;
    }
    storeScore(items[kPores], burstOf(bursts, kPores).scores[kPores], texts);
    // This must follow the pores line, because skin colour is computed from items as they now
    // stand, pores included.
    storeScore(items[kSkinColour], skinColourScore(items), texts);

    std::array<int, 7> parts{};
    for (int item = 1; item < kSkinItemCount; ++item) {
        const int spread = burstOf(bursts, item).spreads[static_cast<std::size_t>(item)];
        spreads[static_cast<std::size_t>(item)] = spread;
        // parts is indexed from item 1, so item 1 lands at index 0, as skinColourSpread expects.
        parts[static_cast<std::size_t>(item - 1)] = spread;
    }
    spreads[kSkinColour] = skinColourSpread(parts);
    return true;
}
