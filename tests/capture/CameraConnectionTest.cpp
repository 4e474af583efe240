/*
 * Drives a CameraConnection with no widget, using a fake USB camera system and a factory that
 * builds fake network cameras, and records every signal it emits as text in said. The fixture's
 * make() wires the fakes, connects the signals, registers the sink for the capture panel and
 * starts the connection. Timers are found by object name and fired by invoking their timeout
 * directly, so no test waits for real time, and camera messages arrive synchronously through
 * sendEvent. The tests then check what was said, the streaming and network-mode flags written on
 * CTessalyApp, how many devices were created and destroyed, and which network camera requests were
 * made.
 */
#include "CameraConnection.h"
#include "CNetCameraCapture.h"
#include "CTessalyApp.h"
#include "CameraFrameSink.h"
#include "CameraMessage.h"
#include "FakeCamera.h"
#include "FrameSinks.h"
#include "IniFile.h"
#include "TempProgramFolder.h"

#include <QCoreApplication>
#include <QTimer>

#include <cerrno>

#include <gtest/gtest.h>

namespace {

// Keeps a deep copy of the latest frame so a test can read its pixels after the sender has moved
// on; button presses are ignored.
struct CountingSink : CameraFrameSink {
    void OnCameraFrame(const cv::Mat& frame) override { last = frame.clone(); }
    void OnCameraButton() override {}
    cv::Mat last;
};

// The connection alone, without any widget: what it says is recorded in order.
class CameraConnectionTest : public ::testing::Test {
protected:
    // Network settings are read from the settings file here, so any IniFile::write must come
    // before this call; tests that call make in a loop reset connection at the end of each pass.
    CameraConnection& make() {
        CameraConnection::Cameras c;
        c.sinks = &sinks;
        c.system = &cameras;
        // Each request records the newest fake and bumps networkStarts; networksAlive is handed to
        // the fake, and tests read it to see whether network sources were released.
        c.network = [this](const NetworkCamera::Request& r) {
            auto camera = std::make_unique<FakeNetworkCamera>(r, &networksAlive);
            network = camera.get();
            ++networkStarts;
            return camera;
        };
        connection = std::make_unique<CameraConnection>(
            c, CameraConnection::NetworkSettings::read(app.settingsFile()), &sink);
        CameraConnection* conn = connection.get();
        QObject::connect(conn, &CameraConnection::waiting, [this] { said << "waiting"; });
        QObject::connect(conn, &CameraConnection::streaming, [this] { said << "streaming"; });
        QObject::connect(conn, &CameraConnection::notConnected,
                         [this] { said << "not connected"; });
        QObject::connect(conn, &CameraConnection::permissionDenied,
                         [this] { said << "permission denied"; });
        QObject::connect(conn, &CameraConnection::lost, [this](CameraConnection::Kind kind) {
            said << (kind == CameraConnection::Kind::WiFi ? "lost wifi" : "lost usb");
        });
        sinks.set(FrameSinks::CapturePanel, &sink);
        connection->start();
        return *connection;
    }
    // Emits the timer's timeout at once; a failed ASSERT here only leaves the helper, and the
    // calling test carries on.
    void fire(int id) {
        auto* timer = connection->findChild<QTimer*>(QStringLiteral("timer%1").arg(id));
        ASSERT_NE(timer, nullptr) << id;
        QMetaObject::invokeMethod(timer, "timeout");
    }
    // A timer that does not exist counts as inactive.
    bool active(int id) const {
        auto* timer = connection->findChild<QTimer*>(QStringLiteral("timer%1").arg(id));
        return timer && timer->isActive();
    }
    // sendEvent is synchronous, so the connection has handled the message when this returns;
    // wParam is always 0.
    void send(QEvent::Type type, long long lParam = 0) {
        CameraMessage message(type, 0, lParam);
        QCoreApplication::sendEvent(connection.get(), &message);
    }

    TempProgramFolder dir;
    CTessalyApp app{dir.path()};
    FrameSinks sinks;
    CountingSink sink;
    FakeCameraSystem cameras;
    int networksAlive = 0;
    int networkStarts = 0;
    FakeNetworkCamera* network = nullptr;
    QStringList said;
    std::unique_ptr<CameraConnection> connection;
};

TEST_F(CameraConnectionTest, UsbCameraStreamsAfterTheFirstDetection) {
    // The camera is present before start, so firing timer14 is enough to open it and stream.
    cameras.plugIn();
    make();
    EXPECT_TRUE(active(14));
    fire(14);
    EXPECT_EQ(said, QStringList{"streaming"});
    EXPECT_TRUE(connection->isStreaming());
    EXPECT_EQ(connection->kind(), CameraConnection::Kind::Usb);
    // The connection marks the panel as streaming on the app itself.
    EXPECT_EQ(app.m_panelCameraStreaming, 1);
    EXPECT_NE(connection->device(), nullptr);
}

TEST_F(CameraConnectionTest, CameraPulledOutReleasesTheDeviceAndWaits) {
    cameras.plugIn();
    make();
    fire(14);
    said.clear();
    // Pulling out and then reporting the change must emit lost before waiting, clear the panel
    // flag and release the device.
    cameras.pullOut();
    connection->deviceChanged();
    EXPECT_EQ(said, (QStringList{"lost usb", "waiting"}));
    EXPECT_EQ(app.m_panelCameraStreaming, 0);
    EXPECT_EQ(connection->device(), nullptr);
    // Equal created and destroyed counts mean every opened device was released.
    EXPECT_EQ(cameras.destroyed, cameras.created) << "the device and its thread are gone";
    EXPECT_TRUE(active(17));
    fire(17);
    EXPECT_EQ(said.last(), "not connected");
    EXPECT_EQ(connection->lastKind(), CameraConnection::Kind::Usb);

    // A later arrival opens a fresh device, the second one created, and streams again.
    cameras.plugIn();
    connection->deviceChanged();
    EXPECT_EQ(cameras.created, 2);
    EXPECT_EQ(said.last(), "streaming");
    EXPECT_EQ(app.m_panelCameraStreaming, 1);
}

TEST_F(CameraConnectionTest, CameraPluggedInBeforeTheNoticeCancelsIt) {
    // No camera at start: firing timer14 leaves timer17 running, and an arrival before it fires
    // stops it and streams.
    make();
    fire(14);
    EXPECT_TRUE(active(17));
    EXPECT_EQ(networkStarts, 0) << "auto-connect is off by default";
    cameras.plugIn();
    connection->deviceChanged();
    EXPECT_FALSE(active(17));
    EXPECT_EQ(said, QStringList{"streaming"});
    // A second arrival while streaming keeps the open device.
    connection->deviceChanged();
    EXPECT_EQ(cameras.created, 1);
}

TEST_F(CameraConnectionTest, RetryWaitsFiveSecondsMoreForACamera) {
    make();
    fire(14);
    fire(17);
    said.clear();
    // Retry starts timer17 again and says waiting; with no Wi-Fi camera used before, it makes no
    // network request.
    connection->retry();
    EXPECT_EQ(said, QStringList{"waiting"});
    EXPECT_TRUE(active(17));
    EXPECT_EQ(networkStarts, 0) << "no Wi-Fi camera was in use";
    fire(17);
    EXPECT_EQ(said.last(), "not connected");
}

TEST_F(CameraConnectionTest, ACameraThatCannotOpenLeavesItWaiting) {
    struct Case {
        int status;
        bool permission;
    };
    // In every case nothing streams and timer17 still starts; -EIO says nothing, while -EACCES and
    // -EPERM say permission denied.
    for (const Case c : {Case{-EIO, false}, Case{-EACCES, true}, Case{-EPERM, true}}) {
        SCOPED_TRACE(c.status);
        said.clear();
        // The fake system and the open status are reset each pass, and the connection is reset at
        // the end so the next make starts alone.
        cameras = FakeCameraSystem();
        cameras.plugIn();
        cameras.openStatus = c.status;
        make();
        fire(14);
        EXPECT_EQ(app.m_panelCameraStreaming, 0);
        EXPECT_EQ(connection->device(), nullptr);
        EXPECT_TRUE(active(17)) << "the notice follows";
        EXPECT_EQ(said, c.permission ? QStringList{"permission denied"} : QStringList{});
        connection.reset();
    }
}

TEST_F(CameraConnectionTest, WiFiCameraConnectsOnRequestOnceAtATime) {
    // Only the address is set, so the ports checked below, 8196 and 15002, are the ones the
    // connection uses when none are configured.
    IniFile::write(app.settingsFile(), "setup", "netcamera", "127.0.0.1");
    make();
    fire(14);
    fire(17);
    send(CameraMessage::WM_CAMERA_CONNECT);
    ASSERT_EQ(networkStarts, 1);
    EXPECT_EQ(network->request().address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(network->request().streamPort, 8196);
    EXPECT_EQ(network->request().controlPort, 15002);
    EXPECT_EQ(app.m_netCameraMode, 1);

    // A connect message while a request is already running starts no second one.
    send(CameraMessage::WM_CAMERA_CONNECT);
    EXPECT_EQ(networkStarts, 1) << "second request ignored";

    said.clear();
    send(CameraMessage::WM_CAMERA_STREAM_OPENED, 1);
    EXPECT_EQ(app.m_panelCameraStreaming, 1);
    // The fake is confirmed once, after the panel flag is set.
    EXPECT_EQ(network->confirmations, 1) << "frames flow once the panel has switched";
    EXPECT_EQ(said, QStringList{"streaming"});
    network->pushFrame(solidFrame(1, 2, 3));
    EXPECT_EQ(sink.last.at<cv::Vec3b>(0, 0), cv::Vec3b(1, 2, 3));
    // Wi-Fi frames go through the sinks' lock: a cleared sink gets none.
    sinks.clear(&sink);
    network->pushFrame(solidFrame(4, 5, 6));
    EXPECT_EQ(sink.last.at<cv::Vec3b>(0, 0), cv::Vec3b(1, 2, 3));
    // Device changes are not for the Wi-Fi camera.
    cameras.plugIn();
    connection->deviceChanged();
    EXPECT_EQ(cameras.created, 0);

    // The stream ends: back to waiting, the source released, a new request works.
    network->running = false;
    said.clear();
    send(CameraMessage::WM_CAMERA_CONNECTING);
    EXPECT_EQ(said, (QStringList{"lost wifi", "waiting"}));
    EXPECT_EQ(networksAlive, 0);
    EXPECT_EQ(app.m_netCameraMode, 0);
    EXPECT_EQ(app.m_panelCameraStreaming, 0);
    connection->connectNetworkCamera();
    EXPECT_EQ(networkStarts, 2);
    connection.reset();
    // Destroying the connection leaves no network camera alive.
    EXPECT_EQ(networksAlive, 0) << "the connection stops its source when it goes";
}

TEST_F(CameraConnectionTest, AutoConnectAsksForTheWiFiCameraWhenNoUsbCameraIsFound) {
    IniFile::write(app.settingsFile(), "setup", "netcamera_auto", "1");
    IniFile::write(app.settingsFile(), "setup", "netcamera_port", "18196");
    make();
    fire(14);
    // The request is only seen after processEvents, so it is queued rather than made inside the
    // timer's handler.
    QCoreApplication::processEvents();
    ASSERT_EQ(networkStarts, 1);
    // No netcamera address is set, so the request falls back to the default address, with the
    // stream port taken from netcamera_port.
    EXPECT_EQ(network->request().address, QString::fromLatin1(CNetCameraCapture::defaultAddress));
    EXPECT_EQ(network->request().streamPort, 18196);
}

// A Wi-Fi camera that drops out is asked for again: by Retry always, at once
// when automatic connection is on; the notice then speaks of the Wi-Fi camera.
TEST_F(CameraConnectionTest, LostWiFiCameraIsTriedAgain) {
    // Each pass rewrites netcamera_auto in the same settings file and resets networkStarts, so the
    // two passes do not mix.
    for (const bool automatic : {false, true}) {
        SCOPED_TRACE(automatic);
        IniFile::write(app.settingsFile(), "setup", "netcamera_auto", automatic ? "1" : "0");
        networkStarts = 0;
        make();
        connection->connectNetworkCamera();
        send(CameraMessage::WM_CAMERA_STREAM_OPENED, 1);
        network->running = false;
        send(CameraMessage::WM_CAMERA_CONNECTING);
        // With automatic connection on, the lost stream at once starts a second request; with it
        // off, there is none.
        EXPECT_EQ(networkStarts, automatic ? 2 : 1);
        EXPECT_TRUE(active(17));
        fire(17);
        EXPECT_EQ(said.last(), "not connected");
        EXPECT_EQ(connection->lastKind(), CameraConnection::Kind::WiFi);
        // If the automatic request left a fake alive, it is marked not running so Retry in both
        // modes starts from a stopped network camera.
        if (networksAlive > 0)
            network->running = false;
        connection->retry();
        EXPECT_EQ(networkStarts, automatic ? 3 : 2) << "Retry asks the Wi-Fi camera again";
        send(CameraMessage::WM_CAMERA_STREAM_OPENED, 1);
        EXPECT_EQ(said.last(), "streaming");
        connection.reset();
    }
}

} // namespace
