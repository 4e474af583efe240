/*
 * Runs the capture page: it builds the controls and three timers, then opens a camera connection
 * whose signals (waiting, streaming, not connected, lost) switch the panel between the waiting
 * animation, the failure notice and the capture controls. A capture goes into m_sequence either
 * straight from the sink's current frame (storeCapture) or through SteadyBurstFlow in steady mode.
 * Either way afterStore then moves the tip, the live item and the camera light on to the next
 * slot. In full-face mode each press fills one slot; in single-area mode one press starts a chain
 * that the sequence timer continues every 2 seconds. OnStartAnalysis hands a complete sequence to
 * the main window, and returnToCaptureLayout brings the panel back afterwards.
 */
#include "CPreviewDlg.h"

#include "CConectFailDlg.h"
#include "CGdipButton.h"
#include "CPictureEx.h"
#include "CTessalyApp.h"
#include "CameraMessage.h"
#include "CaptureViewerOpener.h"
#include "CurrentMember.h"
#include "DataPaths.h"
#include "FrameSinks.h"
#include "LightSwitcher.h"
#include "MemberRecord.h"
#include "ScreenChrome.h"
#include "SteadyBurstFlow.h"
#include "SteadyCaptureSetting.h"
#include "TextLookup.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace {

constexpr QColor kBackground(244, 244, 244);

// Delay between single-area captures; the single-shot timer is restarted after each store, so the
// steps chain rather than repeat.
constexpr int kSequenceStepMs = 2000;
// Interval at which onDotTimer appends one dot to the tip while a single-area sequence runs.
constexpr int kDotMs = 1000;

// Indexed by the slot's light minus one in updateLightBadge, so light 1 names white, 2 polarized
// and 3 ultraviolet.
constexpr std::array<const char*, 3> kLightKeys{"IDS_RADIO_WHITE", "IDS_RADIO_POR", "IDS_RADIO_UV"};

} // namespace

// The sink gets two callbacks: one repaints the video areas, the other acts as a press of the
// camera's button.
CPreviewDlg::CPreviewDlg(QWidget* mainWindow, Cameras cameras, MainWindowCalls calls)
    : QWidget(mainWindow), m_cameras(std::move(cameras)), m_calls(std::move(calls)),
      m_live(
          this, [this] { repaintLive(); }, [this] { onCameraButton(); }) {
    setObjectName(QStringLiteral("CPreviewDlg"));

    // The order is required: createTimers precedes connectCamera, which connects the burst flow's
    // refusal to m_dotTimer and builds the flow on m_ui. connectCamera precedes layoutForMode,
    // whose syncSteadyCheck asks m_bursts whether a burst runs.
    createControls();
    createTimers();
    connectCamera();
    establishMemberFolders();
    layoutForMode();
    m_ui.start->hide();
    layoutControls();
    // The panel starts with its capture controls hidden and no captures until the connection
    // reports streaming.
    showCaptureControls(false);
    startWaitingAnimation();
    // Started only after every handler is connected and the controls are placed, so its first
    // verdict finds them ready.
    m_connection->start();

    // Sinks may be null; the panel then never receives frames.
    if (m_cameras.sinks)
        m_cameras.sinks->set(FrameSinks::CapturePanel, &m_live);
}

CPreviewDlg::~CPreviewDlg() {
    // Frames stop first: once the sink is cleared no camera thread calls in,
    // then the sources' threads are joined while every member still exists.
    if (m_cameras.sinks)
        m_cameras.sinks->clear(&m_live);
    m_live.setAccepting(false);
    delete m_bursts;
    m_bursts = nullptr;
    delete m_connection;
    m_connection = nullptr;
}

// The "timerN" object name is what isTimerActive looks up; the parent deletes the timer with the
// panel.
QTimer* CPreviewDlg::makeTimer(int id, int intervalMs, bool singleShot) {
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer%1").arg(id));
    timer->setInterval(intervalMs);
    timer->setSingleShot(singleShot);
    return timer;
}

void CPreviewDlg::createControls() {
    // The picture areas open their viewers on a double-click.
    m_ui.create(this, new CaptureViewerOpener(m_sequence, m_live, m_ui, this));
    connect(m_ui.retry, &QAbstractButton::clicked, this, &CPreviewDlg::OnRetry);
    connect(m_ui.start, &QAbstractButton::clicked, this, &CPreviewDlg::OnStartAnalysis);
    connect(m_ui.retake, &QAbstractButton::clicked, this, &CPreviewDlg::OnRetake);
    connect(m_ui.capture, &QAbstractButton::clicked, this, &CPreviewDlg::OnCapture);
    connect(m_ui.exchange, &QAbstractButton::clicked, this, &CPreviewDlg::OnExchange);
    connect(m_ui.realTimeCheck, &QCheckBox::toggled, this, &CPreviewDlg::OnRealTimeCheck);
    // The box is checked before its toggled signal is connected, so loading the setting does not
    // write it straight back through OnSteadyCheck.
    m_steady = SteadyCaptureSetting::read(theApp());
    m_ui.steadyCheck->setChecked(m_steady);
    connect(m_ui.steadyCheck, &QCheckBox::toggled, this, &CPreviewDlg::OnSteadyCheck);
    connect(m_ui.notice, &CConectFailDlg::netCameraRequested, this, [this] {
        // Posted, not sent: the connection handles the Wi-Fi request after the notice's signal has
        // returned. Qt takes ownership of the heap event. An lParam of 0 selects the Wi-Fi camera.
        QCoreApplication::postEvent(m_connection,
                                    new CameraMessage(CameraMessage::WM_CAMERA_CONNECT, 0, 0));
    });
    m_ui.setTipEmphasis(false);
}

void CPreviewDlg::createTimers() {
    // Single-shot: the about box opens only if the middle button is still held after kAboutHoldMs.
    m_aboutTimer = makeTimer(13, kAboutHoldMs, true);
    m_sequenceTimer = makeTimer(15, kSequenceStepMs, true);
    m_dotTimer = makeTimer(18, kDotMs, false);
    connect(m_aboutTimer, &QTimer::timeout, this, &CPreviewDlg::onAboutTimer);
    connect(m_sequenceTimer, &QTimer::timeout, this, &CPreviewDlg::onSequenceTimer);
    connect(m_dotTimer, &QTimer::timeout, this, &CPreviewDlg::onDotTimer);
}

void CPreviewDlg::connectCamera() {
    m_connection = new CameraConnection(
        {m_cameras.sinks, m_cameras.system, m_cameras.network},
        CameraConnection::NetworkSettings::read(theApp().settingsFile()), &m_live, this);
    // Frames are accepted only while the connection streams, so a stopped camera leaves the last
    // picture unchanged.
    connect(m_connection, &CameraConnection::streamingChanged, this,
            [this](bool on) { m_live.setAccepting(on); });
    connect(m_connection, &CameraConnection::waiting, this, &CPreviewDlg::onWaiting);
    connect(m_connection, &CameraConnection::streaming, this, &CPreviewDlg::onStreaming);
    connect(m_connection, &CameraConnection::notConnected, this, &CPreviewDlg::onNotConnected);
    connect(m_connection, &CameraConnection::lost, this, &CPreviewDlg::onCameraLost);
    connect(m_connection, &CameraConnection::permissionDenied, this, [] {
        theApp().ShowTip(TextLookup::text("IDS_CAMERA_PERMISSION"), CTessalyApp::TipError);
    });

    // Both the device and the light are fetched on each request, so the switcher follows a
    // reconnected camera and the sequence's current next slot.
    m_lights = new LightSwitcher(
        [this] { return m_connection->device(); },
        [this] { return CaptureSequence::lightFor(m_sequence.nextSlot()); }, this);
    // The comparison screen is told the chosen light so its radio buttons match.
    connect(m_lights, &LightSwitcher::lightSwitched, this, [this](int choice) {
        if (m_calls.comparisonLight)
            m_calls.comparisonLight(choice);
    });

    m_bursts = new SteadyBurstFlow(m_sequence, m_live, *m_lights, m_ui, this);
    // A burst's store goes through the same afterStore as a single frame, flagged so that
    // single-area mode starts its next step.
    connect(m_bursts, &SteadyBurstFlow::stored, this,
            [this](int filled) { afterStore(filled, true); });
    connect(m_bursts, &SteadyBurstFlow::refused, m_dotTimer, &QTimer::stop);
}

void CPreviewDlg::establishMemberFolders() {
    CTessalyApp& app = theApp();
    const MemberRecord& member = CurrentMember::get();
    // Anyone other than a selected member (selected == 1) is filed under "Guest".
    const QString name = member.selected == 1 ? member.name : QStringLiteral("Guest");
    // Kept on the application so that the comparison screen and saving use the same folder.
    app.m_memberImageFolder = DataPaths::memberPictureFolder(app, name);
    // A folder that cannot be created keeps its path; saving reports it later.
    QDir().mkpath(app.m_memberImageFolder);
    QDir().mkpath(DataPaths::memberReportFolder(app, name));
}

void CPreviewDlg::onAboutTimer() {
    m_aboutTimer->stop();
    if (m_calls.showAbout)
        m_calls.showAbout();
}

bool CPreviewDlg::isTimerActive(int timerId) const {
    // A number with no timer of that name gives false rather than failing.
    const auto* timer = findChild<QTimer*>(QStringLiteral("timer%1").arg(timerId));
    return timer && timer->isActive();
}

bool CPreviewDlg::burstUnderWay() const {
    return m_bursts->underWay();
}

int CPreviewDlg::lightRequests() const {
    return m_lights->requests();
}

// ---- frames and the camera button ----

void CPreviewDlg::onCameraButton() {
    // A press meant for another screen (comparison, reports) leaves the
    // hidden panel alone.
    if (isHidden())
        return;
    // Until every slot is filled the button captures; afterwards it starts the analysis. Each
    // happens only if the matching on-screen button could be clicked, enabled and shown, so a
    // hardware press never does more than the operator could.
    if (!m_sequence.isFilled(CaptureSequence::kSlots)) {
        if (m_ui.capture->isEnabled() && m_ui.capture->isVisibleTo(this))
            OnCapture();
    } else if (m_ui.start->isEnabled() && m_ui.start->isVisibleTo(this)) {
        OnStartAnalysis();
    }
}

void CPreviewDlg::repaintLive() {
    // Only the video rectangle and the live area are repainted per frame, not the whole panel.
    update(m_layout.videoFrame);
    if (m_ui.liveArea->isVisible())
        update(m_ui.liveArea->geometry());
}

void CPreviewDlg::OnRealTimeCheck() {
    // The live area follows the check box, and the sink's live item is recomputed for the next
    // slot.
    m_realTime = m_ui.realTimeCheck->isChecked();
    m_ui.liveArea->setVisible(m_realTime);
    updateLiveItem();
}

void CPreviewDlg::OnSteadyCheck() {
    m_steady = m_ui.steadyCheck->isChecked();
    CTessalyApp& app = theApp();
    if (!SteadyCaptureSetting::write(app, m_steady))
        app.ShowTip(TextLookup::text("IDS_WARN_FILE") + QStringLiteral("Setup.ini"),
                    CTessalyApp::TipError);
}

void CPreviewDlg::updateLiveItem() {
    // With real-time off the sink gets kNoLiveItem; otherwise the item belongs to the slot about
    // to be captured.
    m_live.setLiveItem(m_realTime ? CaptureSequence::liveItemFor(m_sequence.nextSlot())
                                  : LiveFrameSink::kNoLiveItem);
    updateLightBadge();
}

void CPreviewDlg::updateLightBadge() {
    // The badge describes the video area, so it disappears whenever the video is hidden, for
    // instance during an analysis run.
    if (!m_ui.video->isVisibleTo(this)) {
        m_ui.lightBadge->hide();
        return;
    }
    const int light = CaptureSequence::lightFor(m_sequence.nextSlot());
    m_ui.lightBadge->setText(
        TextLookup::text(kLightKeys[static_cast<std::size_t>(std::clamp(light, 1, 3) - 1)]));
    m_ui.lightBadge->adjustSize();
    m_ui.lightBadge->move(m_layout.video.topLeft() + QPoint(8, 8));
    m_ui.lightBadge->show();
    // Raised so the badge sits above the video widget it overlaps.
    m_ui.lightBadge->raise();
}

QString CPreviewDlg::lightBadgeText() const {
    // Empty while the badge is hidden, so callers can tell no light is shown.
    return m_ui.lightBadge->isVisibleTo(this) ? m_ui.lightBadge->text() : QString();
}

// ---- capture ----

void CPreviewDlg::storeCapture() {
    // If the sink runs no callback, filled stays 0, and afterStore then starts no single-area
    // step.
    int filled = 0;
    m_live.withCurrentFrame([&](const cv::Mat& frame) { filled = m_sequence.store(frame); });
    afterStore(filled, false);
}

void CPreviewDlg::afterStore(int filled, bool burst) {
    const int next = m_sequence.nextSlot();
    // In full-face mode the tip prompts for the next area. Once the sequence is complete, capture
    // gives way to start.
    if (m_sequence.mode() == CaptureSequence::FullFace) {
        m_ui.setTip(QString::fromLatin1(CaptureSequence::promptFor(next)));
        if (m_sequence.complete()) {
            m_ui.capture->hide();
            m_ui.start->show();
        }
    } else if (filled > 0 && (next <= CaptureSequence::kSlots || burst)) {
        // A single frame's step restarts itself; a burst's starts when it ends.
        m_sequenceTimer->start();
    }
    updateLiveItem();
    // The light switch targets the slot that is now next, ready before the operator presses again.
    applyNextLight();
    update();
}

void CPreviewDlg::OnCapture() {
    // Presses are ignored once the sequence is complete and while a burst runs, so one press never
    // stores twice.
    if (m_sequence.complete())
        return;
    if (burstUnderWay())
        return;
    if (m_sequence.mode() == CaptureSequence::FullFace) {
        if (m_steady) {
            m_bursts->begin();
            return;
        }
        // This capture fills slot 1 if it is still empty, so retake becomes meaningful.
        if (!m_sequence.isFilled(1))
            m_ui.retake->show();
        storeCapture();
        return;
    }
    // Single-area: the button is disabled and a waiting tip with growing dots shows; only the
    // first capture is taken here and the sequence timer takes the rest.
    m_ui.capture->setEnabled(false);
    syncSteadyCheck();
    m_ui.setCaptureText("IDS_WAIT");
    m_ui.retake->hide();
    m_ui.setTipEmphasis(true);
    m_ui.setTip(QStringLiteral("IDS_MOVETO_nomove"));
    m_dotTimer->start();
    takeCapture();
}

void CPreviewDlg::takeCapture() {
    if (m_steady)
        m_bursts->begin();
    else
        storeCapture();
}

void CPreviewDlg::onSequenceTimer() {
    m_sequenceTimer->stop();
    if (!m_sequence.isFilled(CaptureSequence::kSlots)) {
        // The mode is read before capturing. A non-steady step restarts the timer itself; a steady
        // one waits for the burst's stored signal, whose afterStore starts it.
        const bool steady = m_steady;
        takeCapture();
        // After the last single frame afterStore starts no timer (next is past kSlots), but this
        // restart does. The finishing branch below therefore runs one step after the last capture.
        if (!steady)
            m_sequenceTimer->start();
        return;
    }
    // All slots are filled: the capture button is restored for the next run, then swapped for
    // start and retake, and the dots stop.
    m_ui.capture->setEnabled(true);
    syncSteadyCheck();
    m_ui.setCaptureText("IDS_CAPTURE");
    m_ui.capture->hide();
    m_ui.start->show();
    m_ui.retake->show();
    m_dotTimer->stop();
    m_ui.setTipEmphasis(false);
    m_ui.setTip(QStringLiteral("IDS_MOVETO_FINISH_SINGLE"));
}

void CPreviewDlg::syncSteadyCheck() {
    m_ui.syncSteadyCheck(burstUnderWay());
}

void CPreviewDlg::onDotTimer() {
    // Each tick adds one dot; the next setTip replaces the text and the dots with it.
    m_ui.tip->setText(m_ui.tip->text() + '.');
}

void CPreviewDlg::OnRetake() {
    m_sequence.retake();
    // A refused burst's warning does not outlive the capture it was about.
    m_ui.setTipEmphasis(false);
    if (m_sequence.mode() == CaptureSequence::FullFace)
        m_ui.setTip(QString::fromLatin1(CaptureSequence::promptFor(m_sequence.nextSlot())));
    else
        m_ui.setTip(QStringLiteral("IDS_MOVETO_SINGLE"));
    // Retake is hidden only when no capture remains to take back.
    if (!m_sequence.isFilled(1))
        m_ui.retake->hide();
    m_ui.start->hide();
    m_ui.capture->show();
    updateLiveItem();
    applyNextLight();
    // Earlier analysis results no longer match the captures and are discarded.
    if (m_calls.discardResults)
        m_calls.discardResults();
    update();
}

void CPreviewDlg::OnExchange() {
    // The burst is cancelled before the mode changes, so it cannot store into the other mode's
    // sequence.
    m_bursts->cancel();
    m_sequence.setMode(m_sequence.mode() == CaptureSequence::FullFace ? CaptureSequence::SingleArea
                                                                      : CaptureSequence::FullFace);
    m_sequenceTimer->stop();
    // A sequence cut short by the switch must not leave its dots running.
    m_dotTimer->stop();
    m_ui.setTipEmphasis(false);
    layoutForMode();
    // Switching mode drops every capture; both modes start again from slot 1.
    m_sequence.releaseAll();
    updateLiveItem();
    applyNextLight();
    update();
}

void CPreviewDlg::layoutForMode() {
    const bool full = m_sequence.mode() == CaptureSequence::FullFace;
    // Only the current mode's thumbnails show. The buttons return to their idle state: capture
    // enabled, retake and start hidden.
    for (QWidget* w : m_ui.fullThumbs)
        w->setVisible(full);
    for (QWidget* w : m_ui.singleThumbs)
        w->setVisible(!full);
    m_ui.setTip(full ? QStringLiteral("IDS_MOVETO_forehead") : QStringLiteral("IDS_MOVETO_SINGLE"));
    CapturePanelWidgets::setButtonText(m_ui.exchange,
                                       full ? "IDS_EXCHANGE_SINGLE" : "IDS_EXCHANGE_FULLFACE");
    CapturePanelWidgets::setButtonText(m_ui.retake, full ? "IDS_RETAKE_LAST" : "IDS_RETAKE");
    m_ui.retake->hide();
    m_ui.start->hide();
    m_ui.capture->show();
    m_ui.capture->setEnabled(true);
    syncSteadyCheck();
    m_ui.setCaptureText("IDS_CAPTURE");
}

void CPreviewDlg::OnStartAnalysis() {
    // A press before the sequence is complete only shows an error tip.
    if (!m_sequence.complete()) {
        theApp().ShowTip(TextLookup::text("IDS_NOT_FINISH"), CTessalyApp::TipError);
        return;
    }
    applyNextLight();
    m_ui.setTip(QStringLiteral("IDS_MOVETO_ANALYSISING"));
    // An item left without a picture by a loaded visit gets one of the capture's size.
    if (m_calls.itemResults)
        fillDetectionImages(m_calls.itemResults(), m_sequence.pictures());
    m_ui.start->hide();
    m_ui.capture->show();
    // The video is hidden for the run; updateLightBadge then hides the badge too.
    m_ui.video->hide();
    updateLightBadge();
    if (m_calls.startRun)
        m_calls.startRun();
}

void CPreviewDlg::returnToCaptureLayout() {
    // Counted so tests can read how often the panel was handed back.
    ++m_handBacks;
    m_sequence.releaseAll();
    // A camera lost during the run leaves the panel waiting rather than capturing.
    showCaptureControls(m_connection->isStreaming());
}

void CPreviewDlg::showCaptureControls(bool show) {
    // Only hiding releases captures. setCaptureControlsVisible alone keeps them, which onWaiting
    // and onNotConnected rely on, so a Wi-Fi camera's captures survive a dropout.
    if (!show)
        m_sequence.releaseAll();
    setCaptureControlsVisible(show);
}

void CPreviewDlg::setCaptureControlsVisible(bool show) {
    // A burst does not outlive the controls it was started from.
    m_bursts->cancel();
    m_ui.video->setVisible(show);
    m_ui.exchange->setVisible(show);
    m_ui.capture->setVisible(show);
    for (QWidget* w : m_ui.fullThumbs)
        w->setVisible(show);
    m_ui.tip->setVisible(show);
    m_ui.realTimeCheck->setVisible(show);
    m_ui.steadyCheck->setVisible(show);
    for (QWidget* w : m_ui.singleThumbs)
        w->hide();
    m_ui.start->hide();

    m_ui.setTipEmphasis(false);
    // Captures kept while a camera was away come back in their own mode.
    if (m_sequence.nextSlot() == 1)
        m_sequence.setMode(CaptureSequence::FullFace);
    m_ui.capture->setEnabled(true);
    syncSteadyCheck();
    m_ui.setCaptureText("IDS_CAPTURE");
    m_ui.retake->hide();
    CapturePanelWidgets::setButtonText(m_ui.exchange, "IDS_EXCHANGE_SINGLE");
    CapturePanelWidgets::setButtonText(m_ui.retake, "IDS_RETAKE_LAST");
    // Showing applies the slot's light after the controls appear and brings back any kept
    // captures. Hiding turns off real-time view, stops the step and dot timers and drops any
    // pending light request.
    if (show) {
        m_ui.setTip(QStringLiteral("IDS_MOVETO_forehead"));
        m_ui.liveArea->setVisible(m_realTime);
        m_lights->applyAfterShow();
        restoreKeptCaptures();
    } else {
        m_realTime = false;
        {
            // The blocker keeps the unchecking from running OnRealTimeCheck; m_realTime is already
            // set by hand.
            const QSignalBlocker quiet(m_ui.realTimeCheck);
            m_ui.realTimeCheck->setChecked(false);
        }
        m_ui.liveArea->hide();
        m_sequenceTimer->stop();
        m_dotTimer->stop();
        m_lights->cancelPending();
    }
    updateLiveItem();
    update();
}

void CPreviewDlg::restoreKeptCaptures() {
    // A sequence at slot 1 holds nothing to restore.
    if (m_sequence.nextSlot() == 1)
        return;
    layoutForMode();
    const int next = m_sequence.nextSlot();
    if (m_sequence.mode() == CaptureSequence::FullFace)
        m_ui.setTip(QString::fromLatin1(CaptureSequence::promptFor(next)));
    else
        m_ui.setTip(m_sequence.complete() ? QStringLiteral("IDS_MOVETO_FINISH_SINGLE")
                                          : QStringLiteral("IDS_MOVETO_SINGLE"));
    // At least one capture exists here, so it can be retaken.
    m_ui.retake->show();
    if (m_sequence.complete()) {
        m_ui.capture->hide();
        m_ui.start->show();
    }
}

// ---- light ----

void CPreviewDlg::applyNextLight() {
    m_lights->applyNext();
}

QString CPreviewDlg::tipText() const {
    return m_ui.tip->text();
}

// ---- camera connection ----

void CPreviewDlg::startWaitingAnimation() {
    // The geometry comes from the current layout, which is why layoutControls restarts a visible
    // animation after a resize.
    m_ui.waiting->Load(346, QStringLiteral("GIF"));
    m_ui.waiting->setGeometry(m_layout.waiting);
    m_ui.waiting->Draw();
    m_ui.waiting->show();
}

void CPreviewDlg::stopWaitingAnimation() {
    m_ui.waiting->hide();
    m_ui.waiting->Stop();
}

void CPreviewDlg::onWaiting() {
    setCaptureControlsVisible(false);
    m_ui.notice->hide();
    m_ui.retry->hide();
    // The animation takes the notice's place until the next verdict.
    startWaitingAnimation();
}

void CPreviewDlg::onStreaming() {
    stopWaitingAnimation();
    m_ui.notice->hide();
    m_ui.retry->hide();
    setCaptureControlsVisible(true);
    update();
}

void CPreviewDlg::onNotConnected() {
    stopWaitingAnimation();
    // The notice's wording depends on whether the last camera tried was the Wi-Fi one.
    m_ui.notice->setCameraKind(m_connection->lastKind() == CameraConnection::Kind::WiFi);
    m_ui.notice->show();
    // The notice and retry button are raised above the hidden capture widgets they share space
    // with.
    m_ui.notice->raise();
    m_ui.retry->show();
    m_ui.retry->raise();
    setCaptureControlsVisible(false);
    update();
}

void CPreviewDlg::onCameraLost(CameraConnection::Kind kind) {
    // A USB camera pulled out ends the visit's captures; a Wi-Fi camera that
    // drops out keeps them for when it answers again (the notice says so).
    if (kind == CameraConnection::Kind::Usb)
        m_sequence.releaseAll();
}

void CPreviewDlg::OnRetry() {
    m_connection->retry();
}

void CPreviewDlg::OnDeviceChange() {
    // Counted for tests, then passed on so the connection can re-check its camera.
    ++m_deviceChanges;
    m_connection->deviceChanged();
}

void CPreviewDlg::OnCameraConnect(long long lParam) {
    // Sent synchronously with a stack event, so the connection has handled it by the time this
    // returns.
    CameraMessage message(CameraMessage::WM_CAMERA_CONNECT, 0, lParam);
    QCoreApplication::sendEvent(m_connection, &message);
}

// ---- keys and mouse ----

void CPreviewDlg::keyPressEvent(QKeyEvent* event) {
    // Enter and Escape swallowed by ScreenChrome never reach the base class.
    if (!ScreenChrome::swallowEnterEscape(event))
        QWidget::keyPressEvent(event);
}

void CPreviewDlg::mousePressEvent(QMouseEvent* event) {
    // A middle press arms the about timer and a release disarms it, so only an unbroken hold of
    // kAboutHoldMs opens the about box.
    if (event->button() == Qt::MiddleButton)
        m_aboutTimer->start();
    QWidget::mousePressEvent(event);
}

void CPreviewDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::MiddleButton)
        m_aboutTimer->stop();
    QWidget::mouseReleaseEvent(event);
}

// ---- layout and painting ----

void CPreviewDlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutControls();
}

void CPreviewDlg::layoutControls() {
    // Every rectangle is recomputed from the panel size and the notice's size, and the badge is
    // moved to the new video corner.
    m_layout = CapturePanelLayout::forSize(size(), m_ui.notice->size());
    m_ui.place(m_layout);
    if (m_ui.waiting->isVisible())
        startWaitingAnimation();
    else
        m_ui.waiting->setGeometry(m_layout.waiting);
    updateLightBadge();
}

void CPreviewDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The background is painted first, then the stored pictures, then live images over them.
    p.fillRect(rect(), kBackground);
    m_ui.paintPictures(p, m_layout, m_sequence);
    // A frame is drawn only while the sink accepts frames and the video is shown, so a stopped
    // camera leaves the video area blank.
    if (m_live.accepting() && m_ui.video->isVisible()) {
        const QImage frame = m_live.currentImage();
        if (!frame.isNull())
            p.drawImage(m_ui.video->geometry(), frame);
    }
    if (m_ui.liveArea->isVisible()) {
        const QImage live = m_live.liveImage();
        if (!live.isNull())
            p.drawImage(m_ui.liveArea->geometry(), live);
    }
}
