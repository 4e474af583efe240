/*
 * Shows short timed tips: a frameless, always-on-top tool window, sized to its text and centred on
 * the primary screen, that hides or ends itself when its timer fires. Show and ShowModal each
 * delete the previous tip held in s_current before making a new one, so at most one tip exists at
 * a time. One application-wide event filter, installed on the first show, raises the current tip
 * again whenever another top-level window appears or comes forward.
 */
#include "CTipDlg.h"

#include "CTessalyApp.h"
#include "SharedFonts.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QTimerEvent>

QPointer<CTipDlg> CTipDlg::s_current;

namespace {

// Watches every top-level window: one that appears or comes forward while a
// tip is visible would cover it without a window manager, so the tip is put
// back on top once that window is up.
class TipKeeper : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::WindowActivate && type != QEvent::ZOrderChange)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        CTipDlg* tip = CTipDlg::current();
        if (!widget || !widget->isWindow() || !tip || widget == tip || !tip->isVisible())
            return false;
        // Deferred to the event loop so the other window is fully up before the tip is raised over
        // it; with the tip as context, the call is dropped if the tip is deleted first. Returning
        // false lets every event carry on as usual.
        QTimer::singleShot(0, tip, [] { CTipDlg::raiseCurrent(); });
        return false;
    }
};

void installTipKeeper() {
    static TipKeeper* keeper = nullptr;
    // Installed once and only once an application exists; parented to the application, which
    // deletes it.
    if (keeper || !QCoreApplication::instance())
        return;
    keeper = new TipKeeper;
    keeper->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(keeper);
}

} // namespace

CTipDlg::CTipDlg(const QString& text, int kind, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus),
      m_text(text), m_kind(kind) {
    setObjectName(QStringLiteral("340"));
    // Showing the tip does not take focus or activation from the window in use.
    setAttribute(Qt::WA_ShowWithoutActivating);
    const CTessalyApp* app = CTessalyApp::instance();
    // Without the application object the tip uses language 0 and has no icon.
    m_font = tipFont(app ? app->m_languageIndex : 0);
    if (app)
        m_icon.load(app->m_skinFolder + iconFile(kind));
    setWindowOpacity(kAlpha / 255.0);

    const QScreen* screen = QGuiApplication::primaryScreen();
    // A fixed fallback size keeps the placement valid when no primary screen is reported.
    const QSize screenSize = screen ? screen->size() : QSize(1360, 768);
    const int textWidth = QFontMetrics(m_font).horizontalAdvance(m_text);
    setGeometry(placement(textWidth, screenSize));
    // A coarse timer may fire up to 5 % early; the tip promises its full two seconds.
    m_timer = startTimer(kShowMs, Qt::PreciseTimer);
}

// Kinds 0 and 1 have their own icons; every other kind uses the info icon.
QString CTipDlg::iconFile(int kind) {
    switch (kind) {
    case 0:
        return QStringLiteral("ok.png");
    case 1:
        return QStringLiteral("error.png");
    default:
        return QStringLiteral("info.png");
    }
}

QFont CTipDlg::tipFont(int language) {
    return language == 2 ? SharedFonts::faceFont(22, QFont::Bold)
                         : SharedFonts::faceFont(25, QFont::Normal);
}

// The 60 pixels are 52 on the left for the icon and 8 on the right, matching the text rectangle in
// paintEvent. A 300-pixel text on 1360 x 768 gives a 360 x 52 window at (500, 358), and its text
// area runs from x 52 to 351, exactly 300 wide.
QRect CTipDlg::placement(int textWidth, const QSize& screen) {
    const int width = textWidth + 60;
    const int height = 52;
    return QRect((screen.width() - textWidth - 60) / 2, (screen.height() - height) / 2, width,
                 height);
}

void CTipDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(76, 76, 76));
    if (!m_icon.isNull())
        p.drawPixmap(8, 8, m_icon);
    p.setPen(Qt::white);
    p.setFont(m_font);
    const QRect textRect(QPoint(52, 8), QPoint(width() - 8 - 1, height() - 8 - 1));
    p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, m_text);
}

void CTipDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    installTipKeeper();
    raise();
}

void CTipDlg::raiseCurrent() {
    if (s_current && s_current->isVisible())
        s_current->raise();
}

void CTipDlg::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timer)
        return;
    // Killing the timer makes it fire only once.
    killTimer(m_timer);
    m_timer = 0;
    // A modal tip must end exec; a modeless one is only hidden and stays alive until the next Show
    // or ShowModal deletes it.
    if (isModal())
        done(QDialog::Rejected);
    else
        hide();
}

void CTipDlg::destroyCurrent() {
    delete s_current.data();
    s_current.clear();
}

CTipDlg* CTipDlg::Show(const QString& text, int kind) {
    destroyCurrent();
    auto* tip = new CTipDlg(text, kind);
    tip->show();
    s_current = tip;
    return tip;
}

void CTipDlg::ShowModal(const QString& text, int kind) {
    destroyCurrent();
    CTipDlg tip(text, kind);
    // Made current so the keeper raises it; the guarded pointer clears itself when the stack tip
    // goes out of scope.
    s_current = &tip;
    tip.exec();
}
