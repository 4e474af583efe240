/*
 * Runs one steady capture for the capture panel. begin() locks the buttons that could change the
 * slots, sets the tip prompt, and either waits for the LightSwitcher's settled signal or calls
 * start() at once. start() gathers the items of every slot the next capture fills, hands a
 * BurstCollector to the live-frame sink and arms the single-shot window timer. The collector's
 * progress rewrites the tip, and its finished result reaches onFinished, which calls end() before
 * storing or refusing; cancel() uses the same end() without storing.
 */
#include "SteadyBurstFlow.h"

#include "BurstCollector.h"
#include "BurstReducer.h"
#include "CGdipButton.h"
#include "CTessalyApp.h"
#include "CapturePanelWidgets.h"
#include "CaptureSequence.h"
#include "LightSwitcher.h"
#include "LiveFrameSink.h"
#include "TextLookup.h"

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <vector>

SteadyBurstFlow::SteadyBurstFlow(CaptureSequence& sequence, LiveFrameSink& live,
                                 LightSwitcher& lights, CapturePanelWidgets& ui, QWidget* panel)
    : QObject(panel), m_sequence(sequence), m_live(live), m_lights(lights), m_ui(ui),
      m_panel(panel) {
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("burstTimer"));
    m_timer->setInterval(kBurstWindowMs);
    m_timer->setSingleShot(true);
    // The timer only forces finish(); the result still arrives through the collector's finished
    // signal and onFinished. With no collector left, a late timeout does nothing.
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_burst)
            m_burst->finish();
    });
    // settled may fire when no burst waits; the flag lets only a begin() that stopped for the
    // light go on.
    connect(&m_lights, &LightSwitcher::settled, this, [this] {
        if (m_waitsForLight)
            start();
    });
}

SteadyBurstFlow::~SteadyBurstFlow() {
    // The sink is untapped before the collector is deleted, so it never keeps a pointer to a
    // destroyed collector.
    m_live.setBurstTap(nullptr);
    delete m_burst;
    m_burst = nullptr;
}

void SteadyBurstFlow::begin() {
    // A second begin() while a burst runs or waits, or once the sequence is complete, changes
    // nothing.
    if (underWay() || m_sequence.complete())
        return;
    // Nothing may change the slots while the burst runs.
    m_ui.capture->setEnabled(false);
    m_ui.exchange->setEnabled(false);
    m_ui.retake->setEnabled(false);
    m_ui.syncSteadyCheck(underWay());
    if (m_sequence.mode() == CaptureSequence::FullFace) {
        m_ui.setTipEmphasis(false);
        m_ui.setTip(QString::fromLatin1(CaptureSequence::promptFor(m_sequence.nextSlot())));
    } else {
        m_ui.setTip(QStringLiteral("IDS_MOVETO_nomove"));
    }
    // The prompt is kept so that each progress update appends its count to it and a stored
    // non-FullFace burst can restore it.
    m_prompt = m_ui.tip->text();
    // Frames under the previous slot's light would be refused as moved, or
    // worse, reduced into this slot's picture.
    if (m_lights.pending()) {
        m_waitsForLight = true;
        return;
    }
    start();
}

void SteadyBurstFlow::start() {
    m_waitsForLight = false;
    std::vector<int> items;
    // Both bounds are inclusive. With nextSlot 3 and lastSlotOfNextCapture 4, slot 3's items come
    // first, then slot 4's.
    for (int slot = m_sequence.nextSlot(); slot <= m_sequence.lastSlotOfNextCapture(); ++slot) {
        for (int item : BurstReducer::itemsOfSlot(slot))
            items.push_back(item);
    }
    m_burst = new BurstCollector(std::move(items), this);
    // The signals are connected before the sink gets the collector, so the first frame's report
    // already has a receiver.
    connect(m_burst, &BurstCollector::progress, this, &SteadyBurstFlow::onProgress);
    connect(m_burst, &BurstCollector::finished, this, &SteadyBurstFlow::onFinished);
    m_live.setBurstTap(m_burst);
    m_timer->start();
    // Shows the count at 0 of kMaxFrames before any frame arrives.
    onProgress(0);
}

void SteadyBurstFlow::onProgress(int frames) {
    m_ui.tip->setText(
        m_prompt + QStringLiteral("  ") +
        TextLookup::text("IDS_STEADY_PROGRESS").arg(frames).arg(BurstReducer::kMaxFrames));
}

void SteadyBurstFlow::onFinished(const BurstResult& burst) {
    // end() comes first, so the sink stops feeding and the buttons are unlocked before the
    // sequence stores and the signals are emitted.
    end();
    if (burst.reduced()) {
        const int filled = m_sequence.storeBurst(burst);
        if (m_sequence.mode() == CaptureSequence::FullFace) {
            m_ui.capture->setEnabled(true);
            m_ui.retake->show();
            m_ui.syncSteadyCheck(underWay());
        } else {
            // The sequence's own prompt again while its step runs.
            m_ui.tip->setText(m_prompt);
        }
        emit stored(filled);
        return;
    }
    // Any outcome other than Moved or Unusable that was not reduced is reported as too few frames.
    const char* key = "IDS_STEADY_TOO_FEW";
    if (burst.outcome == BurstResult::Outcome::Moved)
        key = "IDS_STEADY_MOVED";
    else if (burst.outcome == BurstResult::Outcome::Unusable)
        key = "IDS_STEADY_UNUSABLE";
    // Nothing is stored: the operator captures this slot again.
    emit refused();
    m_ui.capture->setEnabled(true);
    m_ui.setCaptureText("IDS_CAPTURE");
    // Retake is offered only once slot 1 holds a picture.
    m_ui.retake->setVisible(m_sequence.isFilled(1));
    m_ui.syncSteadyCheck(underWay());
    m_ui.setTipEmphasis(true);
    m_ui.setTip(QString::fromLatin1(key));
    theApp().ShowTip(TextLookup::text(key), CTessalyApp::TipError);
    m_panel->update();
}

void SteadyBurstFlow::end() {
    m_live.setBurstTap(nullptr);
    m_timer->stop();
    m_waitsForLight = false;
    if (m_burst) {
        // The collector reports through its own signals on this thread, so after this its later
        // emissions no longer reach onProgress or onFinished.
        m_burst->disconnect(this);
        // Not deleted here: its own queued call may be the one running.
        m_burst->deleteLater();
        m_burst = nullptr;
    }
    // The capture button is left to the callers: onFinished and cancel decide whether it comes
    // back.
    m_ui.exchange->setEnabled(true);
    m_ui.retake->setEnabled(true);
}

void SteadyBurstFlow::cancel() {
    // Cancelling while only waiting for the light clears that wait through end().
    if (!underWay())
        return;
    end();
    m_ui.capture->setEnabled(true);
    m_ui.setCaptureText("IDS_CAPTURE");
    m_ui.syncSteadyCheck(underWay());
}
