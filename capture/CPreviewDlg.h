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

class BurstCollector;
class CConectFailDlg;
class CGdipButton;
class CPictureEx;
class CameraDevice;
class FrameSinks;
class LightSwitcher;
class QCheckBox;
class QLabel;
class QTimer;

// The guided capture panel: the first page of the main window. Its camera
// connection brings a camera up (USB, or the Wi-Fi camera on request); the
// panel shows the live picture and the light in use, guides the operator
// through the six face areas with the right light for each, stores one capture
// per area and hands the six to the analysis run.
//
// In steady mode (the check box, kept in "Setup.ini") a capture is a burst:
// it starts once the light for its slot has been sent, takes frames for
// kBurstWindowMs or until the burst is full or refused (BurstCollector), and
// stores the burst's picture and result; a refused burst stores nothing and
// says why. In single-area mode each of the three captures is such a burst
// and the 2-second step runs after each one ends.
//
// Threading contract:
// - The panel runs on the GUI thread only: construction, commands, timers,
//   messages, painting, destruction.
// - Camera frames and button presses arrive at its live-frame sink on a camera
//   thread (see LiveFrameSink); the sink posts repaints and button presses to
//   the panel through queued calls and never touches a widget.
// - A burst's frames are offered to its collector by the live-frame sink on
//   the camera thread; the collector reduces them on its own worker and
//   reports back with queued calls to itself, so progress and the result
//   arrive on the GUI thread and never once the collector is gone.
// - The destructor clears the sink from the frame sinks and the burst tap,
//   destroys a burst under way (joining its worker, which never waits for
//   this thread), then closes the camera connection (joining the camera
//   threads), before any member goes.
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
    bool tipEmphasis() const { return m_tipEmphasis; }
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
    bool burstUnderWay() const { return m_burst != nullptr || m_burstWaitsForLight; }
    int lightRequests() const;
    int deviceChanges() const { return m_deviceChanges; }
    int handBacks() const { return m_handBacks; }

    // Middle button held this long opens the about box.
    static constexpr int kAboutHoldMs = 10000;
    // A steady capture takes frames for at most this long: 64 frames of a
    // 30 fps camera take 2.1 s, a 15 fps camera gives 45 in this time.
    static constexpr int kBurstWindowMs = 3000;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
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
    void beginBurst();
    void startBurst();
    void onBurstProgress(int frames);
    void onBurstFinished(const BurstResult& burst);
    void endBurst();
    void cancelBurst();
    void syncSteadyCheck();
    void setTip(const QString& key);
    void setTipEmphasis(bool on);
    void setCaptureText(const char* key);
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
    void openSlotViewer(int slot);
    void openVideoViewer();
    QTimer* makeTimer(int id, int intervalMs, bool singleShot);

    Cameras m_cameras;
    MainWindowCalls m_calls;
    CaptureSequence m_sequence;
    LiveFrameSink m_live;
    CameraConnection* m_connection = nullptr;
    LightSwitcher* m_lights = nullptr;
    bool m_tipEmphasis = false;
    bool m_realTime = false;
    CapturePanelLayout m_layout;
    CapturePanelWidgets m_ui;

    QTimer* m_aboutTimer = nullptr;    // 13
    QTimer* m_sequenceTimer = nullptr; // 15
    QTimer* m_dotTimer = nullptr;      // 18
    QTimer* m_burstTimer = nullptr;    // "burstTimer"

    bool m_steady = false;
    BurstCollector* m_burst = nullptr; // the burst under way
    bool m_burstWaitsForLight = false;
    QString m_burstPrompt; // the tip the burst's progress follows

    int m_deviceChanges = 0;
    int m_handBacks = 0;
};
