#pragma once

#include "AnalysisRun.h"
#include "CameraConnection.h"
#include "CapturePanelLayout.h"
#include "CapturePanelWidgets.h"
#include "CaptureSequence.h"
#include "LiveFrameSink.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>

class CConectFailDlg;
class CGdipButton;
class CPictureEx;
class CameraDevice;
class FrameSinks;
class LightSwitcher;
class QCheckBox;
class QLabel;
class QTimer;
class SteadyBurstFlow;

// The guided capture panel: the first page of the main window. Its camera
// connection brings a camera up (USB, or the Wi-Fi camera on request); the
// panel shows the live picture and the light in use, guides the operator
// through the six face areas with the right light for each, stores one capture
// per area and hands the six to the analysis run.
//
// In steady mode (the check box, kept in "Setup.ini") a capture is a burst
// (SteadyBurstFlow): it waits for the slot's light, takes frames for a short
// window and stores the burst's picture and result, or stores nothing and says
// why. In single-area mode each of the three captures is such a burst and the
// 2-second step runs after each one ends.
//
// Threading contract:
// - The panel runs on the GUI thread only: construction, commands, timers,
//   messages, painting, destruction.
// - Camera frames and button presses arrive at its live-frame sink on a camera
//   thread (see LiveFrameSink); the sink posts repaints and button presses to
//   the panel through queued calls and never touches a widget.
// - A burst's frames reach its collector on the camera thread; its progress
//   and result come back on the GUI thread (see SteadyBurstFlow).
// - The destructor clears the sink from the frame sinks, destroys the steady
//   burst flow (taking its collector off the sink and joining its worker),
//   then closes the camera connection (joining the camera threads), before
//   any member goes.
class CPreviewDlg : public QWidget {
    Q_OBJECT
public:
    // What the panel asks of the main window.
    struct MainWindowCalls {
        std::function<ItemResults&()> itemResults;
        std::function<void()> startRun;
        std::function<void()> discardResults;
        // The comparison screen's light choice: 0 white, 1 polarized, 2 ultraviolet.
        std::function<void(int choice)> comparisonLight;
        std::function<void()> showAbout;
    };
    // Where frames come from and go.
    struct Cameras {
        FrameSinks* sinks = nullptr;
        CameraSystem* system = nullptr;
        NetworkCamera::Factory network;
    };

    CPreviewDlg(QWidget* mainWindow, Cameras cameras, MainWindowCalls calls);
    ~CPreviewDlg() override;

    // Switches the camera light for the next capture slot (and 300 ms later again).
    void applyNextLight();
    // A camera was plugged in or removed.
    void OnDeviceChange();
    // After an analysis run: the video area again, empty slots, slot 1.
    void returnToCaptureLayout();
    // The capture controls; hiding them also releases the captures.
    void showCaptureControls(bool show);

    // Commands of the panel's controls.
    void OnCapture();
    void OnRetake();
    void OnStartAnalysis();
    void OnExchange();
    void OnRealTimeCheck();
    void OnSteadyCheck();
    void OnRetry();
    // lParam 0 asks for the Wi-Fi camera, any other value shows the notice.
    void OnCameraConnect(long long lParam);

    // What tests and the other pages read.
    CameraDevice* cameraDevice() const { return m_connection->device(); }
    CameraConnection& connection() const { return *m_connection; }
    LiveFrameSink& frameSink() { return m_live; }
    const CaptureSequence& sequence() const { return m_sequence; }
    cv::Mat currentFrameCopy() const { return m_live.currentFrameCopy(); }
    cv::Mat liveResultCopy() const { return m_live.liveResultCopy(); }
    QString tipText() const;
    bool tipEmphasis() const { return m_ui.tipEmphasis; }
    // The light the live view names: IDS_RADIO_WHITE, _POR or _UV; empty while hidden.
    QString lightBadgeText() const;
    const CapturePanelLayout& layoutRects() const { return m_layout; }
    // The panel's timers by their old numbers (object names "timerN"): 13 about
    // box, 14 first detection, 15 single-area step, 17 not-connected notice, 18
    // dots, 19-21 light repeat (white, polarized, ultraviolet), 22 light after
    // the controls appear.
    bool isTimerActive(int timerId) const;
    // Steady mode, and whether a burst runs or waits for its light ("burstTimer"
    // ends its window).
    bool steadyMode() const { return m_steady; }
    bool burstUnderWay() const;
    int lightRequests() const;
    int deviceChanges() const { return m_deviceChanges; }
    int handBacks() const { return m_handBacks; }

    // Middle button held this long opens the about box.
    static constexpr int kAboutHoldMs = 10000;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void createControls();
    void createTimers();
    void connectCamera();
    void establishMemberFolders();
    void layoutForMode();
    void layoutControls();
    void storeCapture();
    void afterStore(int filled, bool burst);
    void takeCapture();
    void syncSteadyCheck();
    void setCaptureControlsVisible(bool show);
    void restoreKeptCaptures();
    void updateLiveItem();
    void updateLightBadge();
    void startWaitingAnimation();
    void stopWaitingAnimation();
    void onCameraButton();
    void onWaiting();
    void onStreaming();
    void onNotConnected();
    void onCameraLost(CameraConnection::Kind kind);
    void onAboutTimer();
    void onSequenceTimer();
    void onDotTimer();
    void repaintLive();
    QTimer* makeTimer(int id, int intervalMs, bool singleShot);

    Cameras m_cameras;
    MainWindowCalls m_calls;
    CaptureSequence m_sequence;
    LiveFrameSink m_live;
    CameraConnection* m_connection = nullptr;
    LightSwitcher* m_lights = nullptr;
    bool m_realTime = false;
    CapturePanelLayout m_layout;
    CapturePanelWidgets m_ui;

    QTimer* m_aboutTimer = nullptr;    // 13
    QTimer* m_sequenceTimer = nullptr; // 15
    QTimer* m_dotTimer = nullptr;      // 18

    bool m_steady = false;
    SteadyBurstFlow* m_bursts = nullptr;

    int m_deviceChanges = 0;
    int m_handBacks = 0;
};
