// A member's visits read for the progress page from their "info.ini" alone.
#include "VisitSeries.h"

#include "ReportStore.h"
#include "TempProgramFolder.h"
#include "VisitFile.h"
#include "VisitInfoFixture.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// One -1 for each of the nine sections, so visitInfo leaves every spread key out and the reader
// must report its own missing value.
constexpr std::array<int, 9> kNoSpreads{-1, -1, -1, -1, -1, -1, -1, -1, -1};

// The newer visit is written first, so passing depends on read sorting by stamp and not on the
// order of writing.
TEST(VisitSeriesTest, ReadsScoresSpreadsAndCaptureKindOldestFirst) {
    TempProgramFolder dir;
    dir.write("Anna/202403030905/info.ini",
              visitInfo({60, 61, 62, 63, 64, 65, 66, 67}, {1, 1, 2, 1, 1, 3, 1, 5, 2}, "steady",
                        "wifi", "Cream;Serum;"));
    // An old visit: no ± and no capture section.
    dir.write("Anna/202311201745/info.ini",
              visitInfo({50, 50, 50, 50, 50, 50, 50, 58}, kNoSpreads));
    // A folder whose name is not a stamp is skipped silently: it is neither a visit nor an entry
    // in leftOut.
    dir.write("Anna/notes/info.ini", "[0]\r\nscore=1\r\n"); // not a visit folder

    const VisitSeries::Series s = VisitSeries::read(dir.file("Anna"));
    ASSERT_EQ(s.visits.size(), 2u);
    EXPECT_TRUE(s.leftOut.empty());
    const VisitSeries::Visit& old = s.visits[0];
    EXPECT_EQ(old.stamp, QStringLiteral("202311201745"));
    EXPECT_EQ(old.scores[7], 58);
    // The ninth score is the fixture's sum / 8, here (7 × 50 + 58) / 8 = 408 / 8 = 51.
    EXPECT_EQ(old.scores[8], 51);
    EXPECT_EQ(old.spreads, kNoSpreads);
    EXPECT_FALSE(old.steady);
    EXPECT_EQ(old.camera, VisitSeries::Camera::Unknown);
    const VisitSeries::Visit& fresh = s.visits[1];
    // The time comes from the folder name, read as year, month, day, hour and minute, not from the
    // file's contents.
    EXPECT_EQ(fresh.when, QDateTime(QDate(2024, 3, 3), QTime(9, 5)));
    EXPECT_EQ(fresh.spreads, (std::array<int, 9>{1, 1, 2, 1, 1, 3, 1, 5, 2}));
    EXPECT_TRUE(fresh.steady);
    EXPECT_EQ(fresh.camera, VisitSeries::Camera::WiFi);
    EXPECT_EQ(fresh.frames, 64);
    // The trailing semicolon yields no empty product.
    EXPECT_EQ(fresh.products, (QStringList{"Cream", "Serum"}));
}

// Each damaged folder fails in its own way between two good ones. The good ones must still be
// read, and every damaged one is named with a non-empty reason, in stamp order.
TEST(VisitSeriesTest, DamagedVisitsAmongGoodOnesAreLeftOutAndNamed) {
    TempProgramFolder dir;
    const QByteArray good = visitInfo({70, 70, 70, 70, 70, 70, 70, 70}, kNoSpreads);
    dir.write("Anna/202401010900/info.ini", good);
    // Keeping only the text before "[5]" leaves sections 0 to 4, so the file ends mid-visit.
    dir.write("Anna/202402010900/info.ini", good.left(good.indexOf("[5]"))); // cut short
    // replace changes every score line at once, not only the first.
    dir.write("Anna/202403010900/info.ini", QByteArray(good).replace("score=70", "score=x"));
    dir.write("Anna/202404010900/info.ini", QByteArray(good).replace("score=70", "score=170"));
    dir.write("Anna/202405010900/sb.jpg", "");             // no visit file
    QDir().mkpath(dir.file("Anna/202406010900/info.ini")); // a folder in its place
    // One byte over the size limit, so the reader must refuse on size alone.
    dir.write("Anna/202407010900/info.ini", QByteArray(VisitFile::kMaxFileBytes + 1, 'x'));
    dir.write("Anna/202412310900/info.ini", good);

    const VisitSeries::Series s = VisitSeries::read(dir.file("Anna"));
    ASSERT_EQ(s.visits.size(), 2u);
    EXPECT_EQ(s.visits[0].stamp, QStringLiteral("202401010900"));
    EXPECT_EQ(s.visits[1].stamp, QStringLiteral("202412310900"));
    QStringList named;
    for (const VisitSeries::LeftOut& l : s.leftOut) {
        named << l.stamp;
        EXPECT_FALSE(l.reason.isEmpty()) << l.stamp.toStdString();
    }
    EXPECT_EQ(named, (QStringList{"202402010900", "202403010900", "202404010900", "202405010900",
                                  "202406010900", "202407010900"}));
}

// The writer and the reader are tested together, so the two cannot drift apart on keys or layout.
TEST(VisitSeriesTest, ReadsWhatTheReportStoreSaves) {
    TempProgramFolder dir;
    ItemResults items = makeItemResults();
    for (int i = 0; i < 8; ++i)
        items[i].score = 40 + 3 * i;
    ASSERT_TRUE(ReportStore::saveVisit(dir.file("Anna"), QDateTime(QDate(2024, 5, 6), QTime(7, 8)),
                                       items, "s", "e", {"Mask"})
                    .ok);
    const VisitSeries::Series s = VisitSeries::read(dir.file("Anna"));
    ASSERT_EQ(s.visits.size(), 1u);
    // Scores 40 + 3i give 40 to 61; their sum is 404, and 404 / 8 without the fraction is the
    // expected ninth value, 50.
    EXPECT_EQ(s.visits[0].scores, (std::array<int, 9>{40, 43, 46, 49, 52, 55, 58, 61, 50}));
    EXPECT_EQ(s.visits[0].products, QStringList{"Mask"});
    // A visit saved without a capture kind keeps no spreads, and the reader reports kNoSpread.
    EXPECT_EQ(s.visits[0].spreads[3], VisitSeries::kNoSpread);
    EXPECT_FALSE(s.visits[0].steady);
    EXPECT_EQ(s.visits[0].camera, VisitSeries::Camera::Unknown);

    // A steady visit's ± and capture kind reach the progress page as saved.
    for (int i = 0; i < 8; ++i)
        items[i].spread = 1 + i % 3;
    // The second visit is saved later, so it is expected at index 1 once read sorts oldest first.
    ASSERT_TRUE(ReportStore::saveVisit(dir.file("Anna"), QDateTime(QDate(2024, 6, 6), QTime(7, 8)),
                                       items, "s", "e", {}, {},
                                       {CaptureKind::Mode::Steady, CaptureKind::Camera::WiFi, 48})
                    .ok);
    const VisitSeries::Series both = VisitSeries::read(dir.file("Anna"));
    ASSERT_EQ(both.visits.size(), 2u);
    const VisitSeries::Visit& steady = both.visits[1];
    // Spreads 1 + i % 3 give 1, 2, 3, 1, 2, 3, 1, 2; the ninth is whatever averageSpread computes
    // from the same items.
    EXPECT_EQ(steady.spreads,
              (std::array<int, 9>{1, 2, 3, 1, 2, 3, 1, 2, ReportStore::averageSpread(items)}));
    EXPECT_TRUE(steady.steady);
    EXPECT_EQ(steady.camera, VisitSeries::Camera::WiFi);
    EXPECT_EQ(steady.frames, 48);
}

} // namespace
