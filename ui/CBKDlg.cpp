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
    // The server will keep the picture and repaint every exposure from it; the
    // window then draws nothing and needs no backing store of its own. The
    // picture itself goes with the first paint, so the window appears first.
    m_pictureOnServer = WindowBackdrop::supported(*this);
    setPaintsItself(!m_pictureOnServer);
}

void CBKDlg::setPaintsItself(bool paints) {
    setAttribute(Qt::WA_PaintOnScreen, !paints);
    setAttribute(Qt::WA_NoSystemBackground, !paints);
    setAttribute(Qt::WA_OpaquePaintEvent, !paints);
}

QPaintEngine* CBKDlg::paintEngine() const {
    return m_pictureOnServer ? nullptr : QDialog::paintEngine();
}

CBKDlg::~CBKDlg() = default;

void CBKDlg::paintEvent(QPaintEvent*) {
    if (m_pictureOnServer && !m_painted &&
        !WindowBackdrop::set(*this, ScreenChrome::readSkin(QStringLiteral("home_bk.bmp")))) {
        // The server would not take it: the window paints it after all, in
        // the next paint, which goes through a backing store.
        m_pictureOnServer = false;
        setPaintsItself(true);
        update();
    } else if (!m_pictureOnServer) {
        // Painted once: exposures are served from the window's backing store.
        ScreenChrome::paintSkinUncached(*this, QStringLiteral("home_bk.bmp"));
    }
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
