/*
 * Reduces a burst frame by frame: addFrame refuses unanalysable or resized frames and motion
 * against a grey shrunk copy of the first frame, then adds the frame to a 16-bit sum and, when
 * pores are measured, to a pair. Each 16th frame closeSubBurst turns the sum into a rounded 8-bit
 * mean, keeps the first mean as the stored picture and scores the non-pores items on it. Pair
 * averages are scored as they complete. Once m_status leaves Collecting it never changes, and
 * result() reads the members at any moment without altering them.
 */
#include "BurstReducer.h"

#include "ImageConventions.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdint>

namespace {

// The shrink factor of the motion measure: 4, or less for pictures so small
// that the grey copy would lose its shapes.
int motionShrink(const cv::Size& size) {
    // A 640 x 480 frame gives 480 / 32 = 15, clamped to 4; an 80-pixel side gives 2; below 64
    // pixels the copy is not shrunk.
    return std::clamp(std::min(size.width, size.height) / 32, 1, 4);
}

cv::Mat motionCopy(const cv::Mat& frame) {
    cv::Mat grey;
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    cv::Mat precise;
    grey.convertTo(precise, CV_32F);
    const int shrink = motionShrink(frame.size());
    cv::Mat small;
    // Integer division drops leftover rows and columns: 640 x 480 becomes 160 x 120.
    cv::resize(precise, small, cv::Size(frame.cols / shrink, frame.rows / shrink), 0, 0,
               cv::INTER_AREA);
    return small;
}

// value / count rounded to the nearest whole number, halves to even.
inline int roundedQuotient(int value, int count) {
    const int q = value / count;
    const int twiceRest = 2 * (value - q * count);
    // For 24 / 16 the rest is exactly half and q = 1 is odd, so 2; for 40 / 16, q = 2 is even and
    // stays 2; 25 / 16 rounds up to 2.
    if (twiceRest > count || (twiceRest == count && (q & 1) != 0)) {
        return q + 1;
    }
    return q;
}

// The 8-bit mean of count frames from their 16-bit sum.
void meanOfSum(const cv::Mat& sum, int count, cv::Mat& mean) {
    mean.create(sum.size(), CV_8UC3);
    // Rows are walked separately because a Mat's rows may be padded; channels are interleaved
    // within a row.
    const int values = sum.cols * sum.channels();
    for (int y = 0; y < sum.rows; ++y) {
        const std::uint16_t* s = sum.ptr<std::uint16_t>(y);
        std::uint8_t* m = mean.ptr<std::uint8_t>(y);
        for (int i = 0; i < values; ++i) {
            // A 16-frame sum is at most 4080, so the quotient fits in 8 bits.
            m[i] = static_cast<std::uint8_t>(roundedQuotient(s[i], count));
        }
    }
}

// The 8-bit average of two frames, halves to even.
void pairAverage(const cv::Mat& a, const cv::Mat& b, cv::Mat& average) {
    average.create(a.size(), CV_8UC3);
    const int values = a.cols * a.channels();
    for (int y = 0; y < a.rows; ++y) {
        const std::uint8_t* p = a.ptr<std::uint8_t>(y);
        const std::uint8_t* q = b.ptr<std::uint8_t>(y);
        std::uint8_t* m = average.ptr<std::uint8_t>(y);
        for (int i = 0; i < values; ++i) {
            const int sum = p[i] + q[i];
            const int half = sum >> 1;
            // Sums 7 and 5 give 4 and 2, the even neighbours of 3.5 and 2.5; even sums divide
            // exactly.
            m[i] = static_cast<std::uint8_t>((sum + (half & 1)) >> 1);
        }
    }
}

} // namespace

std::vector<int> BurstReducer::itemsOfSlot(int captureSlot) {
    std::vector<int> items;
    for (const SkinItem& item : kSkinItems) {
        if (item.captureSlot == captureSlot && item.index != kSkinColour) {
            items.push_back(item.index);
        }
    }
    return items;
}

BurstReducer::BurstReducer(std::vector<int> items) : m_items(std::move(items)) {
    // Keeps only items 1 to kSkinItemCount - 1 and removes duplicates, so each measured item is
    // scored once.
    std::erase_if(m_items, [](int item) { return item <= kSkinColour || item >= kSkinItemCount; });
    std::sort(m_items.begin(), m_items.end());
    m_items.erase(std::unique(m_items.begin(), m_items.end()), m_items.end());
}

bool BurstReducer::measures(int item) const {
    return std::find(m_items.begin(), m_items.end(), item) != m_items.end();
}

BurstReducer::Status BurstReducer::addFrame(const cv::Mat& frame) {
    // Moved, Unusable and Full are final; later frames change nothing.
    if (m_status != Status::Collecting) {
        return m_status;
    }
    // m_subBurstSum has the first frame's size from the first call on, so it serves as the size
    // reference.
    if (!isAnalysable(frame) || (m_frameCount > 0 && frame.size() != m_subBurstSum.size())) {
        m_status = Status::Unusable;
        return m_status;
    }
    if (m_frameCount == 0) {
        m_reference = motionCopy(frame);
    } else if (hasMoved(frame)) {
        m_status = Status::Moved;
        return m_status;
    }

    // Each group of 16 frames starts from a zeroed sum; create reallocates only when the size or
    // type changes.
    if (m_frameCount % kPictureFrames == 0) {
        m_subBurstSum.create(frame.size(), CV_16UC3);
        m_subBurstSum.setTo(cv::Scalar::all(0));
    }
    // Summed in 16 bits so 16 frames of 255 do not saturate.
    cv::add(m_subBurstSum, frame, m_subBurstSum, cv::noArray(), CV_16UC3);
    if (measures(kPores)) {
        // Runs before the count is advanced, so an even count marks the first frame of a pair.
        addToPair(frame);
    }
    ++m_frameCount;
    if (m_frameCount % kPictureFrames == 0) {
        closeSubBurst();
    }
    // 64 is a multiple of 16, so the last sub-burst has already been closed here.
    if (m_frameCount == kMaxFrames) {
        m_status = Status::Full;
    }
    return m_status;
}

bool BurstReducer::hasMoved(const cv::Mat& frame) {
    cv::Mat difference;
    cv::absdiff(motionCopy(frame), m_reference, difference);
    const double motion = cv::mean(difference)[0];
    // Recorded also for the frame that gets refused.
    m_largestMotion = std::max(m_largestMotion, motion);
    return motion > kMotionLimit;
}

void BurstReducer::addToPair(const cv::Mat& frame) {
    if (m_frameCount % 2 == 0) {
        frame.copyTo(m_pairFirst);
        return;
    }
    pairAverage(m_pairFirst, frame, m_scratch);
    // Only the pores score is kept; m_result is a discarded output.
    m_pairScores.push_back(poreBlobs(m_scratch, m_result, false));
}

void BurstReducer::closeSubBurst() {
    meanOfSum(m_subBurstSum, kPictureFrames, m_scratch);
    if (m_frameCount == kPictureFrames) {
        // Only the first sub-burst becomes the stored picture; cloned because m_scratch is reused
        // by later means and pairs.
        m_picture = m_scratch.clone();
    }
    for (int item : m_items) {
        if (item != kPores) {
            m_subBurstScores[static_cast<std::size_t>(item)].push_back(
                kSkinItems[static_cast<std::size_t>(item)].analysis(m_scratch, m_result, false));
        }
    }
}

BurstResult BurstReducer::result() const {
    BurstResult burst;
    burst.frameCount = m_frameCount;
    burst.largestMotion = m_largestMotion;
    switch (m_status) {
    case Status::Moved:
        burst.outcome = BurstResult::Outcome::Moved;
        return burst;
    case Status::Unusable:
        burst.outcome = BurstResult::Outcome::Unusable;
        return burst;
    case Status::Collecting:
    case Status::Full:
        break;
    }
    // Also reached while Collecting, so a burst cut short with 16 or more frames is still reduced.
    if (m_frameCount < kMinFrames) {
        burst.outcome = BurstResult::Outcome::TooFewFrames;
        return burst;
    }
    burst.outcome = BurstResult::Outcome::Reduced;
    burst.picture = m_picture.clone();
    for (int item : m_items) {
        const auto i = static_cast<std::size_t>(item);
        if (item == kPores) {
            const int n = static_cast<int>(m_pairScores.size());
            int sum = 0;
            for (int s : m_pairScores) {
                sum += s;
            }
            // Rounded mean, halves up (scores are positive).
            burst.scores[i] = (2 * sum + n) / (2 * n);
            burst.spreads[i] = spreadOfMean(m_pairScores);
            burst.pairScores = m_pairScores;
        } else {
            // The first sub-burst's score is the one taken on the stored picture.
            burst.scores[i] = m_subBurstScores[i].front();
            const int spread = spreadOfOneScore(m_subBurstScores[i]);
            // A burst with a single sub-burst has no spread; it is given kMinSpread instead.
            burst.spreads[i] = spread == kNoSpread ? kMinSpread : spread;
        }
    }
    return burst;
}
