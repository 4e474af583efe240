/*
 * Receives camera frames on the delivering thread and keeps a copy of the newest as the current
 * frame. It forwards each frame to an attached viewer and burst collector and may run one skin
 * item's analysis on it. It then posts a merged repaint to the context's thread. GUI-thread
 * readers take copies of the frame, or borrow it, under the same mutex, so they never see a
 * half-written frame.
 */
#include "LiveFrameSink.h"

#include "BurstCollector.h"
#include "CVideoViewDlg.h"
#include "CvvImage.h"
#include "SkinItem.h"

#include <QMetaObject>
#include <QObject>

// The current frame starts as a black 640 by 480 colour picture, so copies and images are valid
// before the first frame arrives.
LiveFrameSink::LiveFrameSink(QObject* context, std::function<void()> repaint,
                             std::function<void()> button)
    : m_context(context), m_repaint(std::move(repaint)), m_button(std::move(button)),
      m_current(480, 640, CV_8UC3, cv::Scalar::all(0)) {}

void LiveFrameSink::OnCameraFrame(const cv::Mat& frame) {
    // Only non-empty three-channel 8-bit frames are taken; any other frame is dropped without a
    // repaint.
    if (!m_accepting.load() || frame.empty() || frame.type() != CV_8UC3)
        return;
    {
        std::lock_guard lock(m_mutex);
        // Checked again under the lock: a picture held still by the GUI thread
        // stays exactly the one shown when it was stopped.
        if (!m_accepting.load())
            return;
        m_hasFrame = true;
        // Reallocated when the size changes, so a frame of a new size is stored at its own size.
        if (frame.size() != m_current.size())
            m_current.create(frame.rows, frame.cols, CV_8UC3);
        frame.copyTo(m_current);
        if (m_viewer)
            m_viewer->showFrame(m_current);
        if (m_burst)
            m_burst->offer(frame);
    }
    const int item = m_liveItem.load();
    // The index is checked against kSkinItemCount, so a negative or out-of-range item skips
    // analysis.
    if (item >= 0 && item < kSkinItemCount) {
        cv::Mat result;
        kSkinItems[static_cast<std::size_t>(item)].analysis(frame, result, true);
        std::lock_guard lock(m_mutex);
        // Switched off meanwhile: the result belongs to no one.
        if (m_liveItem.load() >= 0)
            m_liveResult = result;
    }
    requestRepaint();
}

void LiveFrameSink::OnCameraButton() {
    if (!m_button || !m_context)
        return;
    QMetaObject::invokeMethod(m_context, m_button, Qt::QueuedConnection);
}

void LiveFrameSink::requestRepaint() {
    // exchange(true) tests and sets the flag in one step, so of many frames arriving before the
    // GUI thread runs, only the first posts. The posted lambda clears the flag before repainting,
    // so a frame arriving during the repaint posts again.
    if (!m_repaint || !m_context || m_repaintPending.exchange(true))
        return;
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            m_repaintPending = false;
            m_repaint();
        },
        Qt::QueuedConnection);
}

void LiveFrameSink::setAccepting(bool on) {
    std::lock_guard lock(m_mutex);
    m_accepting = on;
}

bool LiveFrameSink::hasFrame() const {
    std::lock_guard lock(m_mutex);
    return m_hasFrame;
}

void LiveFrameSink::setLiveItem(int item) {
    m_liveItem = item;
    if (item < 0) {
        std::lock_guard lock(m_mutex);
        m_liveResult.release();
    }
}

cv::Mat LiveFrameSink::currentFrameCopy() const {
    std::lock_guard lock(m_mutex);
    return m_current.clone();
}

cv::Mat LiveFrameSink::liveResultCopy() const {
    std::lock_guard lock(m_mutex);
    return m_liveResult.clone();
}

QImage LiveFrameSink::currentImage() const {
    std::lock_guard lock(m_mutex);
    return CvvImage::toImage(m_current);
}

QImage LiveFrameSink::liveImage() const {
    std::lock_guard lock(m_mutex);
    return CvvImage::toImage(m_liveResult);
}

void LiveFrameSink::withCurrentFrame(const std::function<void(const cv::Mat&)>& use) const {
    std::lock_guard lock(m_mutex);
    use(m_current);
}

void LiveFrameSink::setBurstTap(BurstCollector* collector) {
    std::lock_guard lock(m_mutex);
    m_burst = collector;
}

bool LiveFrameSink::attachViewer(CVideoViewDlg* viewer) {
    std::lock_guard lock(m_mutex);
    // A second viewer is refused rather than replacing the first, which keeps receiving frames.
    if (m_viewer)
        return false;
    m_viewer = viewer;
    return true;
}

void LiveFrameSink::detachViewer() {
    std::lock_guard lock(m_mutex);
    m_viewer = nullptr;
}

bool LiveFrameSink::hasViewer() const {
    std::lock_guard lock(m_mutex);
    return m_viewer != nullptr;
}
