/*
 * Shows one member's visit history as a list of dates and nine score columns, with View, Progress
 * and Close buttons; on the salon's server it first fetches visits saved on other stations. The
 * constructor builds the list and buttons, then listHistory() fills the rows from ReportStore and
 * sizes them with fitColumns(). Choosing a readable visit, directly or through the progress
 * dialog, stores its stamp in m_visitStamp and accepts the dialog; damaged visits are drawn in red
 * and cannot be opened.
 */
#include "CHistoryRecordDlg.h"

#include "CGdipButton.h"
#include "CHeaderCtrlCl.h"
#include "CMyListCtrl.h"
#include "CProgressDlg.h"
#include "CTessalyApp.h"
#include "DataPaths.h"
#include "HistoryIds.h"
#include "ListGeometry.h"
#include "ReportStore.h"
#include "ScreenParts.h"
#include "SharedFonts.h"
#include "TextLookup.h"
#include "VisitSync.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>

namespace {

constexpr int kMargin = 12;
constexpr int kButtonWidth = 140;
constexpr int kButtonHeight = 44;
// The list is made this much narrower than the margins allow, leaving room at its right.
constexpr int kScrollbarWidth = 14;
// Room on each side of a cell's text.
constexpr int kCellPadding = 8;
const QColor kDamagedInk(200, 30, 30);

// Header keys of columns 2 to 10 in the order the scores are shown; column 1 is the date.
constexpr std::array<const char*, 9> kScoreColumns{
    "IDS_SKINCOLOR",    "IDS_WATER_OIL",   "IDS_TEXTURE", "IDS_SPOT",       "IDS_GLOSS",
    "IDS_Inflammation", "IDS_Sensitivity", "IDS_Pore",    "IDS_AVERA_SCORE"};

} // namespace

CHistoryRecordDlg::CHistoryRecordDlg(const QString& memberName, QWidget* parent)
    : CDrawnFrameDlg(parent), m_memberName(memberName),
      m_folder(DataPaths::memberReportFolder(theApp(), memberName)) {
    setObjectName(QString::number(HistoryIds::kDialog));
    setClientSize(kClientSize);
    setCaptionText(TextLookup::text("IDS_HISTORY_RECORD"));
    ScreenParts::whiten(clientArea());

    QWidget* area = clientArea();
    // The list takes the height left after three margins and the button row: buttonsTop is kMargin
    // + listHeight + kMargin, so the buttons end exactly one margin above the bottom.
    const int listHeight = kClientSize.height() - 3 * kMargin - kButtonHeight;
    m_list = new CMyListCtrl(area);
    m_list->setObjectName(QString::number(HistoryIds::kList));
    m_list->setGeometry(kMargin, kMargin, kClientSize.width() - 2 * kMargin - kScrollbarWidth,
                        listHeight);
    m_list->ShowHeader(true);
    m_list->SetAlignment(AlignCentre);
    m_list->SetRowHeight(30);
    m_list->SetFont(18, 0);
    m_list->setSortingEnabled(false);
    // Column 0 is an empty, zero-wide column; the widths of the others follow
    // their texts once the rows are in (fitColumns).
    m_list->horizontalHeader()->setMinimumSectionSize(0);
    m_list->InsertColumn(0, QString(), AlignCentre, 0);
    m_list->SetColumnFormat(0, AlignCentre);
    m_list->InsertColumn(1, TextLookup::text("IDS_DATE"), AlignCentre, 0);
    for (int c = 0; c < 9; ++c)
        m_list->InsertColumn(2 + c, TextLookup::text(kScoreColumns[c]), AlignCentre, 0);
    m_list->SetSkinnedScrollbar(true);
    m_list->CreateScrollbar();

    const int buttonsTop = kMargin + listHeight + kMargin;
    const int centre = kClientSize.width() / 2;
    // The three buttons are centred on the middle of the client area, each 170 pixels (button
    // width plus 30) from the next.
    const int step = kButtonWidth + 30;
    m_view = ScreenParts::button(
        area, HistoryIds::kView, 413,
        QRect(centre - kButtonWidth / 2 - step, buttonsTop, kButtonWidth, kButtonHeight),
        TextLookup::text("IDS_VIEW"), Qt::white);
    // Progress has id 0 and is found by its object name instead.
    m_progress = ScreenParts::button(
        area, 0, 413, QRect(centre - kButtonWidth / 2, buttonsTop, kButtonWidth, kButtonHeight),
        TextLookup::text("IDS_PROGRESS"), Qt::white);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_close = ScreenParts::button(
        area, HistoryIds::kClose, 412,
        QRect(centre - kButtonWidth / 2 + step, buttonsTop, kButtonWidth, kButtonHeight),
        TextLookup::text("IDS_CLOSE"), QColor(80, 80, 80));
    connect(m_view, &QAbstractButton::clicked, this, &CHistoryRecordDlg::OnView);
    connect(m_progress, &QAbstractButton::clicked, this, &CHistoryRecordDlg::OnProgress);
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject);
    // A double click goes through View, with the same checks for no selection and for a damaged
    // visit.
    connect(m_list, &CMyListCtrl::rowDoubleClicked, this, &CHistoryRecordDlg::OnView);

    listHistory();
    ScreenParts::centreOnScreen(this);
}

void CHistoryRecordDlg::listHistory() {
    // Visits saved on other stations of the salon's server come into her
    // folder first; without the server the history shows what is here.
    VisitSync(DataStore::of(theApp()), theApp().m_userDataFolder).fetchMissing(m_folder);
    // The fetch result is not checked: a server that cannot be read leaves the history as the
    // folder holds it.
    m_visits = ReportStore::listHistory(m_folder);
    QList<QStringList> rows;
    for (const ReportStore::HistoryRow& visit : m_visits) {
        // A damaged row has just two cells, the date and the mark, so its later score columns stay
        // empty.
        QStringList cells{visit.dateText};
        if (visit.damaged) {
            // No scores to show: the mark stands where they would be.
            cells << TextLookup::text("IDS_HISTORY_DAMAGED");
        } else {
            for (const QString& score : visit.scores)
                cells << score;
        }
        rows << cells;
    }
    ScreenParts::fillList(m_list, rows);
    // List rows match m_visits by index because fillList got the rows in that order and sorting is
    // off.
    for (int row = 0; row < int(m_visits.size()); ++row) {
        if (m_visits[size_t(row)].damaged) {
            // Columns 1 to 10 are the date and the nine score columns.
            for (int column = 1; column < 11; ++column)
                m_list->SetItemTextColor(column, row, kDamagedInk);
        }
    }
    fitColumns();
    // A change needs two visits the chart can read.
    const auto readable =
        std::count_if(m_visits.begin(), m_visits.end(),
                      [](const ReportStore::HistoryRow& v) { return !v.damaged; });
    // Damaged visits are not counted, so a long history with too few readable visits still keeps
    // Progress disabled.
    m_progress->setEnabled(readable >= CProgressDlg::kMinimumVisits);
}

void CHistoryRecordDlg::OnProgress() {
    CProgressDlg progress(m_memberName, this);
    // A cancelled progress dialog leaves this one open; otherwise the stamp it picked is taken as
    // if View had chosen it.
    if (progress.exec() != QDialog::Accepted)
        return;
    m_visitStamp = progress.visitStamp();
    accept();
}

void CHistoryRecordDlg::fitColumns() {
    const QFontMetrics header(m_list->headerCtrl()->font());
    const QFontMetrics cell(SharedFonts::faceFont(
        ListGeometry::cellFontHeight(SharedFonts::currentLanguage(), m_list->fontHeight())));
    int total = 0;
    for (int column = 1; column < 11; ++column) {
        // Each column gets the wider of its header title and its widest cell, plus kCellPadding on
        // each side.
        int width = header.horizontalAdvance(m_list->headerCtrl()->title(column));
        for (int row = 0; row < m_list->GetItemCount(); ++row)
            width = std::max(width, cell.horizontalAdvance(m_list->GetItemText(row, column)));
        m_list->setColumnWidth(column, width + 2 * kCellPadding);
        total += width + 2 * kCellPadding;
    }
    // Spare room goes to the score columns alike, so a short list still fills
    // the width.
    const int spare = m_list->contentsRect().width() - total;
    // Example: with 1000 pixels of room and 820 used, each score column gains 20 and the date
    // column keeps its width; at 9 spare pixels or fewer nothing is added.
    if (spare > 9) {
        for (int column = 2; column < 11; ++column)
            m_list->setColumnWidth(column, m_list->columnWidth(column) + spare / 9);
    }
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void CHistoryRecordDlg::OnView() {
    const int row = m_list->GetSelectedRow();
    // Row -1 (nothing selected) or a row past the visits shows a hint instead of opening anything.
    if (row < 0 || row >= int(m_visits.size())) {
        theApp().ShowTip(TextLookup::text("IDS_SELECT_ONE"), CTessalyApp::TipInfo);
        return;
    }
    const ReportStore::HistoryRow& visit = m_visits[size_t(row)];
    if (visit.damaged) {
        // The visit's own error text follows the warning, so the reason it cannot open is shown.
        theApp().ShowTip(TextLookup::text("IDS_WARN_FILE") + visit.error, CTessalyApp::TipError);
        return;
    }
    m_visitStamp = visit.stamp;
    accept();
}

void CHistoryRecordDlg::keyPressEvent(QKeyEvent* event) {
    // Escape leaves as Cancel; Enter does not pick a visit by accident.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    // Return and Enter are swallowed here and never reach CDrawnFrameDlg.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    CDrawnFrameDlg::keyPressEvent(event);
}
