/*
 * Plain integer arithmetic for the progress chart, with results rounded to the nearest pixel by
 * adding half the divisor before dividing.
 */
#include "ProgressGeometry.h"

#include <algorithm>
#include <cstdlib>

namespace ProgressGeometry {

std::vector<int> xPositions(const std::vector<QDateTime>& times, int left, int width) {
    std::vector<int> xs;
    xs.reserve(times.size());
    if (times.empty())
        return xs;
    const auto [first, last] = std::minmax_element(times.begin(), times.end());
    const qint64 span = first->secsTo(*last);
    for (const QDateTime& t : times) {
        // A zero span (one visit, or equal times to the second) puts every visit in the middle and
        // avoids a division by zero.
        if (span <= 0) {
            xs.push_back(left + width / 2);
            continue;
        }
        // 64-bit products: years of seconds times a page width stay exact.
        const qint64 offset = first->secsTo(t);
        // Example: left 10, width 600, span 3600 s and offset 900 s give 10 + (540000 + 1800) /
        // 3600 = 10 + 150 = 160.
        xs.push_back(left + static_cast<int>((offset * width + span / 2) / span));
    }
    return xs;
}

int yForScore(int score, int top, int height) {
    const int s = std::clamp(score, 0, 100);
    // Example: score 75, top 20 and height 400 give 20 + (25 * 400 + 50) / 100 = 120.
    return top + ((100 - s) * height + 50) / 100;
}

std::pair<int, int> spreadBar(int score, int spread, int top, int height) {
    if (spread < 0) {
        const int y = yForScore(score, top, height);
        return {y, y};
    }
    return {yForScore(score + spread, top, height), yForScore(score - spread, top, height)};
}

Change classify(int before, int spreadBefore, int after, int spreadAfter) {
    if (spreadBefore < 0 || spreadAfter < 0)
        return Change::NotMeasured;
    const int change = after - before;
    if (std::abs(change) <= spreadBefore + spreadAfter)
        return Change::NoMeasurable;
    return change > 0 ? Change::RealUp : Change::RealDown;
}

} // namespace ProgressGeometry
