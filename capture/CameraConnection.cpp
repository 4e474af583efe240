/*
 * Decides which camera feeds the capture panel. A single-shot detection timer enumerates and opens
 * the first USB camera, and a single-shot failure timer raises notConnected(). Posted
 * CameraMessage events drive the Wi-Fi source through connect, opened and lost. setStreaming() is
 * the one place that sets the streaming flag, kind, last kind and the application's panel flag,
 * and releaseNetworkCamera() is the one place that clears netCameraMode.
 */
#include "CameraConnection.h"

#include "CNetCameraCapture.h"
#include "CTessalyApp.h"
#include "CameraMessage.h"
#include "IniFile.h"

#include <QCoreApplication>
#include <QTimer>

#include <cerrno>

namespace {

constexpr int kDetectionDelayMs = 1000;
constexpr int kFailureDelayMs = 5000;

} // namespace

CameraConnection::NetworkSettings
CameraConnection::NetworkSettings::read(const QString& settingsFile) {
    const QString section = QStringLiteral("setup");
    NetworkSettings s;
    s.address = IniFile::read(settingsFile, section, QStringLiteral("netcamera"),
                              QString::fromLatin1(CNetCameraCapture::defaultAddress), 16);
    s.streamPort = IniFile::readInt(settingsFile, section, QStringLiteral("netcamera_port"), 8196);
    s.controlPort =
        IniFile::readInt(settingsFile, section, QStringLiteral("netcamera_control_port"), 15002);
    // Only the value 1 turns automatic connection on; 2 or any other value leaves it off.
    s.autoConnect =
        IniFile::readInt(settingsFile, section, QStringLiteral("netcamera_auto"), 0) == 1;
    return s;
}

CameraConnection::CameraConnection(Cameras cameras, NetworkSettings settings, CameraFrameSink* sink,
                                   QObject* parent)
    : QObject(parent), m_cameras(std::move(cameras)), m_settings(std::move(settings)),
      m_sink(sink) {
    setObjectName(QStringLiteral("CameraConnection"));
    // Both timers are single-shot, and QTimer::start restarts a running timer. Each start of
    // m_failureTimer therefore gives a fresh five seconds.
    m_detectTimer = makeTimer(14, kDetectionDelayMs);
    m_failureTimer = makeTimer(17, kFailureDelayMs);
    connect(m_detectTimer, &QTimer::timeout, this, &CameraConnection::onDetectionTimer);
    connect(m_failureTimer, &QTimer::timeout, this, &CameraConnection::onFailureTimer);
}

CameraConnection::~CameraConnection() {
    // The Wi-Fi source goes first, then the USB device, joining their threads. The application
    // flag is cleared only if this connection had set it.
    m_network.reset();
    m_device.reset();
    if (m_streaming)
        theApp().m_panelCameraStreaming = 0;
}

QTimer* CameraConnection::makeTimer(int id, int intervalMs) {
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer%1").arg(id));
    timer->setInterval(intervalMs);
    timer->setSingleShot(true);
    return timer;
}

void CameraConnection::start() {
    m_detectTimer->start();
}

// m_lastKind changes only when streaming starts. After a Wi-Fi stream ends it stays WiFi, so
// retry() reconnects Wi-Fi and the notice names that camera.
void CameraConnection::setStreaming(bool on, Kind kind) {
    m_streaming = on;
    m_kind = on ? kind : Kind::None;
    if (on)
        m_lastKind = kind;
    theApp().m_panelCameraStreaming = on ? 1 : 0;
    emit streamingChanged(on);
}

// Only the first entry is tried. A negative Open() status releases the device, so device() returns
// null. An access or permission error also emits permissionDenied().
bool CameraConnection::openFirstCamera(const std::vector<DeviceEntry>& entries) {
    m_device.reset();
    if (entries.empty() || !m_cameras.system || !m_cameras.sinks)
        return false;
    m_device = m_cameras.system->createDevice(entries.front(), *m_cameras.sinks);
    if (!m_device)
        return false;
    const int status = m_device->Open();
    if (status >= 0)
        return true;
    m_device.reset();
    if (status == -EACCES || status == -EPERM)
        emit permissionDenied();
    return false;
}

void CameraConnection::onDetectionTimer() {
    m_detectTimer->stop();
    std::vector<DeviceEntry> entries;
    if (m_cameras.system)
        entries = m_cameras.system->EnumerateCameras();
    // The connect message is posted with lParam 0, which event() turns into
    // connectNetworkCamera(). The failure timer is already running, so the notice still comes if
    // Wi-Fi does not stream.
    if (entries.empty()) {
        m_failureTimer->start();
        if (m_settings.autoConnect)
            QCoreApplication::postEvent(this,
                                        new CameraMessage(CameraMessage::WM_CAMERA_CONNECT, 0, 0));
        return;
    }
    if (openFirstCamera(entries)) {
        setStreaming(true, Kind::Usb);
        emit streaming();
    } else {
        setStreaming(false, Kind::None);
        // The operator still gets the notice, with the Wi-Fi camera's button.
        m_failureTimer->start();
    }
}

void CameraConnection::onFailureTimer() {
    m_failureTimer->stop();
    emit notConnected();
}

void CameraConnection::retry() {
    m_failureTimer->start();
    emit waiting();
    // A Wi-Fi camera that dropped out is asked for again, not only the cable.
    if (wantsNetworkCamera())
        connectNetworkCamera();
}

bool CameraConnection::wantsNetworkCamera() const {
    return m_settings.autoConnect || m_lastKind == Kind::WiFi;
}

void CameraConnection::deviceChanged() {
    // Ignored while the Wi-Fi camera is in use, so plugging in USB does not take over its stream.
    if (m_network || theApp().m_netCameraMode != 0 || !m_cameras.system)
        return;
    const std::vector<DeviceEntry> entries = m_cameras.system->EnumerateCameras();
    if (entries.empty()) {
        // The old device is gone: release it so its thread ends now.
        const bool hadDevice = m_device != nullptr;
        m_device.reset();
        setStreaming(false, Kind::None);
        if (hadDevice)
            emit lost(Kind::Usb);
        m_failureTimer->start();
        emit waiting();
        return;
    }
    // A device that is already streaming keeps running and is not reopened.
    if (m_streaming && m_device && m_device->isStreaming())
        return;
    if (openFirstCamera(entries)) {
        setStreaming(true, Kind::Usb);
        m_failureTimer->stop();
        emit streaming();
    } else {
        setStreaming(false, Kind::None);
    }
}

void CameraConnection::connectNetworkCamera() {
    // One Wi-Fi camera at a time: a second request while it runs is ignored.
    if (m_network && m_network->isRunning())
        return;
    if (!m_cameras.network)
        return;
    // Any stopped Wi-Fi source and the USB device are released first, so only the new source feeds
    // the sink.
    releaseNetworkCamera();
    m_device.reset();
    NetworkCamera::Request request;
    request.address = m_settings.address;
    request.streamPort = m_settings.streamPort;
    request.controlPort = m_settings.controlPort;
    request.sink = m_sink;
    request.sinks = m_cameras.sinks;
    request.panel = this;
    // The mode is set before the factory runs and is cleared again if it returns nothing.
    theApp().m_netCameraMode = 1;
    m_network = m_cameras.network(request);
    if (!m_network) {
        theApp().m_netCameraMode = 0;
        return;
    }
    emit networkCameraChanged(true);
}

void CameraConnection::onStreamOpened() {
    // A notice from a source that has since been dropped changes nothing.
    if (!m_network)
        return;
    // Streaming is set before confirmStreamOpened(), so the sink already accepts the first frames.
    setStreaming(true, Kind::WiFi);
    m_failureTimer->stop();
    emit streaming();
    m_network->confirmStreamOpened();
}

void CameraConnection::onStreamLost() {
    // The Wi-Fi stream ended: drop it so a USB camera or a new request can take over.
    if (m_network) {
        // This is read before setStreaming() clears the kind; lost() fires only for a Wi-Fi stream
        // that was actually running.
        const bool wasStreaming = m_streaming && m_kind == Kind::WiFi;
        setStreaming(false, Kind::None);
        releaseNetworkCamera();
        m_failureTimer->start();
        if (wasStreaming)
            emit lost(Kind::WiFi);
        emit waiting();
        // With automatic connection on, the camera is asked for again at once;
        // the notice follows only if it stays away.
        if (m_settings.autoConnect)
            connectNetworkCamera();
        return;
    }
    emit waiting();
}

void CameraConnection::releaseNetworkCamera() {
    const bool hadNetwork = m_network != nullptr;
    m_network.reset();
    theApp().m_netCameraMode = 0;
    if (hadNetwork)
        emit networkCameraChanged(false);
}

bool CameraConnection::event(QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == CameraMessage::WM_CAMERA_CONNECT) {
        // A nonzero lParam means the Wi-Fi attempt gave up, so the notice is shown at once instead
        // of after the timer.
        if (static_cast<CameraMessage*>(event)->lParam() != 0) {
            m_failureTimer->stop();
            emit notConnected();
        } else {
            connectNetworkCamera();
        }
        return true;
    }
    if (type == CameraMessage::WM_CAMERA_STREAM_OPENED) {
        onStreamOpened();
        return true;
    }
    // This message is handled as a lost stream.
    if (type == CameraMessage::WM_CAMERA_CONNECTING) {
        onStreamLost();
        return true;
    }
    return QObject::event(event);
}
