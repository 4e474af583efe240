#pragma once

#include "ScreenServices.h"

#include <QDialog>

#include <memory>

class CStartPageDlg;

// The full-screen background that hosts the screen chain: it covers the work
// area, shows "home_bk.bmp", and half a second after it appears runs the start
// page modally; when the start page returns it closes, which ends the program.
// On X11 the picture is handed to the server as the window's own background
// (WindowBackdrop), so the program holds no full-screen copy of it; elsewhere
// the window paints it once and is shown from its backing store.
// Enter and Escape never close it. The start page is built, hidden, right after
// the background's first paint, so the designed half second covers its
// construction (fonts, texts, button pictures) instead of adding to it.
//
// Threading: GUI thread only.
class CBKDlg : public QDialog {
    Q_OBJECT
public:
    // The services go on to the start page.
    explicit CBKDlg(QWidget* parent = nullptr, ScreenServices services = {});
    ~CBKDlg() override;

    static constexpr int kStartDelayMs = 500;

signals:
    // Accepted and ignored, as the program's other windows expect.
    void WM_USER_37();

protected:
    QPaintEngine* paintEngine() const override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void reject() override;

private:
    // Whether the window paints its picture (true), or the X server shows it
    // and the window keeps no backing store (false).
    void setPaintsItself(bool paints);
    void prepareStartPage();
    void runStartPage();

    ScreenServices m_services;
    int m_timer = 0;
    bool m_closing = false;
    bool m_painted = false;
    bool m_pictureOnServer = false;
    std::unique_ptr<CStartPageDlg> m_startPage;
};
