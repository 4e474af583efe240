#pragma once

#include <QDateTime>
#include <QRect>

#include <utility>
#include <vector>

// The progress chart's arithmetic, kept apart from the painting so that it can
// be checked with plain numbers: visit dates to x with real time spacing,
// scores to y, the ± bar, and the verdict on the change between two visits.
//
// Threading: pure functions.
namespace ProgressGeometry {

// x of each visit time inside [left, left + width]: the first visit on the left
// edge, the last on the right, the others at their real time distance. One
// visit, or visits all at the same minute, stand in the middle.
std::vector<int> xPositions(const std::vector<QDateTime>& times, int left, int width);

// y of a score inside [top, top + height]: 100 at the top, 0 at the bottom;
// scores outside 0..100 are held at the edge.
int yForScore(int score, int top, int height);

// The ± bar of a score: the y of score + spread and of score - spread, each
// held inside the chart. Empty pair (equal ends) for no measured ±.
std::pair<int, int> spreadBar(int score, int spread, int top, int height);

// The verdict on the change between two consecutive visits of one item.
enum class Change {
    RealUp,       // the score rose by more than the two ± together
    RealDown,     // the score fell by more than the two ± together
    NoMeasurable, // the change lies inside the two ± together
    NotMeasured,  // a visit without a measured ±: no verdict can be given
};
// spread < 0 means no measured ±. A change of exactly the two ± together is
// not more than the noise, so it is no measurable change.
Change classify(int before, int spreadBefore, int after, int spreadAfter);

} // namespace ProgressGeometry
