#pragma once

#include "CameraFrameSink.h"

#include <QImage>

#include <atomic>
#include <functional>
#include <mutex>

class BurstCollector;
class CVideoViewDlg;
class QObject;

// The live picture of a screen that shows the camera: the newest frame, the
// live-detection result for it, the enlarged video viewer while it is open,
// and one repaint request at a time. The capture panel registers it with the
// frame sinks; the comparison screen can take one of its own the same way.
//
// Threading contract:
// - OnCameraFrame and OnCameraButton run on a camera thread (USB capture or
//   Wi-Fi capture, both delivered through FrameSinks under its lock, so frames
//   never overlap). Everything else runs on the GUI thread.
// - The current frame, the live result, the viewer pointer and the accepting
//   decision are guarded by one lock, held only for copies and the viewer's own (non-blocking)
//   copy.
// - Live detection runs outside the lock on the frame of the call, which only
//   the delivering camera thread holds; its result is stored under the lock.
// - The repaint and button calls are posted to the context object's thread
//   (queued), so they never run once the context is gone. Repaint requests
//   are merged while one is pending.
// - A burst collector set with setBurstTap() is offered every accepted frame
//   under the lock (it only queues a copy); once setBurstTap(nullptr)
//   returns, no camera thread calls it again and the owner may destroy it.
// - The owner clears the sink from FrameSinks before it destroys it or the
//   context, so no camera thread reads either afterwards.
class LiveFrameSink : public CameraFrameSink {
public:
    // Live detection is off.
    static constexpr int kNoLiveItem = -1;

    LiveFrameSink(QObject* context, std::function<void()> repaint,
                  std::function<void()> button = {});

    // CameraFrameSink, on the camera thread.
    void OnCameraFrame(const cv::Mat& frame) override;
    void OnCameraButton() override;

    // Frames are dropped while no camera streams for the owner, or while the
    // owner holds its picture still. Once setAccepting(false) returns, no
    // frame delivered later changes the current frame.
    void setAccepting(bool on);
    bool accepting() const { return m_accepting.load(); }
    // Whether any frame has arrived since construction.
    bool hasFrame() const;
    // The skin item live detection runs for; kNoLiveItem turns it off and
    // drops the last result.
    void setLiveItem(int item);
    int liveItem() const { return m_liveItem.load(); }

    cv::Mat currentFrameCopy() const;
    cv::Mat liveResultCopy() const;
    QImage currentImage() const;
    QImage liveImage() const;
    // Calls use with the current frame while the lock is held (a capture copies
    // it into its slot without a second copy).
    void withCurrentFrame(const std::function<void(const cv::Mat&)>& use) const;

    // The steady capture under way receives every accepted frame until the
    // tap is cleared (nullptr).
    void setBurstTap(BurstCollector* collector);

    // The open video viewer receives every frame until it is detached. Only
    // one viewer at a time: attach() returns false while another is attached.
    bool attachViewer(CVideoViewDlg* viewer);
    void detachViewer();
    bool hasViewer() const;

private:
    void requestRepaint();

    QObject* m_context;
    std::function<void()> m_repaint;
    std::function<void()> m_button;

    mutable std::mutex m_mutex;
    cv::Mat m_current;                 // guarded by m_mutex
    cv::Mat m_liveResult;              // guarded by m_mutex
    CVideoViewDlg* m_viewer = nullptr; // guarded by m_mutex
    BurstCollector* m_burst = nullptr; // guarded by m_mutex
    bool m_hasFrame = false;           // guarded by m_mutex
    std::atomic<bool> m_accepting{false};
    std::atomic<int> m_liveItem{kNoLiveItem};
    std::atomic<bool> m_repaintPending{false};
};
