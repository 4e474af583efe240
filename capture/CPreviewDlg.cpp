#include "CPreviewDlg.h"

#include "BurstCollector.h"
#include "BurstReducer.h"
#include "CConectFailDlg.h"
#include "CGdipButton.h"
#include "CImageViewDlg.h"
#include "CPictureEx.h"
#include "CTessalyApp.h"
#include "CVideoViewDlg.h"
#include "CameraMessage.h"
#include "CurrentMember.h"
#include "DataPaths.h"
#include "FrameSinks.h"
#include "LightSwitcher.h"
#include "MemberRecord.h"
#include "ScreenChrome.h"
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
constexpr QColor kTipRed(255, 0, 0);

constexpr int kSequenceStepMs = 2000;
constexpr int kDotMs = 1000;

constexpr std::array<const char*, 3> kLightKeys{"IDS_RADIO_WHITE", "IDS_RADIO_POR", "IDS_RADIO_UV"};

} // namespace

CPreviewDlg::CPreviewDlg(QWidget* mainWindow, Cameras cameras, MainWindowCalls calls)
    : QWidget(mainWindow), m_cameras(std::move(cameras)), m_calls(std::move(calls)),
      m_live(
          this, [this] { repaintLive(); }, [this] { onCameraButton(); }) {
    setObjectName(QStringLiteral("CPreviewDlg"));

    createControls();
    createTimers();
    connectCamera();
    establishMemberFolders();
    layoutForMode();
    m_ui.start->hide();
    layoutControls();
    showCaptureControls(false);
    startWaitingAnimation();
    m_connection->start();

    if (m_cameras.sinks)
        m_cameras.sinks->set(FrameSinks::CapturePanel, &m_live);
}

CPreviewDlg::~CPreviewDlg() {
    // Frames stop first: once the sink is cleared no camera thread calls in,
    // then the sources' threads are joined while every member still exists.
    if (m_cameras.sinks)
        m_cameras.sinks->clear(&m_live);
    m_live.setAccepting(false);
    m_live.setBurstTap(nullptr);
    delete m_burst;
    m_burst = nullptr;
    delete m_connection;
    m_connection = nullptr;
}

QTimer* CPreviewDlg::makeTimer(int id, int intervalMs, bool singleShot) {
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("timer%1").arg(id));
    timer->setInterval(intervalMs);
    timer->setSingleShot(singleShot);
    return timer;
}

void CPreviewDlg::createControls() {
    m_ui.create(this, this);
    connect(m_ui.retry, &QAbstractButton::clicked, this, &CPreviewDlg::OnRetry);
    connect(m_ui.start, &QAbstractButton::clicked, this, &CPreviewDlg::OnStartAnalysis);
    connect(m_ui.retake, &QAbstractButton::clicked, this, &CPreviewDlg::OnRetake);
    connect(m_ui.capture, &QAbstractButton::clicked, this, &CPreviewDlg::OnCapture);
    connect(m_ui.exchange, &QAbstractButton::clicked, this, &CPreviewDlg::OnExchange);
    connect(m_ui.realTimeCheck, &QCheckBox::toggled, this, &CPreviewDlg::OnRealTimeCheck);
    m_steady = SteadyCaptureSetting::read(theApp());
    m_ui.steadyCheck->setChecked(m_steady);
    connect(m_ui.steadyCheck, &QCheckBox::toggled, this, &CPreviewDlg::OnSteadyCheck);
    connect(m_ui.notice, &CConectFailDlg::netCameraRequested, this, [this] {
        QCoreApplication::postEvent(m_connection,
                                    new CameraMessage(CameraMessage::WM_CAMERA_CONNECT, 0, 0));
    });
    setTipEmphasis(false);
}

void CPreviewDlg::createTimers() {
    m_aboutTimer = makeTimer(13, kAboutHoldMs, true);
    m_sequenceTimer = makeTimer(15, kSequenceStepMs, true);
    m_dotTimer = makeTimer(18, kDotMs, false);
    connect(m_aboutTimer, &QTimer::timeout, this, &CPreviewDlg::onAboutTimer);
    connect(m_sequenceTimer, &QTimer::timeout, this, &CPreviewDlg::onSequenceTimer);
    connect(m_dotTimer, &QTimer::timeout, this, &CPreviewDlg::onDotTimer);
    m_burstTimer = new QTimer(this);
    m_burstTimer->setObjectName(QStringLiteral("burstTimer"));
    m_burstTimer->setInterval(kBurstWindowMs);
    m_burstTimer->setSingleShot(true);
    connect(m_burstTimer, &QTimer::timeout, this, [this] {
        if (m_burst)
            m_burst->finish();
    });
}

void CPreviewDlg::connectCamera() {
    m_connection = new CameraConnection(
        {m_cameras.sinks, m_cameras.system, m_cameras.network},
        CameraConnection::NetworkSettings::read(theApp().settingsFile()), &m_live, this);
    connect(m_connection, &CameraConnection::streamingChanged, this,
            [this](bool on) { m_live.setAccepting(on); });
    connect(m_connection, &CameraConnection::waiting, this, &CPreviewDlg::onWaiting);
    connect(m_connection, &CameraConnection::streaming, this, &CPreviewDlg::onStreaming);
    connect(m_connection, &CameraConnection::notConnected, this, &CPreviewDlg::onNotConnected);
    connect(m_connection, &CameraConnection::lost, this, &CPreviewDlg::onCameraLost);
    connect(m_connection, &CameraConnection::permissionDenied, this, [] {
        theApp().ShowTip(TextLookup::text("IDS_CAMERA_PERMISSION"), CTessalyApp::TipError);
    });

    m_lights = new LightSwitcher(
        [this] { return m_connection->device(); },
        [this] { return CaptureSequence::lightFor(m_sequence.nextSlot()); }, this);
    connect(m_lights, &LightSwitcher::lightSwitched, this, [this](int choice) {
        if (m_calls.comparisonLight)
            m_calls.comparisonLight(choice);
    });
    connect(m_lights, &LightSwitcher::settled, this, [this] {
        if (m_burstWaitsForLight)
            startBurst();
    });
}

void CPreviewDlg::establishMemberFolders() {
    CTessalyApp& app = theApp();
    const MemberRecord& member = CurrentMember::get();
    const QString name = member.selected == 1 ? member.name : QStringLiteral("Guest");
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
    const auto* timer = findChild<QTimer*>(QStringLiteral("timer%1").arg(timerId));
    return timer && timer->isActive();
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
    if (!m_sequence.isFilled(CaptureSequence::kSlots)) {
        if (m_ui.capture->isEnabled() && m_ui.capture->isVisibleTo(this))
            OnCapture();
    } else if (m_ui.start->isEnabled() && m_ui.start->isVisibleTo(this)) {
        OnStartAnalysis();
    }
}

void CPreviewDlg::repaintLive() {
    update(m_layout.videoFrame);
    if (m_ui.liveArea->isVisible())
        update(m_ui.liveArea->geometry());
}

void CPreviewDlg::OnRealTimeCheck() {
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
    m_live.setLiveItem(m_realTime ? CaptureSequence::liveItemFor(m_sequence.nextSlot())
                                  : LiveFrameSink::kNoLiveItem);
    updateLightBadge();
}

void CPreviewDlg::updateLightBadge() {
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
    m_ui.lightBadge->raise();
}

QString CPreviewDlg::lightBadgeText() const {
    return m_ui.lightBadge->isVisibleTo(this) ? m_ui.lightBadge->text() : QString();
}

// ---- capture ----

void CPreviewDlg::storeCapture() {
    int filled = 0;
    m_live.withCurrentFrame([&](const cv::Mat& frame) { filled = m_sequence.store(frame); });
    afterStore(filled, false);
}

void CPreviewDlg::afterStore(int filled, bool burst) {
    const int next = m_sequence.nextSlot();
    if (m_sequence.mode() == CaptureSequence::FullFace) {
        setTip(QString::fromLatin1(CaptureSequence::promptFor(next)));
        if (m_sequence.complete()) {
            m_ui.capture->hide();
            m_ui.start->show();
        }
    } else if (filled > 0 && (next <= CaptureSequence::kSlots || burst)) {
        // A single frame's step restarts itself; a burst's starts when it ends.
        m_sequenceTimer->start();
    }
    updateLiveItem();
    applyNextLight();
    update();
}

void CPreviewDlg::OnCapture() {
    if (m_sequence.complete())
        return;
    if (burstUnderWay())
        return;
    if (m_sequence.mode() == CaptureSequence::FullFace) {
        if (m_steady) {
            beginBurst();
            return;
        }
        if (!m_sequence.isFilled(1))
            m_ui.retake->show();
        storeCapture();
        return;
    }
    m_ui.capture->setEnabled(false);
    syncSteadyCheck();
    setCaptureText("IDS_WAIT");
    m_ui.retake->hide();
    setTipEmphasis(true);
    setTip(QStringLiteral("IDS_MOVETO_nomove"));
    m_dotTimer->start();
    takeCapture();
}

void CPreviewDlg::takeCapture() {
    if (m_steady)
        beginBurst();
    else
        storeCapture();
}

void CPreviewDlg::onSequenceTimer() {
    m_sequenceTimer->stop();
    if (!m_sequence.isFilled(CaptureSequence::kSlots)) {
        const bool steady = m_steady;
        takeCapture();
        if (!steady)
            m_sequenceTimer->start();
        return;
    }
    m_ui.capture->setEnabled(true);
    syncSteadyCheck();
    setCaptureText("IDS_CAPTURE");
    m_ui.capture->hide();
    m_ui.start->show();
    m_ui.retake->show();
    m_dotTimer->stop();
    setTipEmphasis(false);
    setTip(QStringLiteral("IDS_MOVETO_FINISH_SINGLE"));
}

// ---- steady capture ----

void CPreviewDlg::beginBurst() {
    if (burstUnderWay() || m_sequence.complete())
        return;
    // Nothing may change the slots while the burst runs.
    m_ui.capture->setEnabled(false);
    m_ui.exchange->setEnabled(false);
    m_ui.retake->setEnabled(false);
    syncSteadyCheck();
    if (m_sequence.mode() == CaptureSequence::FullFace) {
        setTipEmphasis(false);
        setTip(QString::fromLatin1(CaptureSequence::promptFor(m_sequence.nextSlot())));
    } else {
        setTip(QStringLiteral("IDS_MOVETO_nomove"));
    }
    m_burstPrompt = m_ui.tip->text();
    // Frames under the previous slot's light would be refused as moved, or
    // worse, reduced into this slot's picture.
    if (m_lights->pending()) {
        m_burstWaitsForLight = true;
        return;
    }
    startBurst();
}

void CPreviewDlg::startBurst() {
    m_burstWaitsForLight = false;
    std::vector<int> items;
    for (int slot = m_sequence.nextSlot(); slot <= m_sequence.lastSlotOfNextCapture(); ++slot) {
        for (int item : BurstReducer::itemsOfSlot(slot))
            items.push_back(item);
    }
    m_burst = new BurstCollector(std::move(items), this);
    connect(m_burst, &BurstCollector::progress, this, &CPreviewDlg::onBurstProgress);
    connect(m_burst, &BurstCollector::finished, this, &CPreviewDlg::onBurstFinished);
    m_live.setBurstTap(m_burst);
    m_burstTimer->start();
    onBurstProgress(0);
}

void CPreviewDlg::onBurstProgress(int frames) {
    m_ui.tip->setText(
        m_burstPrompt + QStringLiteral("  ") +
        TextLookup::text("IDS_STEADY_PROGRESS").arg(frames).arg(BurstReducer::kMaxFrames));
}

void CPreviewDlg::onBurstFinished(const BurstResult& burst) {
    endBurst();
    if (burst.reduced()) {
        const int filled = m_sequence.storeBurst(burst);
        if (m_sequence.mode() == CaptureSequence::FullFace) {
            m_ui.capture->setEnabled(true);
            m_ui.retake->show();
            syncSteadyCheck();
        } else {
            // The sequence's own prompt again while its step runs.
            m_ui.tip->setText(m_burstPrompt);
        }
        afterStore(filled, true);
        return;
    }
    const char* key = "IDS_STEADY_TOO_FEW";
    if (burst.outcome == BurstResult::Outcome::Moved)
        key = "IDS_STEADY_MOVED";
    else if (burst.outcome == BurstResult::Outcome::Unusable)
        key = "IDS_STEADY_UNUSABLE";
    // Nothing is stored: the operator captures this slot again.
    m_dotTimer->stop();
    m_ui.capture->setEnabled(true);
    setCaptureText("IDS_CAPTURE");
    m_ui.retake->setVisible(m_sequence.isFilled(1));
    syncSteadyCheck();
    setTipEmphasis(true);
    setTip(QString::fromLatin1(key));
    theApp().ShowTip(TextLookup::text(key), CTessalyApp::TipError);
    update();
}

void CPreviewDlg::endBurst() {
    m_live.setBurstTap(nullptr);
    m_burstTimer->stop();
    m_burstWaitsForLight = false;
    if (m_burst) {
        m_burst->disconnect(this);
        // Not deleted here: its own queued call may be the one running.
        m_burst->deleteLater();
        m_burst = nullptr;
    }
    m_ui.exchange->setEnabled(true);
    m_ui.retake->setEnabled(true);
}

void CPreviewDlg::cancelBurst() {
    if (!burstUnderWay())
        return;
    endBurst();
    m_ui.capture->setEnabled(true);
    setCaptureText("IDS_CAPTURE");
    syncSteadyCheck();
}

void CPreviewDlg::syncSteadyCheck() {
    // Switched only between captures, never inside a sequence or a burst.
    m_ui.steadyCheck->setEnabled(m_ui.capture->isEnabled() && !burstUnderWay());
}

void CPreviewDlg::onDotTimer() {
    m_ui.tip->setText(m_ui.tip->text() + '.');
}

void CPreviewDlg::OnRetake() {
    m_sequence.retake();
    // A refused burst's warning does not outlive the capture it was about.
    setTipEmphasis(false);
    if (m_sequence.mode() == CaptureSequence::FullFace)
        setTip(QString::fromLatin1(CaptureSequence::promptFor(m_sequence.nextSlot())));
    else
        setTip(QStringLiteral("IDS_MOVETO_SINGLE"));
    if (!m_sequence.isFilled(1))
        m_ui.retake->hide();
    m_ui.start->hide();
    m_ui.capture->show();
    updateLiveItem();
    applyNextLight();
    if (m_calls.discardResults)
        m_calls.discardResults();
    update();
}

void CPreviewDlg::OnExchange() {
    cancelBurst();
    m_sequence.setMode(m_sequence.mode() == CaptureSequence::FullFace ? CaptureSequence::SingleArea
                                                                      : CaptureSequence::FullFace);
    m_sequenceTimer->stop();
    // A sequence cut short by the switch must not leave its dots running.
    m_dotTimer->stop();
    setTipEmphasis(false);
    layoutForMode();
    m_sequence.releaseAll();
    updateLiveItem();
    applyNextLight();
    update();
}

void CPreviewDlg::layoutForMode() {
    const bool full = m_sequence.mode() == CaptureSequence::FullFace;
    for (QWidget* w : m_ui.fullThumbs)
        w->setVisible(full);
    for (QWidget* w : m_ui.singleThumbs)
        w->setVisible(!full);
    setTip(full ? QStringLiteral("IDS_MOVETO_forehead") : QStringLiteral("IDS_MOVETO_SINGLE"));
    CapturePanelWidgets::setButtonText(m_ui.exchange,
                                       full ? "IDS_EXCHANGE_SINGLE" : "IDS_EXCHANGE_FULLFACE");
    CapturePanelWidgets::setButtonText(m_ui.retake, full ? "IDS_RETAKE_LAST" : "IDS_RETAKE");
    m_ui.retake->hide();
    m_ui.start->hide();
    m_ui.capture->show();
    m_ui.capture->setEnabled(true);
    syncSteadyCheck();
    setCaptureText("IDS_CAPTURE");
}

void CPreviewDlg::OnStartAnalysis() {
    if (!m_sequence.complete()) {
        theApp().ShowTip(TextLookup::text("IDS_NOT_FINISH"), CTessalyApp::TipError);
        return;
    }
    applyNextLight();
    setTip(QStringLiteral("IDS_MOVETO_ANALYSISING"));
    // An item left without a picture by a loaded visit gets one of the capture's size.
    if (m_calls.itemResults)
        fillDetectionImages(m_calls.itemResults(), m_sequence.pictures());
    m_ui.start->hide();
    m_ui.capture->show();
    m_ui.video->hide();
    updateLightBadge();
    if (m_calls.startRun)
        m_calls.startRun();
}

void CPreviewDlg::returnToCaptureLayout() {
    ++m_handBacks;
    m_sequence.releaseAll();
    // A camera lost during the run leaves the panel waiting rather than capturing.
    showCaptureControls(m_connection->isStreaming());
}

void CPreviewDlg::showCaptureControls(bool show) {
    if (!show)
        m_sequence.releaseAll();
    setCaptureControlsVisible(show);
}

void CPreviewDlg::setCaptureControlsVisible(bool show) {
    // A burst does not outlive the controls it was started from.
    cancelBurst();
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

    setTipEmphasis(false);
    // Captures kept while a camera was away come back in their own mode.
    if (m_sequence.nextSlot() == 1)
        m_sequence.setMode(CaptureSequence::FullFace);
    m_ui.capture->setEnabled(true);
    syncSteadyCheck();
    setCaptureText("IDS_CAPTURE");
    m_ui.retake->hide();
    CapturePanelWidgets::setButtonText(m_ui.exchange, "IDS_EXCHANGE_SINGLE");
    CapturePanelWidgets::setButtonText(m_ui.retake, "IDS_RETAKE_LAST");
    if (show) {
        setTip(QStringLiteral("IDS_MOVETO_forehead"));
        m_ui.liveArea->setVisible(m_realTime);
        m_lights->applyAfterShow();
        restoreKeptCaptures();
    } else {
        m_realTime = false;
        {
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
    if (m_sequence.nextSlot() == 1)
        return;
    layoutForMode();
    const int next = m_sequence.nextSlot();
    if (m_sequence.mode() == CaptureSequence::FullFace)
        setTip(QString::fromLatin1(CaptureSequence::promptFor(next)));
    else
        setTip(m_sequence.complete() ? QStringLiteral("IDS_MOVETO_FINISH_SINGLE")
                                     : QStringLiteral("IDS_MOVETO_SINGLE"));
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

// ---- tip line ----

void CPreviewDlg::setTip(const QString& key) {
    m_ui.tip->setText(TextLookup::text(key.toLatin1().constData()));
}

QString CPreviewDlg::tipText() const {
    return m_ui.tip->text();
}

void CPreviewDlg::setTipEmphasis(bool on) {
    m_tipEmphasis = on;
    const QColor c = on ? kTipRed : CapturePanelWidgets::kGrey;
    m_ui.tip->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(c.name()));
}

void CPreviewDlg::setCaptureText(const char* key) {
    CapturePanelWidgets::setButtonText(m_ui.capture, key);
}

// ---- camera connection ----

void CPreviewDlg::startWaitingAnimation() {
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
    m_ui.notice->setCameraKind(m_connection->lastKind() == CameraConnection::Kind::WiFi);
    m_ui.notice->show();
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
    ++m_deviceChanges;
    m_connection->deviceChanged();
}

void CPreviewDlg::OnCameraConnect(long long lParam) {
    CameraMessage message(CameraMessage::WM_CAMERA_CONNECT, 0, lParam);
    QCoreApplication::sendEvent(m_connection, &message);
}

// ---- viewers, keys, mouse ----

bool CPreviewDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == m_ui.video) {
            openVideoViewer();
            return true;
        }
        for (std::size_t i = 0; i < m_ui.fullThumbs.size(); ++i) {
            if (watched == m_ui.fullThumbs[i]) {
                openSlotViewer(int(i) + 1);
                return true;
            }
        }
        const std::array<int, 3> singleSlots{1, 3, 6};
        for (std::size_t i = 0; i < m_ui.singleThumbs.size(); ++i) {
            if (watched == m_ui.singleThumbs[i]) {
                openSlotViewer(singleSlots[i]);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CPreviewDlg::openSlotViewer(int slot) {
    if (!m_sequence.isFilled(slot))
        return;
    CImageViewDlg viewer(m_sequence.picture(slot), this);
    viewer.exec();
}

void CPreviewDlg::openVideoViewer() {
    CVideoViewDlg viewer(this);
    if (!m_live.attachViewer(&viewer))
        return;
    viewer.exec();
    m_live.detachViewer();
}

void CPreviewDlg::keyPressEvent(QKeyEvent* event) {
    if (!ScreenChrome::swallowEnterEscape(event))
        QWidget::keyPressEvent(event);
}

void CPreviewDlg::mousePressEvent(QMouseEvent* event) {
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
    p.fillRect(rect(), kBackground);
    m_ui.paintPictures(p, m_layout, m_sequence);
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
