#pragma once

#include "CameraDevice.h"
#include "NetworkCamera.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class CameraFrameSink;
class FrameSinks;
class QTimer;

// The capture panel's camera, without any widget: finds and opens the USB
// camera (one second after start, again on every device change), gives up
// after five seconds without one, opens the Wi-Fi camera on request (or by
// itself when the settings say so), and notices when either camera goes.
//
// It tells the panel what to show through its signals:
// - waiting(): the waiting animation, no capture controls;
// - streaming(): frames flow, the capture controls;
// - notConnected(): the not-connected notice with Retry, worded for the
//   camera kind that was last in use;
// - permissionDenied(): the account may not open video devices;
// - lost(kind): a streaming camera went away (USB pulled out, Wi-Fi stream
//   ended); waiting() follows.
// streamingChanged() comes first whenever the streaming flag changes, so the
// frame sink accepts frames before a Wi-Fi stream is confirmed.
// networkCameraChanged() tells when the Wi-Fi camera is taken into use (from
// the request on, before it streams) and when it is let go.
//
// Its two timers are named by their old numbers: "timer14" (first detection)
// and "timer17" (not-connected notice).
//
// Threading: GUI thread only. The Wi-Fi source posts its messages
// (CameraMessage) to this object; the frames of both cameras go through
// FrameSinks to the sink given at construction. The destructor closes the
// Wi-Fi source and the USB device, joining their threads.
class CameraConnection : public QObject {
    Q_OBJECT
public:
    enum class Kind { None, Usb, WiFi };

    // The Wi-Fi camera's settings, read by the owner and handed in as they are.
    struct NetworkSettings {
        QString address;
        int streamPort = 8196;
        int controlPort = 15002;
        // Try the Wi-Fi camera whenever no USB camera is found.
        bool autoConnect = false;

        // The "setup" section of the settings file; defaults where it is silent.
        static NetworkSettings read(const QString& settingsFile);
    };
    struct Cameras {
        FrameSinks* sinks = nullptr;
        CameraSystem* system = nullptr;
        NetworkCamera::Factory network;
    };

    CameraConnection(Cameras cameras, NetworkSettings settings, CameraFrameSink* sink,
                     QObject* parent = nullptr);
    ~CameraConnection() override;

    // Starts the first detection (one second later).
    void start();
    // The operator pressed Retry: five seconds more, and the Wi-Fi camera
    // again when it was the one in use or the settings ask for it.
    void retry();
    // A camera was plugged in or removed.
    void deviceChanged();
    // Opens the Wi-Fi camera (ignored while one runs).
    void connectNetworkCamera();

    bool isStreaming() const { return m_streaming; }
    Kind kind() const { return m_kind; }
    // The camera kind the not-connected notice speaks of.
    Kind lastKind() const { return m_lastKind; }
    // The Wi-Fi camera is in use (asked for, streaming or not yet).
    bool usesNetworkCamera() const { return m_network != nullptr; }
    CameraDevice* device() const { return m_device.get(); }
    const NetworkSettings& settings() const { return m_settings; }

signals:
    void streamingChanged(bool on);
    void networkCameraChanged(bool inUse);
    void waiting();
    void streaming();
    void notConnected();
    void permissionDenied();
    void lost(CameraConnection::Kind kind);

protected:
    bool event(QEvent* event) override;

private:
    void onDetectionTimer();
    void onFailureTimer();
    void onStreamOpened();
    void onStreamLost();
    bool openFirstCamera(const std::vector<DeviceEntry>& entries);
    void setStreaming(bool on, Kind kind);
    void releaseNetworkCamera();
    bool wantsNetworkCamera() const;
    QTimer* makeTimer(int id, int intervalMs);

    Cameras m_cameras;
    NetworkSettings m_settings;
    CameraFrameSink* m_sink;
    std::unique_ptr<CameraDevice> m_device;
    std::unique_ptr<NetworkCamera> m_network;
    bool m_streaming = false;
    Kind m_kind = Kind::None;
    Kind m_lastKind = Kind::None;
    QTimer* m_detectTimer = nullptr;  // 14
    QTimer* m_failureTimer = nullptr; // 17
};
