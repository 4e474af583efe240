/*
 * Shows live camera frames in the zooming viewer. showFrame may run off the GUI thread: it
 * converts the frame, swaps it in under the mutex and queues a repaint. paintEvent takes a copy
 * under the same lock and draws it smoothly scaled into pictureArea() on black.
 */
#include "CVideoViewDlg.h"

#include "CvvImage.h"
#include "ViewerIds.h"

#include <QMetaObject>
#include <QPainter>

CVideoViewDlg::CVideoViewDlg(QWidget* owner) : ZoomingViewer(owner) {
    setObjectName(QString::number(ViewerIds::kVideoViewer));
}

CVideoViewDlg::~CVideoViewDlg() = default;

void CVideoViewDlg::showFrame(const cv::Mat& frame) {
    QImage copy = CvvImage::toImage(frame);
    if (copy.isNull())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_frame.swap(copy);
    }
    // Only one queued repaint is outstanding at a time; frames arriving before it runs just
    // replace m_frame.
    if (!m_repaintPending.exchange(true)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_repaintPending = false;
                update();
            },
            Qt::QueuedConnection);
    }
}

QImage CVideoViewDlg::currentFrame() const {
    std::lock_guard lock(m_mutex);
    return m_frame;
}

void CVideoViewDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const QImage frame = currentFrame();
    if (!frame.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pictureArea(), frame);
    }
}
