// The summary report, offscreen: what each mode shows, Save with its tips,
// the saved picture, print and PDF, and a page without its product database.
#include "CSummaryReport.h"
#include "CTessalyApp.h"
#include "CurrentMember.h"
#include "DataPaths.h"
#include "MemberRecord.h"
#include "PageExport.h"
#include "PdfText.h"
#include "PicturePrinter.h"
#include "ProductTable.h"
#include "ReportPaths.h"
#include "ReportStore.h"
#include "SharedFonts.h"
#include "SummaryGeometry.h"
#include "SummaryIds.h"
#include "TempProgramFolder.h"
#include "TextLookup.h"
#include "TipRecorder.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>

#include <gtest/gtest.h>

namespace {

// The seconds are dropped on the page: visit stamps read 202403030905 and the header "2024-03-03
// 09:05".
const QDateTime kNow(QDate(2024, 3, 3), QTime(9, 5, 40));

ProductRecord product(const QString& name) {
    ProductRecord p;
    p.name = name;
    p.type = QStringLiteral("Care");
    p.model = QStringLiteral("M1");
    return p;
}

// Each test gets a fresh temporary program folder, an app rooted there, Anna as current member, a
// fixed clock and eight item results; tips are recorded as kind, colon, text, as the expectations
// read them.
class SummaryReportTest : public ::testing::Test {
protected:
    SummaryReportTest() {
        TextLookup::chooseLanguageFile(2);
        TipRecorder::install(app, tips);
        member.name = QStringLiteral("Anna");
        member.sex = QStringLiteral("Woman");
        member.age = QStringLiteral("31");
        member.selected = 1;
        CurrentMember::set(&member);
        CSummaryReport::setClockForTesting([] { return kNow; });
        items = makeItemResults();
        // Item 4 has the lowest score, 55, which is why its suggestion becomes the overall one in
        // the tests below.
        const std::array<int, 8> scores{90, 85, 70, 60, 55, 100, 80, 79};
        for (int i = 0; i < 8; ++i) {
            items[i].score = scores[i];
            items[i].suggestionText = "suggestion of item " + std::to_string(i);
        }
    }
    // Puts back the global member, clock and export seams, so no later test sees this test's
    // state.
    ~SummaryReportTest() override {
        CurrentMember::set(nullptr);
        CSummaryReport::setClockForTesting({});
        PageExport::setSeamsForTesting({});
    }

    // An ASSERT inside this void helper only returns from the helper; the calling test goes on.
    void addCatalogue(const QStringList& names) {
        ProductTable table(app);
        ASSERT_TRUE(table.open());
        for (const QString& name : names) {
            ProductRecord p = product(name);
            ASSERT_EQ(table.add(p), DataResult::Ok);
        }
    }

    // Labels are found by an object name equal to their numeric id.
    QString text(CSummaryReport& page, int id) {
        return page.findChild<QLabel*>(QString::number(id))->text();
    }

    // dir is declared before app, so it is built first and app receives its path; they are
    // destroyed in the reverse order.
    TempProgramFolder dir{"Language", "PreSetting", "icons"};
    CTessalyApp app{dir.path()};
    MemberRecord member;
    ItemResults items;
    QStringList tips;
};

TEST_F(SummaryReportTest, MeasuredSpreadsShowBesideTheirBarsOnceCounted) {
    items[0].spread = 3;
    items[5].spread = 12;
    // The fourth argument is left empty here, so no visit folder and no product supplier are
    // given.
    CSummaryReport page(0, items, nullptr, {});
    // Spreads stay blank until the animation has counted up.
    EXPECT_TRUE(text(page, SummaryIds::kItemSpreads[0]).isEmpty());
    page.finishAnimation();
    EXPECT_EQ(text(page, SummaryIds::kItemSpreads[0]), QStringLiteral("\u00b1 3"));
    EXPECT_EQ(text(page, SummaryIds::kItemSpreads[5]), QStringLiteral("\u00b1 12"));
    // Item 1 has no measured spread, so it shows a dash.
    EXPECT_EQ(text(page, SummaryIds::kItemSpreads[1]), QStringLiteral("\u00b1 \u2013"));
    // Between the number and the radar, on the bar's line.
    const QLabel* number = page.findChild<QLabel*>(QString::number(SummaryIds::kItemScores[5]));
    const QLabel* spread = page.findChild<QLabel*>(QString::number(SummaryIds::kItemSpreads[5]));
    EXPECT_GE(spread->x(), number->geometry().right());
    EXPECT_EQ(spread->y(), number->y());
    EXPECT_LE(spread->geometry().right(),
              page.findChild<QLabel*>(QString::number(SummaryIds::kRadar))->x());
}

TEST_F(SummaryReportTest, FreshPageShowsHeaderLowestSuggestionAndAnimatesToTheScores) {
    // The last argument pairs a visit folder, empty for a fresh page, with a function that
    // supplies the recommended products.
    CSummaryReport page(0, items, nullptr,
                        {QString(), [] { return std::vector<ProductRecord>{product("Serum")}; }});
    EXPECT_EQ(text(page, 1106), QStringLiteral("Anna"));
    EXPECT_EQ(text(page, 1110), QStringLiteral("31"));
    EXPECT_EQ(text(page, 1127), QStringLiteral("2024-03-03 09:05"));
    EXPECT_EQ(page.overallSuggestion(), QStringLiteral("suggestion of item 4")); // gloss, 55
    EXPECT_TRUE(page.expertSuggestion().isEmpty());
    // A fresh page keeps the expert box editable and Save visible; a stored visit below reverses
    // both.
    EXPECT_FALSE(
        page.findChild<QPlainTextEdit*>(QString::number(SummaryIds::kExpert))->isReadOnly());
    EXPECT_FALSE(page.findChild<QAbstractButton*>(QString::number(SummaryIds::kSave))->isHidden());
    EXPECT_EQ(page.productRows(), QStringList{QStringLiteral("Serum")});

    // Scores stay blank until finishAnimation jumps to the final values.
    ASSERT_TRUE(page.animationStarted());
    EXPECT_TRUE(text(page, SummaryIds::kItemScores[0]).isEmpty());
    page.finishAnimation();
    EXPECT_TRUE(page.animationFinished());
    EXPECT_EQ(text(page, SummaryIds::kItemScores[0]), QStringLiteral("90"));
    EXPECT_EQ(text(page, SummaryIds::kItemScores[4]), QStringLiteral("55")); // item 4's number
    EXPECT_EQ(text(page, SummaryIds::kItemScores[5]), QStringLiteral("100"));
    // Beside each bar its ±; none measured (a single frame) shows a dash.
    EXPECT_EQ(text(page, SummaryIds::kItemSpreads[0]), QStringLiteral("\u00b1 \u2013"));

    // Each bar ends where 1.9 * score ends.
    const QImage shot = page.grab().toImage();
    for (int i : {2, 4, 5}) {
        // Each bar's track is derived from its score label's geometry.
        const QLabel* label = page.findChild<QLabel*>(QString::number(1264 + i));
        const QRect track = SummaryGeometry::barTrack(label->geometry());
        const int width = SummaryGeometry::barWidth(items[i].score);
        const int y = track.center().y();
        EXPECT_EQ(QColor(shot.pixel(track.left() + width - 1, y)), QColor(111, 215, 174)) << i;
        // A score of 100 can fill the whole track, so the pixel after the bar is only checked when
        // it is still inside the track.
        if (width < track.width()) {
            EXPECT_EQ(QColor(shot.pixel(track.left() + width, y)), QColor(245, 245, 245)) << i;
        }
    }
}

TEST_F(SummaryReportTest, SaveWritesTheVisitAndHistoryModeShowsItAgain) {
    // The catalogue holds "Serum" and "Night Cream", while the page's supplier returns "serum" and
    // "Gone".
    addCatalogue({QStringLiteral("Serum"), QStringLiteral("Night Cream")});
    {
        // The scope destroys the fresh page after Save, before the visit is read back.
        CSummaryReport fresh(
            0, items, nullptr,
            {QString(), [] {
                 return std::vector<ProductRecord>{product("serum"), product("Gone")};
             }});
        fresh.findChild<QPlainTextEdit*>(QString::number(SummaryIds::kExpert))
            ->setPlainText(QStringLiteral("Come back in a month."));
        fresh.findChild<QAbstractButton*>(QString::number(SummaryIds::kSave))->click();
    }
    ASSERT_EQ(tips, QStringList{"0:" + TextLookup::text("IDS_SAVE_SUCCESS")});
    const QString visit = ReportPaths::visitFolder(app, member, QStringLiteral("202403030905"));
    EXPECT_EQ(visit, dir.path() + QStringLiteral("Reports/Anna/202403030905"));
    // Products are stored as the page had them, each name followed by ';', without matching
    // against the catalogue.
    EXPECT_EQ(ReportStore::loadFreeTexts(visit).products, QStringLiteral("serum;Gone;"));

    ItemResults loaded = makeItemResults();
    ASSERT_TRUE(ReportStore::loadVisit(visit, loaded, nullptr));
    // Mode 1 with the visit folder and no supplier shows the stored visit.
    CSummaryReport stored(1, loaded, nullptr, {visit, {}});
    EXPECT_EQ(stored.scores(), (std::array<int, 8>{90, 85, 70, 60, 55, 100, 80, 79}));
    EXPECT_EQ(stored.overallSuggestion(), QStringLiteral("suggestion of item 4"));
    EXPECT_EQ(stored.expertSuggestion(), QStringLiteral("Come back in a month."));
    EXPECT_TRUE(
        stored.findChild<QPlainTextEdit*>(QString::number(SummaryIds::kExpert))->isReadOnly());
    EXPECT_TRUE(stored.findChild<QAbstractButton*>(QString::number(SummaryIds::kSave))->isHidden());
    // "serum" matches "Serum" ignoring case; "Gone" is in no catalogue record.
    EXPECT_EQ(stored.productRows(), QStringList{QStringLiteral("Serum")});
}

// Saving one page twice in a minute replaces its visit; another page's visit
// in the same minute takes the next minute and the tip says so.
TEST_F(SummaryReportTest, SecondVisitInTheMinuteIsKeptAndTheTipSaysWhere) {
    // Both saves by first fall in 09:05 and replace the same visit; second, another page in that
    // minute, is moved to 09:06.
    CSummaryReport first(0, items, nullptr);
    first.OnSave();
    first.OnSave();
    CSummaryReport second(0, items, nullptr);
    second.OnSave();
    ASSERT_EQ(tips.size(), 3);
    EXPECT_EQ(tips[0], "0:" + TextLookup::text("IDS_SAVE_SUCCESS"));
    EXPECT_EQ(tips[1], "0:" + TextLookup::text("IDS_SAVE_SUCCESS"));
    EXPECT_EQ(tips[2],
              "0:" +
                  TextLookup::text("IDS_SAVE_NEXT_MINUTE").arg(QStringLiteral("2024-03-03 09:06")));
    // The listing holds two visits, the later one stamped 202403030906.
    const auto visits = ReportStore::listHistory(ReportPaths::memberReportFolder(app, member));
    ASSERT_EQ(visits.size(), 2u);
    EXPECT_EQ(visits[1].stamp, QStringLiteral("202403030906"));
}

TEST_F(SummaryReportTest, FailedSaveShowsAnErrorNamingTheFileAndNoSuccess) {
    // A file at the member folder's path makes creating the visit folder fail.
    dir.write(QStringLiteral("Reports/Anna"), "a file where the member folder belongs");
    CSummaryReport page(0, items, nullptr);
    page.OnSave();
    ASSERT_EQ(tips.size(), 1);
    // A file error, not a database error.
    EXPECT_TRUE(tips[0].startsWith("1:" + TextLookup::text("IDS_WARN_FILE")));
    EXPECT_TRUE(tips[0].contains(dir.path() + QStringLiteral("Reports/Anna")));
}

TEST_F(SummaryReportTest, MissingDatabaseGivesAnErrorTipAndNoAnimation) {
    // With a folder at the database path the constructor gives one kind-1 tip, and finishAnimation
    // then leaves the scores blank.
    QDir().mkpath(DataPaths::productDatabase(app)); // a folder where the file belongs
    CSummaryReport page(0, items, nullptr);
    ASSERT_EQ(tips.size(), 1);
    EXPECT_TRUE(tips[0].startsWith("1:" + TextLookup::text("IDS_WARN_CATCH")));
    EXPECT_FALSE(page.animationStarted());
    page.finishAnimation();
    EXPECT_TRUE(text(page, SummaryIds::kItemScores[0]).isEmpty());
}

// One printer, whose "paper" is a PDF file per print.
QList<PageExport::PrinterEntry> onePrinter() {
    return {{QStringLiteral("Front desk"), QPrinter::Idle}};
}

TEST_F(SummaryReportTest, EveryPrintDrawsThePageAsItIsNowAndKeepsItsPicture) {
    QStringList printed;
    QStringList titles;
    // The seams are a file chooser, a print step and a printer list; this test sets only the last
    // two.
    PageExport::setSeamsForTesting(
        {{},
         [&](QPrinter& printer) {
             titles << printer.docName();
             // Each print names its PDF from the count so far: printed0.pdf, then printed1.pdf.
             printed << dir.path() + QStringLiteral("printed%1.pdf").arg(printed.size());
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(printed.last());
             return true;
         },
         onePrinter});
    CSummaryReport page(0, items, nullptr);
    page.finishAnimation();
    // The bitmap goes to Guests-Image/Anna/Report, named member, report title and visit stamp.
    const QString bmp = dir.path() + QStringLiteral("Guests-Image/Anna/Report/Anna_") +
                        TextLookup::text("IDS_MAIN_ZJCL") + QStringLiteral("_202403030905.bmp");
    EXPECT_EQ(page.savedReportFile(), bmp);
    page.findChild<QAbstractButton*>(QString::number(SummaryIds::kPrint))->click();
    ASSERT_TRUE(QFile::exists(bmp));
    QFile file(bmp);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readAll();
    // "BM" is the BMP file signature; the bytes must equal a fresh encoding of the reloaded image.
    EXPECT_EQ(first.left(2), "BM");
    EXPECT_EQ(first, PicturePrinter::bitmapBytes(QImage(bmp)));
    // Save and Print were hidden for the capture and are back.
    EXPECT_FALSE(page.findChild<QAbstractButton*>(QString::number(SummaryIds::kPrint))->isHidden());

    // Within the same minute, the edited page is printed, not the first capture.
    page.findChild<QPlainTextEdit*>(QString::number(SummaryIds::kExpert))
        ->setPlainText("Changed advice");
    // A second print in the same minute rewrites the same bitmap with the edited text.
    page.OnPrint();
    QFile again(bmp);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_NE(again.readAll(), first);
    ASSERT_EQ(printed.size(), 2);
    EXPECT_TRUE(QFile(printed[1]).size() > 0);
    // The job is named after the report, not after the customer's file.
    EXPECT_EQ(titles, QStringList(2, TextLookup::text("IDS_MAIN_ZJCL") + " 2024-03-03 09:05"));
    EXPECT_FALSE(titles[0].contains(QStringLiteral("Anna")));
    // Successful prints raise no tips.
    EXPECT_TRUE(tips.isEmpty());
}

TEST_F(SummaryReportTest, PrintWithoutAPrinterSaysSoAndPointsToPdf) {
    // An empty printer list gives one kind-1 tip and nothing is printed.
    PageExport::setSeamsForTesting({{}, {}, [] { return QList<PageExport::PrinterEntry>{}; }});
    CSummaryReport page(0, items, nullptr);
    page.finishAnimation();
    page.OnPrint();
    EXPECT_EQ(tips, QStringList{"1:" + TextLookup::text("IDS_NO_PRINTER")});
}

TEST_F(SummaryReportTest, PdfIsTheVisitOnScreenEvenASecondVisitInTheSameMinute) {
    QString proposed;
    QString chosen;
    // The chooser records the proposed path and returns chosen, read by reference at call time, so
    // changing chosen between exports redirects each PDF.
    PageExport::setSeamsForTesting({[&](QWidget*, const QString& p) {
                                        proposed = p;
                                        return chosen;
                                    },
                                    {},
                                    {}});
    const QString expectedPdf = dir.path() + QStringLiteral("Guests-Image/Anna/Report/Anna_") +
                                TextLookup::text("IDS_MAIN_ZJCL") +
                                QStringLiteral("_202403030905.pdf");
    chosen = dir.path() + QStringLiteral("first.pdf");
    {
        CSummaryReport page(0, items, nullptr);
        page.finishAnimation();
        page.findChild<QPlainTextEdit*>(QString::number(SummaryIds::kExpert))
            ->setPlainText("Drink more water");
        page.findChild<QAbstractButton*>(QStringLiteral("exportPdf"))->click();
    }
    EXPECT_EQ(proposed, expectedPdf);
    // The success tip names the chosen file in parentheses.
    ASSERT_EQ(tips, QStringList{"0:" + TextLookup::text("IDS_SAVE_SUCCESS") + " (" + chosen + ")"});
    const QString firstText = PdfText::text(chosen);
    EXPECT_TRUE(firstText.contains(QStringLiteral("Anna"))) << firstText.toStdString();
    EXPECT_TRUE(firstText.contains(QStringLiteral("Drink more water")));
    const QSizeF size = PdfText::pageSize(chosen);
    EXPECT_GT(size.width(), size.height()) << "the page is landscape, so is the PDF";
    // Left for people to open in a viewer and search.
    QDir().mkpath(TempProgramFolder::artifactsFolder());
    // QFile::copy does not overwrite an existing file, so the old artifact is removed first.
    QFile::remove(TempProgramFolder::artifactsFolder() + "summary_report.pdf");
    QFile::copy(chosen, TempProgramFolder::artifactsFolder() + "summary_report.pdf");

    // Another visit, the same member, the same minute: its own scores and texts.
    for (int i = 0; i < 8; ++i)
        items[i].score = 20 + i;
    // Scores now run 20 to 27, so item 0 has the lowest score and its new suggestion is the one
    // expected in the second PDF.
    items[0].suggestionText = "Second visit advice";
    chosen = dir.path() + QStringLiteral("second.pdf");
    {
        CSummaryReport page(0, items, nullptr);
        page.finishAnimation();
        page.findChild<QPlainTextEdit*>(QString::number(SummaryIds::kExpert))
            ->setPlainText("Sleep more");
        // OnExportPdf is called directly here rather than through the button.
        page.OnExportPdf();
    }
    const QString secondText = PdfText::text(chosen);
    EXPECT_TRUE(secondText.contains(QStringLiteral("Sleep more")));
    EXPECT_TRUE(secondText.contains(QStringLiteral("Second visit advice")));
    EXPECT_FALSE(secondText.contains(QStringLiteral("Drink more water")));
}

TEST_F(SummaryReportTest, UnwritableReportFolderGivesAnErrorTip) {
    // The chooser accepts the proposed path unchanged; a file where the Report folder belongs
    // makes the write fail, with a kind-1 tip naming that folder.
    PageExport::setSeamsForTesting({[](QWidget*, const QString& p) { return p; }, {}, {}});
    dir.write(QStringLiteral("Guests-Image/Anna/Report"), "a file where the folder belongs");
    CSummaryReport page(0, items, nullptr);
    page.OnExportPdf();
    ASSERT_EQ(tips.size(), 1);
    EXPECT_TRUE(tips[0].startsWith("1:"));
    EXPECT_TRUE(tips[0].contains(QStringLiteral("Guests-Image/Anna/Report")));
}

// The main window's content area at 1366 x 768: the menu and its margin take
// 260 pixels on the left, the caption 50 on top.
TEST_F(SummaryReportTest, WholePageIsVisibleInTheContentAreaAt1366x768) {
    // Gives 1106 by 718.
    const QRect content(0, 0, 1366 - 260, 768 - 50);
    CSummaryReport page(0, items, nullptr,
                        {QString(), [] { return std::vector<ProductRecord>{product("Serum")}; }});
    page.setGeometry(content);
    EXPECT_EQ(page.size(), content.size()) << "the page does not insist on more room";
    // Only visible direct children are checked, since hidden ones are not drawn.
    for (const QWidget* child : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isHidden())
            continue;
        EXPECT_TRUE(content.contains(child->geometry()))
            << child->objectName().toStdString() << " ends at " << child->geometry().right() << ", "
            << child->geometry().bottom();
    }
}

TEST_F(SummaryReportTest, StoredVisitShowsItsOwnDateAndTime) {
    // The stamp 202312241830 in the visit folder name, not the fixed 09:05 clock, gives the header
    // and the title their date and time.
    const QString visit = ReportPaths::visitFolder(app, member, QStringLiteral("202312241830"));
    CSummaryReport stored(1, items, nullptr, {visit, {}});
    EXPECT_EQ(text(stored, 1127), QStringLiteral("2023-12-24 18:30"));
    EXPECT_EQ(stored.reportTitle(), TextLookup::text("IDS_MAIN_ZJCL") + " 2023-12-24 18:30");
}

TEST_F(SummaryReportTest, RadarCaptionsAreDrawnWhole) {
    // "Sensitivity" is wider than the 70 pixels its place once had.
    CSummaryReport page(0, items, nullptr);
    const QImage radar = page.radarPicture();
    bool inkBeyondTheOldBox = false;
    // Scans a band of rows to the right of the old 70-pixel limit for any pixel darker than gray
    // 160.
    for (int y = 93; y < 111 && !inkBeyondTheOldBox; ++y) {
        for (int x = 251 + 70; x < radar.width(); ++x) {
            if (qGray(radar.pixel(x, y)) < 160) {
                inkBeyondTheOldBox = true;
                break;
            }
        }
    }
    EXPECT_TRUE(inkBeyondTheOldBox);
    // The radar must also be wide enough for the whole caption in the size-20 face font, measured
    // from the same starting x.
    EXPECT_GE(radar.width(), 251 + QFontMetrics(SharedFonts::faceFont(20))
                                       .horizontalAdvance(TextLookup::text("IDS_Sensitivity")));
}

} // namespace
