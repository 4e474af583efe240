/*
 * Fake camera system and device that the capture tests drive by hand. Each new device registers
 * itself as the system's current one, and the system counts creations and destructions. Pushed
 * frames and button presses go through the current device's sinks on a short-lived thread. That
 * thread is joined before returning, so the call is synchronous for the test while the sinks still
 * see a foreign thread.
 */
#include "FakeCamera.h"

#include "FrameSinks.h"

#include <thread>

FakeCameraDevice::FakeCameraDevice(FakeCameraSystem& system, FrameSinks& sinks, DeviceEntry entry)
    : m_system(system), m_sinks(sinks), m_entry(std::move(entry)) {
    ++m_system.created;
    // The newest device becomes current, so an older device that is still alive no longer receives
    // pushed frames or presses.
    m_system.current = this;
}

FakeCameraDevice::~FakeCameraDevice() {
    ++m_system.destroyed;
    // Only the current device clears the pointer, so destroying an older device after a newer one
    // was created keeps the newer one reachable.
    if (m_system.current == this)
        m_system.current = nullptr;
}

int FakeCameraDevice::Open() {
    // A negative openStatus is returned as the failure code, and the device never starts
    // streaming.
    if (m_system.openStatus < 0)
        return m_system.openStatus;
    m_streaming = true;
    return 0;
}

void FakeCameraDevice::SetLightMode(int mode) {
    m_system.lights.push_back(mode);
}

std::unique_ptr<CameraDevice> FakeCameraSystem::createDevice(const DeviceEntry& entry,
                                                             FrameSinks& sinks) {
    return std::make_unique<FakeCameraDevice>(*this, sinks, entry);
}

void FakeCameraSystem::plugIn(const QString& node) {
    cameras.push_back({QStringLiteral("USB Camera (vid_0c45&pid_6340)"),
                       QStringLiteral("USB Camera"), node, QString()});
}

void FakeCameraSystem::pullOut() {
    cameras.clear();
    if (current)
        current->lose();
}

void FakeCameraSystem::pushFrame(const cv::Mat& frame) {
    // Frames are dropped until Open has succeeded, and again after pullOut has called lose().
    if (!current || !current->isStreaming())
        return;
    FrameSinks& sinks = current->sinks();
    // The frame is captured by value so the thread holds its own header; joining makes pushFrame
    // return only after delivery.
    std::thread([&sinks, frame] { sinks.deliverFrame(frame); }).join();
}

void FakeCameraSystem::pressButton() {
    if (!current)
        return;
    FrameSinks& sinks = current->sinks();
    // Unlike frames, a press is delivered whether or not the device is streaming.
    std::thread([&sinks] { sinks.deliverButton(); }).join();
}

void FakeNetworkCamera::pushFrame(const cv::Mat& frame) const {
    FrameSinks* sinks = m_request.sinks;
    CameraFrameSink* sink = m_request.sink;
    std::thread([sinks, sink, frame] { sinks->deliverFrameTo(sink, frame); }).join();
}

cv::Mat solidFrame(int blue, int green, int red, int width, int height) {
    return cv::Mat(height, width, CV_8UC3, cv::Scalar(blue, green, red));
}
