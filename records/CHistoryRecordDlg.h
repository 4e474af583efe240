#pragma once

#include "CDrawnFrameDlg.h"
#include "ReportStore.h"

#include <QString>

#include <vector>

class CGdipButton;
class CMyListCtrl;

// A member's visit history: one row per stored visit (date and time to the
// minute and the nine scores as stored), oldest first; a visit whose file is
// damaged is listed, marked as damaged, and cannot be viewed. Every column is
// as wide as its title and its widest cell, so nothing is cut; when the columns
// together are wider than the list, it scrolls sideways. View returns the
// chosen visit's stamp with Accepted, as does a visit clicked on the progress
// page that Progress opens (enabled with at least two readable visits); Close,
// Escape and the frame's close spot leave with Rejected.
//
//   CHistoryRecordDlg dlg(memberName, parent);
//   if (dlg.exec() == QDialog::Accepted)
//       open(dlg.visitStamp());
//
// Threading: GUI thread only. The list is read once, when the dialog is made.
class CHistoryRecordDlg : public CDrawnFrameDlg {
    Q_OBJECT
public:
    // Lists the visits in "Reports/<member name>" (the name mapped by the data
    // paths, as every folder of a member is).
    explicit CHistoryRecordDlg(const QString& memberName, QWidget* parent = nullptr);

    // The chosen stamp; empty until View succeeded.
    QString visitStamp() const { return m_visitStamp; }
    CMyListCtrl* list() const { return m_list; }

    // The drawn frame puts its close spot at x 537-561 for every dialog, so
    // the window is 564 wide.
    static constexpr QSize kClientSize{564 - 2 * kFrameWidth, 380};

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void OnView();
    void OnProgress();

private:
    void listHistory();
    void fitColumns();

    QString m_memberName;
    QString m_folder;
    std::vector<ReportStore::HistoryRow> m_visits;
    QString m_visitStamp;
    CMyListCtrl* m_list = nullptr;
    CGdipButton* m_view = nullptr;
    CGdipButton* m_progress = nullptr;
    CGdipButton* m_close = nullptr;
};
