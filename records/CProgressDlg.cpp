/*
 * Builds the progress dialog around a progress page. It either reads a member's visits or takes a
 * series already read, and names any unreadable visits in a tip. It then places the page at the
 * client area's origin, with a column of Print, PDF and Close buttons to its right. A click on a
 * chart point stores that visit's stamp and accepts the dialog. Print and PDF hand the same page
 * description to PageExport; the PDF goes to a file named by the minute in the member's picture
 * folder.
 */
#include "CProgressDlg.h"

#include "CGdipButton.h"
#include "CProgressPage.h"
#include "CTessalyApp.h"
#include "DataPaths.h"
#include "PageExport.h"
#include "ProgressIds.h"
#include "ScreenParts.h"
#include "SharedFonts.h"
#include "TextLookup.h"

#include <QKeyEvent>

namespace {

constexpr QColor kInk{80, 80, 80};
constexpr int kButtonWidth = 140;
constexpr int kButtonHeight = 44;

} // namespace

CProgressDlg::CProgressDlg(const QString& memberName, QWidget* parent)
    : CDrawnFrameDlg(parent), m_memberName(memberName) {
    // The visits are read from the member's report folder through DataPaths, then take the same
    // build path as the constructor that is given a series.
    build(VisitSeries::read(DataPaths::memberReportFolder(theApp(), memberName)));
}

CProgressDlg::CProgressDlg(VisitSeries::Series series, const QString& memberName, QWidget* parent)
    : CDrawnFrameDlg(parent), m_memberName(memberName) {
    build(std::move(series));
}

void CProgressDlg::build(VisitSeries::Series series) {
    setObjectName(QStringLiteral("progress"));
    setClientSize(kClientSize);
    setCaptionText(TextLookup::text("IDS_PROGRESS"));
    ScreenParts::whiten(clientArea());

    // The tip is built here, before the series is moved into the page below. After that move the
    // series can no longer be read from this function.
    if (!series.leftOut.empty()) {
        QStringList named;
        for (const VisitSeries::LeftOut& l : series.leftOut)
            named << l.stamp + QStringLiteral(" (") + l.reason + QStringLiteral(")");
        theApp().ShowTip(TextLookup::text("IDS_PROGRESS_LEFT_OUT") + QStringLiteral("\n") +
                             named.join('\n'),
                         CTessalyApp::TipInfo);
    }

    QWidget* area = clientArea();
    m_page = new CProgressPage(std::move(series), m_memberName, area);
    m_page->move(0, 0);
    connect(m_page, &CProgressPage::visitClicked, this, [this](const QString& stamp) {
        m_visitStamp = stamp;
        accept();
    });

    const int language = SharedFonts::currentLanguage();
    // The buttons are centred in the 160-pixel column right of the page: 990 + (160 - 140) / 2 =
    // 1000.
    const int x = CProgressPage::kPageSize.width() + (kButtonColumn - kButtonWidth) / 2;
    m_print = ScreenParts::button(area, ProgressIds::kPrint, 402,
                                  QRect(x, 60, kButtonWidth, kButtonHeight));
    m_print->SetText(TextLookup::text("IDS_PRINT"), language, 0.4, 0, 18, AlignLeft, kInk, 0);
    // The PDF button is created with id 0 and is given an object name instead.
    m_pdf = ScreenParts::button(area, 0, 402, QRect(x, 120, kButtonWidth, kButtonHeight));
    m_pdf->setObjectName(QStringLiteral("exportPdf"));
    m_pdf->SetText(QStringLiteral("PDF"), language, 0.4, 0, 18, AlignLeft, kInk, 0);
    // Close sits at the foot of the column: 700 - 44 - 16 = 640.
    m_close = ScreenParts::button(
        area, ProgressIds::kClose, 412,
        QRect(x, kClientSize.height() - kButtonHeight - 16, kButtonWidth, kButtonHeight),
        TextLookup::text("IDS_CLOSE"), QColor(80, 80, 80));
    connect(m_print, &QAbstractButton::clicked, this, &CProgressDlg::OnPrint);
    connect(m_pdf, &QAbstractButton::clicked, this, &CProgressDlg::OnExportPdf);
    connect(m_close, &QAbstractButton::clicked, this, &QDialog::reject);
    ScreenParts::centreOnScreen(this);
}

// The file name is stamped to the minute, so two exports within the same minute give the same
// path.
QString CProgressDlg::exportFile() const {
    return DataPaths::memberPictureFolder(theApp(), m_memberName) + QStringLiteral("/Report/") +
           QStringLiteral("progress_") +
           QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmm")) +
           QStringLiteral(".pdf");
}

// The third member is a callback that ignores its bool argument.
PageExport::Page CProgressDlg::exportPage() const {
    // The print queue sees the kind of page and its time, never the customer.
    return {m_page,
            TextLookup::text("IDS_PROGRESS") + ' ' +
                QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")),
            [](bool) {}};
}

void CProgressDlg::OnPrint() {
    PageExport::print(exportPage());
}

void CProgressDlg::OnExportPdf() {
    PageExport::exportPdf(exportPage(), exportFile());
}

// Escape rejects directly. Return and Enter are swallowed so they never reach the base handler;
// every other key goes on to it.
void CProgressDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    CDrawnFrameDlg::keyPressEvent(event);
}
