#include "CBKDlg.h"

#include "CStartPageDlg.h"
#include "CTessalyApp.h"
#include "ScreenChrome.h"
#include "WindowBackdrop.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QTimerEvent>

CBKDlg::CBKDlg(QWidget* parent, ScreenServices services)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), m_services(std::move(services)) {
    setObjectName(QStringLiteral("CBKDlg"));
    setWindowTitle(QStringLiteral("Velatrix"));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    m_timer = startTimer(kStartDelayMs);
    // The server keeps the picture and repaints every exposure from it; the
    // window then draws nothing and needs no backing store of its own.
    m_pictureOnServer =
        WindowBackdrop::set(*this, ScreenChrome::readSkin(QStringLiteral("home_bk.bmp")));
    if (m_pictureOnServer) {
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
}

QPaintEngine* CBKDlg::paintEngine() const {
    return m_pictureOnServer ? nullptr : QDialog::paintEngine();
}

CBKDlg::~CBKDlg() = default;

void CBKDlg::paintEvent(QPaintEvent*) {
    // Painted once: exposures are served from the window's backing store.
    if (!m_pictureOnServer)
        ScreenChrome::paintSkinUncached(*this, QStringLiteral("home_bk.bmp"));
    if (!m_painted) {
        m_painted = true;
        // After this paint reaches the screen, not inside it.
        QTimer::singleShot(0, this, &CBKDlg::prepareStartPage);
    }
}

void CBKDlg::prepareStartPage() {
    if (!m_startPage && !m_closing)
        m_startPage = std::make_unique<CStartPageDlg>(this, m_services);
}

void CBKDlg::keyPressEvent(QKeyEvent* event) {
    if (!ScreenChrome::swallowEnterEscape(event))
        QDialog::keyPressEvent(event);
}

void CBKDlg::reject() {
    // Only the end of the start page closes the background.
    if (m_closing)
        QDialog::reject();
}

void CBKDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer)
        return;
    killTimer(m_timer);
    m_timer = 0;
    runStartPage();
}

void CBKDlg::runStartPage() {
    prepareStartPage(); // not painted yet (a slow display): build it now
    m_startPage->exec();
    m_startPage.reset();
    m_closing = true;
    reject();
}
