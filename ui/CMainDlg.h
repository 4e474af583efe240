#pragma once

#include "AnalysisRun.h"
#include "CaptureKind.h"
#include "FrameSinks.h"
#include "MainWindowIds.h"
#include "NetworkCamera.h"
#include "ScreenServices.h"

#include <QDialog>
#include <QEvent>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class CGdipButton;
class CLoadingDlg;
class CPreviewDlg;
class CSingleReportDlg;
class CSummaryReport;
class CTessalyPicDlg;
class QLabel;

// The main window: a menu on the left and a content area that shows one panel
// at a time (capture, comparison, summary report, eight single-item reports).
// The report entries show once results exist. The progress entry, below
// comparison, shows while the member handed over has at least two readable
// stored visits (never for a guest, whose folder is shared by every walk-in):
// it opens the progress window, and a visit clicked there opens on the summary
// as one opened from the history does. It owns the eight item results, the
// progress box and every panel.
//
// Threading: GUI thread only. An analysis run works on its own copy of the
// item results and of the graded texts; the worker posts the scored copy back
// with a queued (non-blocking) call that carries the run's token, and a result
// whose token is not the awaited one is dropped. The run is destroyed first in
// the destructor: its worker never waits for this window, so the join ends and
// no posted result can reach a destroyed window.
class CMainDlg : public QDialog {
    Q_OBJECT
public:
    // fromHistory 1: show the stored visit named by visitFolder instead of
    // capturing. The services give the cameras, the visit loader, the process
    // end and the analysis wait.
    CMainDlg(int fromHistory, const QString& visitFolder, ScreenServices services,
             QWidget* parent = nullptr);
    ~CMainDlg() override;

    // Called by the capture panel once the six captures are in the detection
    // pictures: runs the analysis with the progress box up. Returns 1. While a
    // run is still under way, or when a capture is missing or unusable, nothing
    // starts and a tip says which.
    int startRun();

    // Sends the completion message to this window and returns once it is handled.
    void sendCompletion();

    // Drops the report panels and the results-available state (also asked for by
    // the capture panel when a capture is retaken). Back asks first while fresh
    // results are unsaved (the operator may be on the way to add a product on
    // the start page and would lose the visit).
    void discardResults();

    // The platform's device-change notice, passed on to the capture panel.
    void OnDeviceChange();

    ItemResults& itemResults() { return m_items; }
    int fromHistory() const { return m_fromHistory; }
    QRect contentRect() const { return m_content; }
    QWidget* currentPanel() const;
    int selectedMenuId() const;
    CPreviewDlg* previewPanel() const { return m_preview; }
    CSummaryReport* summaryPanel() const { return m_summary; }
    CSingleReportDlg* singleReportPanel(int item) const { return m_single[item]; }
    CLoadingDlg* progressBox() const { return m_loading; }
    // Where camera frames go: the capture panel and the comparison screen register here.
    FrameSinks& frameSinks() { return m_frameSinks; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Enter and Escape are swallowed: Escape would close the window past the back
    // command, leaving the results-available and camera flags set.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private slots:
    void OnMenu(int id);
    void OnProgress();
    void OnBack();
    void OnExit();

private:
    void OnAnalysisComplete();
    void sendCameraStateToComparison();
    void takeRunResults(std::uint64_t token, ItemResults results);
    CaptureKind currentCaptureKind() const;
    void showPanel(int menuId, QWidget* panel);
    void setItemButtonsVisible(bool visible);
    // Shows the progress entry when the current member has enough readable visits.
    void updateProgressEntry();
    void layoutControls();
    // Stacks the menu entries on show from the top, hidden ones leaving no gap.
    void layoutMenu();
    // The visit clicked on the progress page replaces what is on show, as the
    // history's View would; unsaved results are asked about first.
    void openVisitFromProgress(const QString& stamp);
    void openStoredVisit();
    // Asks before fresh results that were never saved are dropped; Enter and
    // Escape keep them.
    bool mayDiscardResults();

    int m_fromHistory;
    QString m_visitFolder;
    ScreenServices m_services;
    ItemResults m_items;
    // How the results' pictures were taken, saved with the visit.
    CaptureKind m_captureKind;
    FrameSinks m_frameSinks;
    std::unique_ptr<AnalysisRun> m_run;
    std::uint64_t m_awaitedRun = 0; // token of the run whose results are wanted; 0 none
    CLoadingDlg* m_loading = nullptr;

    QLabel* m_title = nullptr;
    std::array<CGdipButton*, MainWindowIds::kMenuSize> m_menu{};
    CGdipButton* m_progress = nullptr;
    CGdipButton* m_back = nullptr;
    CGdipButton* m_exit = nullptr;
    CGdipButton* m_hidden = nullptr;
    QRect m_content;

    CPreviewDlg* m_preview = nullptr;
    CTessalyPicDlg* m_compare = nullptr;
    CSummaryReport* m_summary = nullptr;
    std::array<CSingleReportDlg*, kSkinItemCount> m_single{};
    bool m_opened = false;
    bool m_unsavedResults = false; // fresh results on screen that Save has not stored
};
