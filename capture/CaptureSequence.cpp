/*
 * Holds the six slot pictures with a burst kept per slot, and looks up the prompt, light and live
 * item for the next slot in one table. store and storeBurst fill from the first empty slot, a
 * whole light group at once in single-area mode. retake and releaseAll drop bursts together with
 * the pictures.
 */
#include "CaptureSequence.h"

#include "SkinItem.h"

#include <algorithm>

namespace {

struct Position {
    const char* prompt;
    int light;
    int liveItem;
    int groupEnd; // last slot a single-area capture into this slot fills
};

// Index 0 is slot 1; the seventh row is "all filled".
constexpr std::array<Position, CaptureSequence::kAllFilled> kPositions{{
    {"IDS_MOVETO_forehead", 1, kWaterOil, 2},
    {"IDS_MOVETO_eyes", 1, kTexture, 2},
    {"IDS_MOVETO_faceL", 2, kSkinColour, 5},
    {"IDS_MOVETO_Nosewing", 2, kRedStreaks, 5},
    {"IDS_MOVETO_faceR", 2, kSpots, 5},
    {"IDS_MOVETO_Nose", 3, kPores, 6},
    {"IDS_MOVETO_FINISH", 1, kPores, 6},
}};

const Position& positionOf(int nextSlot) {
    // Out-of-range values are clamped, so 0 reads slot 1's row and anything past 7 reads the
    // all-filled row.
    const int index = std::clamp(nextSlot, 1, CaptureSequence::kAllFilled) - 1;
    return kPositions[static_cast<std::size_t>(index)];
}

} // namespace

int CaptureSequence::lightFor(int nextSlot) {
    return positionOf(nextSlot).light;
}

const char* CaptureSequence::promptFor(int nextSlot) {
    return positionOf(nextSlot).prompt;
}

int CaptureSequence::liveItemFor(int nextSlot) {
    return positionOf(nextSlot).liveItem;
}

int CaptureSequence::nextSlot() const {
    for (int i = 0; i < kSlots; ++i) {
        if (m_slots[static_cast<std::size_t>(i)].empty())
            return i + 1;
    }
    return kAllFilled;
}

int CaptureSequence::lastSlotOfNextCapture() const {
    const int first = nextSlot();
    if (first == kAllFilled || m_mode == FullFace)
        return first;
    // Example: in single-area mode with slots 1-2 filled, the next slot is 3 and its group ends at
    // 5, so one capture fills slots 3, 4 and 5.
    return positionOf(first).groupEnd;
}

bool CaptureSequence::isFilled(int slot) const {
    return slot >= 1 && slot <= kSlots && !m_slots[static_cast<std::size_t>(slot - 1)].empty();
}

const cv::Mat& CaptureSequence::picture(int slot) const {
    return m_slots[static_cast<std::size_t>(std::clamp(slot, 1, kSlots) - 1)];
}

int CaptureSequence::store(const cv::Mat& picture) {
    const int first = nextSlot();
    if (first == kAllFilled || picture.empty())
        return 0;
    const int last = lastSlotOfNextCapture();
    for (int s = first; s <= last; ++s) {
        // copyTo gives each slot its own pixels, so later changes to the caller's Mat do not reach
        // the slots.
        picture.copyTo(m_slots[static_cast<std::size_t>(s - 1)]);
        m_bursts[static_cast<std::size_t>(s - 1)] = BurstResult();
    }
    return last - first + 1;
}

int CaptureSequence::storeBurst(const BurstResult& burst) {
    if (!burst.reduced())
        return 0;
    // first must be read before store, which moves nextSlot past the slots it fills.
    const int first = nextSlot();
    const int filled = store(burst.picture);
    for (int s = first; s < first + filled; ++s) {
        BurstResult& kept = m_bursts[static_cast<std::size_t>(s - 1)];
        kept = burst;
        // The slot's picture holds the pixels; the burst need not hold a second copy.
        kept.picture = m_slots[static_cast<std::size_t>(s - 1)];
    }
    return filled;
}

bool CaptureSequence::steady() const {
    for (int s = 1; s <= kSlots; ++s) {
        if (!isFilled(s) || !m_bursts[static_cast<std::size_t>(s - 1)].reduced())
            return false;
    }
    return true;
}

int CaptureSequence::fewestBurstFrames() const {
    int fewest = 0;
    for (const BurstResult& b : m_bursts) {
        // 0 doubles as "none seen yet", so the first reduced burst sets the count and later ones
        // can only lower it.
        if (b.reduced())
            fewest = fewest == 0 ? b.frameCount : std::min(fewest, b.frameCount);
    }
    return fewest;
}

int CaptureSequence::retake() {
    int released = 0;
    // Scanning down from slot 6, full-face mode stops after the highest-numbered filled slot;
    // single-area mode goes on and releases every filled slot.
    for (int s = kSlots; s >= 1; --s) {
        cv::Mat& m = m_slots[static_cast<std::size_t>(s - 1)];
        if (m.empty())
            continue;
        m.release();
        m_bursts[static_cast<std::size_t>(s - 1)] = BurstResult();
        ++released;
        if (m_mode == FullFace)
            break;
    }
    return released;
}

void CaptureSequence::releaseAll() {
    for (cv::Mat& m : m_slots)
        m.release();
    m_bursts.fill(BurstResult());
}
