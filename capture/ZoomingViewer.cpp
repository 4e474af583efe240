/*
 * A frameless modal viewer with a picture area and a close button. The zoom level fixes the
 * window's size, and the window is centred on the primary screen. The wheel steps the zoom, and a
 * left drag moves the window: the press records the window geometry and the global grab point, a
 * 50 ms timer moves the window after the cursor while the left button is held, and the release
 * stops it.
 */
#include "ZoomingViewer.h"

#include "CGdipButton.h"
#include "ViewerGeometry.h"
#include "ViewerIds.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWheelEvent>

ZoomingViewer::ZoomingViewer(QWidget* parent) : QDialog(parent) {
    setWindowFlag(Qt::FramelessWindowHint);
    setModal(true);

    m_area = new QWidget(this);
    m_area->setObjectName(QString::number(ViewerIds::kPictureArea));
    // The viewer itself paints the area and takes its mouse.
    m_area->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_close = new CGdipButton(this);
    m_close->setObjectName(QString::number(ViewerIds::kClose));
    m_close->LoadStdImage(351);
    connect(m_close, &CGdipButton::clicked, this, &QDialog::reject);

    // Polling the global cursor moves the window every 50 ms while the left button is down,
    // whether or not move events arrive.
    m_dragTimer.setInterval(50);
    connect(&m_dragTimer, &QTimer::timeout, this, [this] {
        if (QGuiApplication::mouseButtons() & Qt::LeftButton)
            dragTo(QCursor::pos());
    });

    setZoomLevel(0);
}

void ZoomingViewer::setZoomLevel(int level) {
    // The level goes through zoomAfter with a zero step before it is used.
    m_zoom = ViewerGeometry::zoomAfter(level, 0);
    const QSize size = ViewerGeometry::windowSize(m_zoom);
    // With no primary screen, the window centres on a rectangle of its own size at the origin.
    QRect screen(QPoint(0, 0), size);
    if (const QScreen* s = QGuiApplication::primaryScreen())
        screen = s->geometry();
    setGeometry(ViewerGeometry::centredOn(screen, size));
    placeControls();
}

QRect ZoomingViewer::pictureArea() const {
    return m_area->geometry();
}

void ZoomingViewer::placeControls() {
    m_area->setGeometry(rect());
    m_close->setGeometry(ViewerGeometry::closeButton(size()));
    m_close->raise();
}

void ZoomingViewer::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeControls();
}

void ZoomingViewer::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // Each wheel event is one step whatever its size: a delta of 240 still zooms in by only one
    // level.
    if (delta != 0)
        setZoomLevel(ViewerGeometry::zoomAfter(m_zoom, delta > 0 ? 1 : -1));
    event->accept();
}

void ZoomingViewer::beginDrag(const QPoint& globalGrab) {
    setFocus();
    setCursor(Qt::ClosedHandCursor);
    m_dragWindow = geometry();
    m_grabPoint = globalGrab;
    m_dragging = true;
    m_dragTimer.start();
}

void ZoomingViewer::dragTo(const QPoint& globalMouse) {
    if (!m_dragging)
        return;
    // Window at (100,100) grabbed at (500,400): with the cursor at (520,390), the window moves to
    // (120,90).
    move(m_dragWindow.topLeft() + (globalMouse - m_grabPoint));
}

void ZoomingViewer::endDrag() {
    m_dragTimer.stop();
    m_dragging = false;
    unsetCursor();
}

void ZoomingViewer::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        beginDrag(event->globalPosition().toPoint());
    QDialog::mousePressEvent(event);
}

void ZoomingViewer::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging)
        setCursor(Qt::ClosedHandCursor);
    QDialog::mouseMoveEvent(event);
}

void ZoomingViewer::mouseReleaseEvent(QMouseEvent* event) {
    // A release without a drag started by a left press leaves the drag state alone.
    if (event->button() == Qt::LeftButton && m_dragging)
        endDrag();
    QDialog::mouseReleaseEvent(event);
}
