// The progress chart's arithmetic: the verdict on a change and where points go.
#include "ProgressGeometry.h"

#include <gtest/gtest.h>

namespace {

namespace geo = ProgressGeometry;
using geo::Change;

TEST(ProgressGeometryTest, ChangeVerdictAgainstTheTwoSpreadsTogether) {
    const struct {
        int before, spreadBefore, after, spreadAfter;
        Change expected;
    } cases[] = {
        {50, 3, 58, 4, Change::RealUp},       // 8 > 3 + 4
        {58, 4, 50, 3, Change::RealDown},     // the same, falling
        {50, 3, 57, 4, Change::NoMeasurable}, // exactly the two ± together is noise
        {50, 3, 44, 4, Change::NoMeasurable}, // inside, falling
        {70, 0, 71, 0, Change::RealUp},       // two exact scores: any change is real
        {70, 0, 70, 0, Change::NoMeasurable}, // and none is none
        {50, -1, 90, 4, Change::NotMeasured}, // a single-frame visit before
        {50, 3, 10, -1, Change::NotMeasured}, // a single-frame visit after
        {50, -1, 50, -1, Change::NotMeasured},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << "±" << c.spreadBefore << " -> " << c.after
                                        << "±" << c.spreadAfter);
        EXPECT_EQ(geo::classify(c.before, c.spreadBefore, c.after, c.spreadAfter), c.expected);
    }
}

TEST(ProgressGeometryTest, DatesGoToXWithTheirRealTimeSpacing) {
    // Visits one day, then nine days apart: the second point stands a tenth of the way.
    const QDateTime start(QDate(2024, 1, 1), QTime(10, 0));
    const std::vector<int> xs =
        geo::xPositions({start, start.addDays(1), start.addDays(10)}, 100, 500);
    EXPECT_EQ(xs, (std::vector<int>{100, 150, 600}));

    // One visit, or several in the same minute, stand in the middle.
    EXPECT_EQ(geo::xPositions({start}, 100, 500), std::vector<int>{350});
    EXPECT_EQ(geo::xPositions({start, start}, 100, 500), (std::vector<int>{350, 350}));
    EXPECT_TRUE(geo::xPositions({}, 100, 500).empty());
}

TEST(ProgressGeometryTest, TwoHundredVisitsOverYearsStayInOrderInsideTheChart) {
    std::vector<QDateTime> times;
    QDateTime t(QDate(2015, 6, 1), QTime(9, 0));
    for (int i = 0; i < 200; ++i) {
        times.push_back(t);
        t = t.addSecs(60LL * (37 + (i * 7919) % 40000)); // uneven gaps, years in all
    }
    const std::vector<int> xs = geo::xPositions(times, 30, 280);
    ASSERT_EQ(xs.size(), 200u);
    EXPECT_EQ(xs.front(), 30);
    EXPECT_EQ(xs.back(), 310);
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
}

TEST(ProgressGeometryTest, ScoresAndSpreadBarsStayInsideTheChart) {
    EXPECT_EQ(geo::yForScore(100, 20, 100), 20);
    EXPECT_EQ(geo::yForScore(0, 20, 100), 120);
    EXPECT_EQ(geo::yForScore(37, 20, 100), 83);
    EXPECT_EQ(geo::yForScore(130, 20, 100), 20);
    EXPECT_EQ(geo::yForScore(-5, 20, 100), 120);
    EXPECT_EQ(geo::spreadBar(50, 4, 0, 100), std::make_pair(46, 54));
    EXPECT_EQ(geo::spreadBar(98, 5, 0, 100), std::make_pair(0, 7));
    EXPECT_EQ(geo::spreadBar(50, -1, 0, 100), std::make_pair(50, 50));
}

} // namespace
