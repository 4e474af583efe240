// The history list, offscreen, over visit folders written by the report store.
#include "CHeaderCtrlCl.h"
#include "CHistoryRecordDlg.h"
#include "CMyListCtrl.h"
#include "CTessalyApp.h"
#include "DataPaths.h"
#include "HistoryIds.h"
#include "ListGeometry.h"
#include "ReportStore.h"
#include "SharedFonts.h"
#include "TempProgramFolder.h"
#include "TextLookup.h"
#include "TipRecorder.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh temporary program folder with its own app and tip list, and two visits of
// Anna saved before any dialog is built.
class HistoryRecordDlgTest : public ::testing::Test {
protected:
    HistoryRecordDlgTest() {
        // Language file 2 is loaded before any dialog reads its texts; the tests compare against
        // TextLookup::text, so they hold whichever file is loaded.
        TextLookup::chooseLanguageFile(2);
        // Tips the dialog raises are recorded in `tips` as a number, a colon and the text, for
        // example "2:" followed by the select-one text.
        TipRecorder::install(app, tips);
        ItemResults items = makeItemResults();
        // Item scores 60 to 67 add up to 508, so the average column shows 508 / 8 = 63.5,
        // truncated to 63.
        for (int i = 0; i < 8; ++i)
            items[i].score = 60 + i;
        // Saved out of order: the list still runs oldest first.
        for (const QDateTime& when : {QDateTime(QDate(2024, 3, 3), QTime(9, 5)),
                                      QDateTime(QDate(2023, 11, 20), QTime(17, 45))})
            EXPECT_TRUE(ReportStore::saveVisit(DataPaths::memberReportFolder(app, "Anna"), when,
                                               items, "", "", {})
                            .ok);
    }

    // The folder is declared before the app, and members are built in declaration order, so the
    // temporary program folder already exists when the app is rooted at its path.
    TempProgramFolder dir{"Language", "PreSetting", "icons"};
    CTessalyApp app{dir.path()};
    QStringList tips;
};

TEST_F(HistoryRecordDlgTest, ListsTheMembersVisitsWithElevenColumns) {
    CHistoryRecordDlg dlg(QStringLiteral("Anna"));
    CMyListCtrl* list = dlg.list();
    EXPECT_EQ(dlg.objectName(), QString::number(HistoryIds::kDialog));
    EXPECT_EQ(dlg.captionText(), TextLookup::text("IDS_HISTORY_RECORD"));
    // There are eleven columns: hidden column 0, the date in column 1, the eight item scores in
    // columns 2 to 9 and the average in column 10.
    ASSERT_EQ(list->columnCount(), 11);
    ASSERT_EQ(list->GetItemCount(), 2);
    // Row 0 is the November 2023 visit although it was saved second: the rows are sorted by date,
    // not by the order they were saved.
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("2023-11-20 17:45"));
    EXPECT_EQ(list->GetItemText(1, 1), QStringLiteral("2024-03-03 09:05"));
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(list->GetItemText(0, 2 + c), QString::number(60 + c));
    EXPECT_EQ(list->GetItemText(0, 10), QStringLiteral("63")); // 508 / 8

    // A width of 0 keeps column 0 out of sight.
    EXPECT_EQ(list->columnWidth(0), 0);

    // A member with no report folder gets an empty list rather than an error.
    CHistoryRecordDlg stranger(QStringLiteral("Nobody"));
    EXPECT_EQ(stranger.list()->GetItemCount(), 0);
}

TEST_F(HistoryRecordDlgTest, ViewReturnsTheStampOfTheSelectedRow) {
    CHistoryRecordDlg dlg(QStringLiteral("Anna"));
    // Row 1 is the March 2024 visit, so View must return its stamp in yyyyMMddHHmm form.
    dlg.list()->SetSelectedRow(1);
    dlg.findChild<QAbstractButton*>(QString::number(HistoryIds::kView))->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.visitStamp(), QStringLiteral("202403030905"));
    EXPECT_TRUE(tips.isEmpty());
}

// Every title and every cell fits its column whole, in each language: the
// date to the minute, no title running into the next one.
TEST_F(HistoryRecordDlgTest, EveryCellAndTitleFitsItsColumnInEachLanguage) {
    // A damaged visit dated January 2024 adds a third row, so the damaged mark is measured against
    // the column widths too.
    dir.write(QStringLiteral("Reports/Anna/202401010000/info.ini"), "damaged");
    for (int language = 0; language < 3; ++language) {
        SCOPED_TRACE(language);
        // The app's language index, the text file and the shared fonts are all switched, so the
        // dialog's titles and fonts belong to the same language.
        app.m_languageIndex = language;
        TextLookup::chooseLanguageFile(language);
        SharedFonts::rebuild(language);
        CHistoryRecordDlg dlg(QStringLiteral("Anna"));
        CMyListCtrl* list = dlg.list();
        ASSERT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("2023-11-20 17:45"));
        const QFontMetrics header(list->headerCtrl()->font());
        // Cells are measured with a face from SharedFonts at the height ListGeometry derives from
        // the list's font height for the current language.
        const QFontMetrics cell(SharedFonts::faceFont(
            ListGeometry::cellFontHeight(SharedFonts::currentLanguage(), list->fontHeight())));
        // Column 0 is skipped because it is hidden at width 0.
        for (int column = 1; column < 11; ++column) {
            SCOPED_TRACE(column);
            const int width = list->columnWidth(column);
            // Each text needs 4 pixels to spare: a column 80 wide takes a title at most 76 pixels
            // across.
            EXPECT_LE(header.horizontalAdvance(list->headerCtrl()->title(column)), width - 4);
            for (int row = 0; row < list->GetItemCount(); ++row)
                EXPECT_LE(cell.horizontalAdvance(list->GetItemText(row, column)), width - 4);
        }
        // Columns too wide for the list together scroll sideways instead of shrinking.
        EXPECT_NE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
}

// A damaged visit is listed, marked, and cannot be viewed: View names the file.
TEST_F(HistoryRecordDlgTest, DamagedVisitIsMarkedAndViewNamesTheFile) {
    // A visit file with only section [0] and its score counts as damaged.
    dir.write(QStringLiteral("Reports/Anna/202401010000/info.ini"), "[0]\r\nscore=63\r\n");
    CHistoryRecordDlg dlg(QStringLiteral("Anna"));
    // The dialog is shown so that isVisible after the click shows it stayed open.
    dlg.show();
    ASSERT_EQ(dlg.list()->GetItemCount(), 3);
    // The damaged January 2024 stamp sorts between the two readable visits, so it lands in row 1.
    EXPECT_EQ(dlg.list()->GetItemText(1, 1), QStringLiteral("2024-01-01 00:00"));
    EXPECT_EQ(dlg.list()->GetItemText(1, 2), TextLookup::text("IDS_HISTORY_DAMAGED"));
    // The score cells of a damaged row stay blank instead of showing 0.
    EXPECT_EQ(dlg.list()->GetItemText(1, 3), QString()); // no zeros
    dlg.list()->SetSelectedRow(1);
    dlg.findChild<QAbstractButton*>(QString::number(HistoryIds::kView))->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.visitStamp().isEmpty());
    ASSERT_EQ(tips.size(), 1);
    // The tip starts with "1:" and the file warning, and names the visit file's path.
    EXPECT_TRUE(tips[0].startsWith("1:" + TextLookup::text("IDS_WARN_FILE")));
    EXPECT_TRUE(tips[0].contains(QStringLiteral("202401010000/info.ini")));
}

TEST_F(HistoryRecordDlgTest, ViewWithoutSelectionTipsAndStaysOpen) {
    CHistoryRecordDlg dlg(QStringLiteral("Anna"));
    dlg.show();
    dlg.findChild<QAbstractButton*>(QString::number(HistoryIds::kView))->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(tips, QStringList{"2:" + TextLookup::text("IDS_SELECT_ONE")});
    EXPECT_TRUE(dlg.visitStamp().isEmpty());
}

// "way" selects the cancel route: 0 clicks Close, 1 presses Escape, 2 clicks the drawn frame's
// close spot.
TEST_F(HistoryRecordDlgTest, CloseEscapeAndCloseSpotCancel) {
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE(way);
        CHistoryRecordDlg dlg(QStringLiteral("Anna"));
        // A row is selected, so the test shows that cancelling discards the selection.
        dlg.list()->SetSelectedRow(0);
        // A zero-delay timer runs the action once exec has entered its event loop; an action taken
        // before exec would leave exec waiting forever.
        QTimer::singleShot(0, &dlg, [&] {
            if (way == 0)
                dlg.findChild<QAbstractButton*>(QString::number(HistoryIds::kClose))->click();
            else if (way == 1)
                QTest::keyClick(&dlg, Qt::Key_Escape);
            else
                QTest::mouseClick(&dlg, Qt::LeftButton, {}, CDrawnFrameDlg::closeSpot().center());
        });
        EXPECT_EQ(dlg.exec(), QDialog::Rejected);
        // Even with row 0 selected, a cancelled dialog hands back no stamp.
        EXPECT_TRUE(dlg.visitStamp().isEmpty());
    }
}

} // namespace
