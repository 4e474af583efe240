/*
 * Carries camera frames from offer() through a bounded deque to a worker thread that feeds them to
 * a BurstReducer, then posts progress and the result back to this object with queued calls.
 * m_mutex guards the queue and the m_closed, m_stop and m_dropped flags, and m_wake wakes the
 * worker on a new frame, on finish() or on destruction. m_closed ends intake but lets queued
 * frames drain to a result. m_stop, set only by the destructor, makes the worker return without
 * emitting anything.
 */
#include "BurstCollector.h"

#include "BurstReducer.h"

#include <QMetaObject>

BurstCollector::BurstCollector(std::vector<int> items, QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("BurstCollector"));
    // Started last, in the body, because the worker reads the mutex, queue and flags at once.
    m_worker = std::thread(&BurstCollector::work, this, std::move(items));
}

BurstCollector::~BurstCollector() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_closed = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    // Joined before the members go away, since the worker still uses them until it returns.
    if (m_worker.joinable())
        m_worker.join();
}

void BurstCollector::offer(const cv::Mat& frame) {
    // Runs only under m_mutex. A closed burst refuses without counting, while a full queue counts
    // a drop: with 8 frames waiting, the 9th offer adds one to m_dropped.
    auto roomLeft = [this] {
        if (m_closed)
            return false;
        if (int(m_queue.size()) >= kQueueFrames) {
            ++m_dropped;
            return false;
        }
        return true;
    };
    {
        std::lock_guard lock(m_mutex);
        if (!roomLeft())
            return;
    }
    // Copied outside the lock so that the worker never waits for a copy; only
    // this camera thread adds frames, so the room found above is still there
    // unless the burst closed meanwhile.
    cv::Mat copy = frame.clone();
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return;
        m_queue.push_back(std::move(copy));
    }
    m_wake.notify_one();
}

void BurstCollector::finish() {
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_wake.notify_all();
}

int BurstCollector::droppedFrames() const {
    std::lock_guard lock(m_mutex);
    return m_dropped;
}

void BurstCollector::work(std::vector<int> items) {
    BurstReducer reducer(std::move(items));
    for (;;) {
        cv::Mat frame;
        {
            std::unique_lock lock(m_mutex);
            // Wakes for a stop, a close or a queued frame, so a spurious wake-up with nothing to
            // do waits again.
            m_wake.wait(lock, [this] { return m_stop || m_closed || !m_queue.empty(); });
            if (m_stop)
                return;
            if (m_queue.empty())
                break; // closed, and every frame taken before is reduced
            frame = std::move(m_queue.front());
            m_queue.pop_front();
        }
        const BurstReducer::Status status = reducer.addFrame(frame);
        const int frames = reducer.frameCount();
        QMetaObject::invokeMethod(
            this, [this, frames] { emit progress(frames); }, Qt::QueuedConnection);
        if (status != BurstReducer::Status::Collecting) {
            // Full or refused: later frames could change nothing.
            std::lock_guard lock(m_mutex);
            // Closing here makes later offer() calls return at once, and finish() then only sets a
            // flag already set.
            m_closed = true;
            m_queue.clear();
            break;
        }
    }
    BurstResult result = reducer.result();
    QMetaObject::invokeMethod(
        this, [this, result = std::move(result)] { emit finished(result); }, Qt::QueuedConnection);
}
