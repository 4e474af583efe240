/*
 * Holds up to two sink pointers, one per slot, behind one mutex that every method takes. Delivery
 * calls each set sink in slot order while still holding the mutex, so a clear() on the GUI thread
 * waits for any delivery already under way.
 */
#include "FrameSinks.h"

#include "CameraFrameSink.h"

void FrameSinks::set(Slot slot, CameraFrameSink* sink) {
    std::lock_guard lock(m_mutex);
    m_sinks[slot] = sink;
}

void FrameSinks::clear(Slot slot) {
    std::lock_guard lock(m_mutex);
    m_sinks[slot] = nullptr;
}

void FrameSinks::clear(CameraFrameSink* sink) {
    std::lock_guard lock(m_mutex);
    for (auto& s : m_sinks) {
        if (s == sink)
            s = nullptr;
    }
}

void FrameSinks::deliverFrame(const cv::Mat& frame) {
    std::lock_guard lock(m_mutex);
    for (auto* s : m_sinks) {
        if (s)
            s->OnCameraFrame(frame);
    }
}

void FrameSinks::deliverFrameTo(CameraFrameSink* sink, const cv::Mat& frame) {
    std::lock_guard lock(m_mutex);
    for (auto* s : m_sinks) {
        // A null sink never matches. Only the first slot holding this sink receives the frame,
        // even if both slots hold it.
        if (s && s == sink) {
            s->OnCameraFrame(frame);
            return;
        }
    }
}

void FrameSinks::deliverButton() {
    std::lock_guard lock(m_mutex);
    for (auto* s : m_sinks) {
        if (s)
            s->OnCameraButton();
    }
}

bool FrameSinks::hasSink() const {
    std::lock_guard lock(m_mutex);
    return m_sinks[0] || m_sinks[1];
}
