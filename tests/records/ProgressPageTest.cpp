// The progress page drawn offscreen, checked by the pixels that carry its rules,
// and its dialog's click-through to a visit.
#include "CGdipButton.h"
#include "CHistoryRecordDlg.h"
#include "CProgressDlg.h"
#include "CProgressPage.h"
#include "CTessalyApp.h"
#include "DataPaths.h"
#include "SingleReportGeometry.h"
#include "TempProgramFolder.h"
#include "TextLookup.h"
#include "TipRecorder.h"
#include "VisitInfoFixture.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// The time is parsed from the stamp as yyyyMMddHHmm, and every entry of scores and spreads gets
// the same score and spread.
VisitSeries::Visit visit(const QString& stamp, int score, int spread, VisitSeries::Camera camera) {
    VisitSeries::Visit v;
    v.stamp = stamp;
    v.when = QDateTime::fromString(stamp, QStringLiteral("yyyyMMddHHmm"));
    v.scores.fill(score);
    v.spreads.fill(spread);
    v.camera = camera;
    return v;
}

class ProgressPageTest : public ::testing::Test {
protected:
    // Each test starts from two visits, 50 ± 2 in January and 80 ± 2 in March, with three charts
    // changed from the plain rise.
    ProgressPageTest() {
        TextLookup::chooseLanguageFile(2);
        TipRecorder::install(app, tips);
        // Every item: 50 ± 2 with the USB camera, then 80 ± 2 with the Wi-Fi
        // camera (a real rise); pores rise only to 53 (inside the ±), skin
        // colour's later visit has no ± (no verdict), gloss falls to 40.
        VisitSeries::Visit a = visit("202401010900", 50, 2, VisitSeries::Camera::Usb);
        VisitSeries::Visit b = visit("202403010900", 80, 2, VisitSeries::Camera::WiFi);
        // Chart 7: 53 − 50 = 3 is not more than 2 + 2 = 4, so it shows no measurable change.
        b.scores[7] = 53;
        // Chart 4: 40 − 50 = −10 goes beyond 4, so it shows a real fall.
        b.scores[4] = 40;
        // Chart 0's later visit has no spread, so that segment gets no verdict.
        b.spreads[0] = VisitSeries::kNoSpread;
        series.visits = {a, b};
    }

    static QColor at(const QImage& page, const QPoint& p) { return page.pixelColor(p); }

    TempProgramFolder dir{"Language", "PreSetting", "icons"};
    CTessalyApp app{dir.path()};
    QStringList tips;
    // Tests change this series before they build a page from it.
    VisitSeries::Series series;
};

TEST_F(ProgressPageTest, EachSegmentIsDrawnAsItsVerdict) {
    const CProgressPage page(series, "Anna");
    const QImage picture = page.render();
    // A verdict triangle sits at the middle of the segment between a chart's first and second
    // points.
    const auto midpoint = [&](int chart) {
        return (page.pointOf(chart, 0) + page.pointOf(chart, 1)) / 2;
    };
    // A real rise: the triangle in the score rule's top colour sits on the segment.
    const QColor rise = SingleReportGeometry::scoreColour(100);
    EXPECT_EQ(at(picture, midpoint(3)), rise);
    EXPECT_EQ(at(picture, midpoint(8)), rise);
    // A real fall is drawn in the score rule's colour for 0.
    EXPECT_EQ(at(picture, midpoint(4)), SingleReportGeometry::scoreColour(0));
    // Inside the ±: a grey segment and no triangle.
    const QPoint poresQuarter = (page.pointOf(7, 0) * 3 + page.pointOf(7, 1)) / 4;
    EXPECT_EQ(at(picture, poresQuarter), QColor(175, 175, 175));
    EXPECT_NE(at(picture, midpoint(7)), rise);
    // No ± on one side: no verdict mark of either kind where the segment's middle is.
    const QColor skinMid = at(picture, midpoint(0));
    EXPECT_NE(skinMid, rise);
    EXPECT_NE(skinMid, QColor(175, 175, 175));
    // The ± bar of the first visit reaches 2 points above its point.
    const QPoint first = page.pointOf(3, 0);
    const QRect plot = CProgressPage::plotRect(3);
    // Two score points in pixels: with a plot 201 pixels high, 200 * 2 / 100 = 4.
    const int twoPoints = (plot.height() - 1) * 2 / 100;
    EXPECT_NE(at(picture, first - QPoint(0, twoPoints)), QColor(248, 248, 248));
    // Three pixels beyond the bar's end the background shows, so the bar stops at the spread.
    EXPECT_EQ(at(picture, first - QPoint(0, twoPoints + 3)), QColor(248, 248, 248));
}

TEST_F(ProgressPageTest, CameraKindChangeIsMarkedInEveryChartAndUnknownIsNot) {
    // This counts pixels in the camera-change colour in the top 30 rows of a chart's plot at
    // column x.
    const auto blueInColumn = [](const QImage& picture, int chart, int x) {
        const QRect plot = CProgressPage::plotRect(chart);
        int blue = 0;
        for (int y = plot.top(); y < plot.top() + 30; ++y)
            blue += picture.pixelColor(x, y) == QColor(70, 130, 200);
        return blue;
    };
    {
        const CProgressPage page(series, "Anna");
        const QImage picture = page.render();
        for (int chart = 0; chart < 9; ++chart)
            EXPECT_GT(blueInColumn(picture, chart, page.pointOf(chart, 1).x()), 10) << chart;
    }
    // With the earlier camera unknown, no change of camera can be seen, so no mark is drawn.
    series.visits[0].camera = VisitSeries::Camera::Unknown;
    const CProgressPage page(series, "Anna");
    EXPECT_EQ(blueInColumn(page.render(), 4, page.pointOf(4, 1).x()), 0);
}

TEST_F(ProgressPageTest, ClickingAPointOpensThatVisitAndLeftOutVisitsAreNamed) {
    series.leftOut.push_back({"202402010900", "no score for item 5"});
    CProgressDlg dlg(series, "Anna");
    // The left-out visit is named in one tip as soon as the dialog is built.
    ASSERT_EQ(tips.size(), 1);
    EXPECT_TRUE(tips[0].contains(QStringLiteral("202402010900")));
    dlg.show();
    CProgressPage* page = dlg.page();
    // A click beside every point picks nothing.
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(dlg.isVisible());
    // A click 2 pixels right and 1 pixel up of chart 5's first point still picks that visit,
    // closes the dialog and returns its stamp.
    QTest::mouseClick(page, Qt::LeftButton, {}, page->pointOf(5, 0) + QPoint(2, -1));
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.visitStamp(), QStringLiteral("202401010900"));
}

TEST_F(ProgressPageTest, OneVisitAndTwoHundredVisitsDrawInsideTheirCharts) {
    series.visits.resize(1);
    // A single visit stands at the middle, for example a plot with left 30 and width 281 gives 30
    // + 280 / 2 = 170.
    EXPECT_EQ(CProgressPage(series, "Anna").pointOf(0, 0).x(),
              CProgressPage::plotRect(0).left() + (CProgressPage::plotRect(0).width() - 1) / 2);
    VisitSeries::Series many;
    // There are 200 visits about five days apart, with scores from 30 to 79 and spreads from 0 to
    // 3.
    for (int i = 0; i < 200; ++i)
        many.visits.push_back(visit(QDateTime(QDate(2020, 1, 1), QTime(9, 0))
                                        .addDays(i * 5 + i % 3)
                                        .toString(QStringLiteral("yyyyMMddHHmm")),
                                    30 + i % 50, i % 4, VisitSeries::Camera::Usb));
    const CProgressPage page(many, "Anna");
    EXPECT_EQ(page.render().size(), CProgressPage::kPageSize);
    for (int chart : {0, 8}) {
        // The oldest visit sits on the plot's left edge and the newest on its right edge.
        EXPECT_EQ(page.pointOf(chart, 0).x(), CProgressPage::plotRect(chart).left());
        EXPECT_EQ(page.pointOf(chart, 199).x(), CProgressPage::plotRect(chart).right());
    }
}

TEST_F(ProgressPageTest, HistoryOffersProgressOnlyWithTwoReadableVisits) {
    const QString member = DataPaths::memberReportFolder(app, "Anna");
    // dir.write takes a path relative to the program folder, so the folder's own prefix is cut
    // off.
    const QString relative = member.mid(dir.path().size());
    const auto progressEnabled = [] {
        CHistoryRecordDlg history("Anna");
        return history.findChild<CGdipButton*>(QStringLiteral("progress"))->isEnabled();
    };
    dir.write(relative + "/202401010900/info.ini",
              visitInfo({50, 50, 50, 50, 50, 50, 50, 50}, {2, 2, 2, 2, 2, 2, 2, 2, 2}));
    // A damaged visit does not count, so one readable visit still leaves Progress off.
    dir.write(relative + "/202402010900/info.ini", "[0]\r\nscore=50\r\n");
    EXPECT_FALSE(progressEnabled());
    dir.write(relative + "/202403010900/info.ini",
              visitInfo({60, 60, 60, 60, 60, 60, 60, 60}, {2, 2, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_TRUE(progressEnabled());
}

} // namespace
