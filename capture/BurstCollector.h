#pragma once

#include "BurstResult.h"

#include <QObject>

#include <opencv2/core.hpp>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

// One steady capture: takes the camera's frames as they arrive, reduces them
// on a worker thread of its own (BurstReducer) and reports the burst once it
// is full, refused, or finish() was called (the burst's time is up).
//
// The camera thread only copies a frame into a small queue (kQueueFrames)
// and returns: the reduction costs a few milliseconds a frame and about a
// tenth of a second every 16th, which on the camera thread would stall the
// live picture and the driver's buffers. A frame that finds the queue full is
// dropped and counted, never waited for: a burst is as good with a frame
// missing between two pairs, while a blocked camera thread would freeze the
// live picture and lose the driver's frames anyway. The window for frames is
// closed by arrival (finish()), so a slow reduction never shortens a burst.
// Nothing keeps the burst: the queue and the reducer's running sums are all.
//
// Threading contract:
// - Construction, finish(), the signals and destruction belong to the GUI
//   thread (the collector lives there).
// - offer() runs on a camera thread; it never blocks on the worker (only a
//   short lock around the queue) and never calls into the GUI thread.
// - The worker posts progress and the result to this object with queued
//   calls, so they run on the GUI thread and never after the collector is
//   gone. The destructor stops the worker and joins it (at most one frame's
//   reduction); the worker never waits for the GUI thread, so this cannot
//   deadlock. The owner stops calling offer() (the frame tap is cleared)
//   before it destroys the collector.
class BurstCollector : public QObject {
    Q_OBJECT
public:
    // Frames waiting for the worker at most: about a quarter of a second of a
    // 30 fps camera, enough to cover the reduction of a 16th frame.
    static constexpr int kQueueFrames = 8;

    // Reduces the frames for the given items (BurstReducer::itemsOfSlot).
    explicit BurstCollector(std::vector<int> items, QObject* parent = nullptr);
    ~BurstCollector() override;
    BurstCollector(const BurstCollector&) = delete;
    BurstCollector& operator=(const BurstCollector&) = delete;

    // Camera thread: queues a copy of the frame, or counts it as dropped
    // when the queue is full; ignored once the burst is closed.
    void offer(const cv::Mat& frame);

    // GUI thread: no frame offered from now on is taken; the queued ones are
    // reduced, then finished() follows (if it has not already).
    void finish();

    int droppedFrames() const;

signals:
    // Frames reduced so far.
    void progress(int frames);
    // The burst's end, exactly once.
    void finished(const BurstResult& result);

private:
    void work(std::vector<int> items);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<cv::Mat> m_queue; // guarded by m_mutex
    bool m_closed = false;       // guarded by m_mutex: no more frames taken
    bool m_stop = false;         // guarded by m_mutex: the worker ends at once
    int m_dropped = 0;           // guarded by m_mutex
    std::thread m_worker;
};
