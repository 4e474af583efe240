#pragma once

#include "CDrawnFrameDlg.h"
#include "PageExport.h"
#include "VisitSeries.h"

#include <QString>

class CGdipButton;
class CProgressPage;

// A member's progress across visits in the drawn frame: the progress page and
// the commands Print, PDF and Close. Clicking a visit's point in any chart
// returns that visit's stamp with Accepted, as the history's View does; Close,
// Escape and the frame's close spot leave with Rejected. Visits that could not
// be read are named in a tip when the dialog opens.
//
//   CProgressDlg dlg(memberName, parent);
//   if (dlg.exec() == QDialog::Accepted)
//       open(dlg.visitStamp());
//
// Threading: GUI thread only. The visits are read once, when the dialog is made.
class CProgressDlg : public CDrawnFrameDlg {
    Q_OBJECT
public:
    // Reads the visits of "Reports/<member name>".
    explicit CProgressDlg(const QString& memberName, QWidget* parent = nullptr);
    // The visits of a member report folder already read (tests, the history).
    CProgressDlg(VisitSeries::Series series, const QString& memberName, QWidget* parent = nullptr);

    QString visitStamp() const { return m_visitStamp; }
    CProgressPage* page() const { return m_page; }

    // The chart needs two visits to show a change.
    static constexpr int kMinimumVisits = 2;

    static constexpr int kButtonColumn = 160;
    static constexpr QSize kClientSize{990 + kButtonColumn, 700};

    void OnPrint();
    void OnExportPdf();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build(VisitSeries::Series series);
    QString exportFile() const;
    PageExport::Page exportPage() const;

    QString m_memberName;
    QString m_visitStamp;
    CProgressPage* m_page = nullptr;
    CGdipButton* m_print = nullptr;
    CGdipButton* m_pdf = nullptr;
    CGdipButton* m_close = nullptr;
};
