#pragma once

#include <QObject>
#include <QString>

class BurstCollector;
class CaptureSequence;
class LightSwitcher;
class LiveFrameSink;
class QTimer;
class QWidget;
struct BurstResult;
struct CapturePanelWidgets;

// A steady capture on the capture panel: a burst starts once the light for
// its slot has been sent, takes frames for kBurstWindowMs or until the burst
// is full or refused (BurstCollector), and stores the burst's picture and
// result in the sequence; a refused burst stores nothing and says why. While
// it runs, the panel's capture, mode and retake buttons are locked and the
// tip line counts the frames.
//
// Threading contract:
// - GUI thread only: construction, begin(), cancel(), the signals, the burst
//   timer ("burstTimer") and destruction.
// - The burst's frames are offered to its collector by the live-frame sink on
//   the camera thread; the collector reduces them on its own worker and
//   reports back with queued calls to itself, so progress and the result
//   arrive on the GUI thread and never once the collector is gone.
// - The destructor takes the collector off the sink and destroys it (joining
//   its worker, which never waits for this thread); the owner destroys the
//   flow before the sink, the sequence and the widgets it was given.
class SteadyBurstFlow : public QObject {
    Q_OBJECT
public:
    // panel is the parent, repainted when a burst is refused.
    SteadyBurstFlow(CaptureSequence& sequence, LiveFrameSink& live, LightSwitcher& lights,
                    CapturePanelWidgets& ui, QWidget* panel);
    ~SteadyBurstFlow() override;

    // Whether a burst runs or waits for its light.
    bool underWay() const { return m_burst != nullptr || m_waitsForLight; }
    // Starts a burst for the next capture (after the light has settled).
    void begin();
    // Ends a burst under way without storing anything.
    void cancel();

    // A steady capture takes frames for at most this long: 64 frames of a
    // 30 fps camera take 2.1 s, a 15 fps camera gives 45 in this time.
    static constexpr int kBurstWindowMs = 3000;

signals:
    // The burst was stored; filled is what CaptureSequence::storeBurst returned.
    void stored(int filled);
    // The burst was refused; the operator captures this slot again.
    void refused();

private:
    void start();
    void onProgress(int frames);
    void onFinished(const BurstResult& burst);
    void end();

    CaptureSequence& m_sequence;
    LiveFrameSink& m_live;
    LightSwitcher& m_lights;
    CapturePanelWidgets& m_ui;
    QWidget* m_panel;
    QTimer* m_timer = nullptr;
    BurstCollector* m_burst = nullptr; // the burst under way
    bool m_waitsForLight = false;
    QString m_prompt; // the tip the burst's progress follows
};
