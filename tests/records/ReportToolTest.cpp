// velatrix-report run as a separate process from a copy of the program folder,
// the way a salon's export script runs it.
#include "DamagedVisit.h"
#include "DataConnection.h"
#include "ReportStore.h"
#include "TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// What one run of the tool left: status is its exit code, or -1 when the process did not end
// normally, for example by crashing. out and err hold its standard output and standard error, read
// as UTF-8.
struct Outcome {
    int status;
    QString out;
    QString err;
};

// Each test gets a fresh copy of the program folder. It holds the velatrix-report executable and
// one stored visit of Anna, which the constructor saves at 2024-03-03 09:05 into
// Reports/Anna/202403030905.
class ReportToolTest : public ::testing::Test {
protected:
    // Fills the first eight item scores. The tool prints a ninth number itself, and the first test
    // expects it to be 77: the mean 619 / 8 = 77.375 with its fraction dropped.
    ReportToolTest() {
        ItemResults items = makeItemResults();
        const std::array<int, 8> scores{90, 85, 70, 60, 55, 100, 80, 79};
        for (int i = 0; i < 8; ++i)
            items[i].score = scores[i];
        // A constructor cannot use ASSERT_*, so a failed save is only recorded and the tests then
        // fail on the missing visit. The path is joined without a separator, so dir.path() ends
        // with one.
        EXPECT_TRUE(ReportStore::saveVisit(dir.path() + QStringLiteral("Reports/Anna"),
                                           QDateTime(QDate(2024, 3, 3), QTime(9, 5)), items,
                                           "Drink water.", "See you soon.", {})
                        .ok);
    }

    // Starts the copied tool with the given arguments and waits up to 60 s. Both streams are read
    // only after it has finished.
    Outcome run(const QStringList& args) {
        QProcess process;
        process.start(dir.path() + QStringLiteral("velatrix-report"), args);
        process.waitForFinished(60000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    TempProgramFolder dir{"Language", "PreSetting", "icons", "velatrix-report"};
};

TEST_F(ReportToolTest, RendersAStoredVisitAndPrintsItsNineScores) {
    const QString pdf = dir.file(QStringLiteral("out/anna.pdf"));
    const QString png = dir.file(QStringLiteral("anna.png"));
    // Writing out/.keep makes the out folder exist before the tool is handed a PDF path inside it.
    dir.write(QStringLiteral("out/.keep"), "");
    const Outcome o = run({dir.file(QStringLiteral("Reports/Anna/202403030905")),
                           QStringLiteral("--pdf"), pdf, QStringLiteral("--png"), png});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    // A visit without a measured ± prints a dash for each.
    EXPECT_EQ(o.out,
              QStringLiteral("90 85 70 60 55 100 80 79 77\n"
                             "\u2013 \u2013 \u2013 \u2013 \u2013 \u2013 \u2013 \u2013 \u2013\n"));
    // A PDF file begins with the five bytes %PDF-, and that is all that is checked of it.
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(5), "%PDF-");
    // QImage is null when the file is missing or cannot be decoded, so a null page means the tool
    // wrote no usable PNG.
    const QImage page(png);
    ASSERT_FALSE(page.isNull());
    // The summary page at its own size, which fits the screen beside the menu.
    EXPECT_EQ(page.size(), QSize(1100, 694));
}

// A second visit, captured steady with a ± for each item, is stored beside the constructor's. Its
// ninth score 72 matches 581 / 8 = 72.625 with the fraction dropped, just as 77 does in the first
// test.
TEST_F(ReportToolTest, SteadyVisitPrintsItsNineSpreadsOnTheSecondLine) {
    ItemResults items = makeItemResults();
    const std::array<int, 8> scores{52, 85, 70, 60, 55, 100, 80, 79};
    const std::array<int, 8> spreads{1, 1, 1, 2, 1, 1, 1, 4};
    for (int i = 0; i < 8; ++i) {
        items[i].score = scores[i];
        items[i].spread = spreads[i];
    }
    const CaptureKind steady{CaptureKind::Mode::Steady, CaptureKind::Camera::Usb, 64};
    // The date 2024-04-03 09:05 gives the folder name 202404030905 that the run below is pointed
    // at.
    ASSERT_TRUE(ReportStore::saveVisit(dir.path() + QStringLiteral("Reports/Anna"),
                                       QDateTime(QDate(2024, 4, 3), QTime(9, 5)), items, {}, {}, {},
                                       {}, steady)
                    .ok);
    const Outcome o = run({dir.file(QStringLiteral("Reports/Anna/202404030905"))});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    // The average shares item 0's ±: both are the mean of items 1-7.
    const QStringList lines = o.out.split('\n');
    // The output ends with a newline, so splitting on it gives the two lines plus an empty third
    // part.
    ASSERT_EQ(lines.size(), 3) << o.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("52 85 70 60 55 100 80 79 72"));
    // The ninth spread comes from ReportStore::averageSpread on the same items rather than being
    // written out, so this line follows whatever that function computes.
    EXPECT_EQ(lines[1],
              QStringLiteral("1 1 1 2 1 1 1 4 %1").arg(ReportStore::averageSpread(items)));
}

// Neither folder can be read as a visit: the first was never written, and the second holds only
// sb.jpg. Each must give status 2, nothing on standard output and exactly one error line with the
// tool's prefix.
TEST_F(ReportToolTest, FolderThatIsNotAReadableVisitExitsTwoWithOneLine) {
    // Writing the file also creates the visit folder, so the folder exists but has no info.ini.
    dir.write(QStringLiteral("Reports/Anna/202401010000/sb.jpg"), "");
    for (const QString& folder : {dir.file(QStringLiteral("Reports/Anna/209901010000")),
                                  dir.file(QStringLiteral("Reports/Anna/202401010000"))}) {
        SCOPED_TRACE(folder.toStdString());
        const Outcome o = run({folder});
        EXPECT_EQ(o.status, 2);
        EXPECT_TRUE(o.out.isEmpty());
        EXPECT_EQ(o.err.count('\n'), 1) << o.err.toStdString();
        EXPECT_TRUE(o.err.startsWith(QStringLiteral("velatrix-report: ")));
    }
    // Status 2 also covers usage errors: no arguments at all, or --pdf with no path after it.
    EXPECT_EQ(run({}).status, 2);
    EXPECT_EQ(run({dir.file(QStringLiteral("Reports/Anna/202403030905")), "--pdf"}).status, 2);
}

// The page of a member the database knows shows her sex and age; without the
// database the same page shows "-" there, so the two pictures differ.
TEST_F(ReportToolTest, MemberInTheDatabaseShowsHerSexAndAge) {
    // The picture without a database is taken first, before UserData.mdb exists in the folder.
    const QString visit = dir.file(QStringLiteral("Reports/Anna/202403030905"));
    const QString without = dir.file(QStringLiteral("without.png"));
    ASSERT_EQ(run({visit, QStringLiteral("--png"), without}).status, 0);

    const QString database = dir.file(QStringLiteral("UserData.mdb"));
    ASSERT_TRUE(DataConnection::EnsureFile(database, DataConnection::Kind::Members));
    {
        // The connection lives in this block and is destroyed at its end, before the tool runs and
        // opens the file.
        DataConnection db;
        ASSERT_TRUE(db.Connect(database));
        ASSERT_TRUE(db.OpenQuery(DataConnection::Query::All));
        ASSERT_TRUE(db.AddNew());
        db.SetField(QStringLiteral("Number"), QStringLiteral("1"));
        db.SetField(QStringLiteral("Name"), QStringLiteral("Anna"));
        db.SetField(QStringLiteral("Sex"), QStringLiteral("1"));
        db.SetField(QStringLiteral("Age"), QStringLiteral("34"));
        ASSERT_TRUE(db.Update()) << db.lastError().toStdString();
    }
    // The file's bytes are kept so the test can show afterwards that rendering with the database
    // left the file unchanged.
    const QByteArray before = dir.read(QStringLiteral("UserData.mdb"));
    const QString with = dir.file(QStringLiteral("with.png"));
    const Outcome o = run({visit, QStringLiteral("--png"), with});
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_NE(QImage(with), QImage(without));
    EXPECT_EQ(dir.read(QStringLiteral("UserData.mdb")), before); // only read
}

// A damaged visit file is refused with exit status 2 and one line naming the
// file, never printed as a visit of zeros; a FIFO does not hang the tool.
TEST_F(ReportToolTest, DamagedVisitExitsTwoNamingTheFile) {
    // Each damage case starts again from the intact info.ini that is read here.
    const QString visit = dir.file(QStringLiteral("Reports/Anna/202403030905"));
    const QByteArray whole = dir.read(QStringLiteral("Reports/Anna/202403030905/info.ini"));
    for (const DamagedVisit& c : DamagedVisit::cases()) {
        SCOPED_TRACE(c.label);
        // Removes a directory that an earlier case may have left at the info.ini path; on a plain
        // file this does nothing. replace then writes the intact bytes back, so no case builds on
        // the previous one.
        QDir(visit + QStringLiteral("/info.ini")).removeRecursively();
        DamagedVisit::replace(visit + QStringLiteral("/info.ini"), whole);
        c.damage(visit + QStringLiteral("/info.ini"));
        const Outcome o = run({visit});
        EXPECT_EQ(o.status, 2);
        EXPECT_TRUE(o.out.isEmpty()) << o.out.toStdString();
        EXPECT_EQ(o.err.count('\n'), 1) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(QStringLiteral("info.ini"))) << o.err.toStdString();
    }
}

} // namespace
