#pragma once

#include <QObject>

#include <array>
#include <functional>

class CameraDevice;
class QTimer;

// The camera light for the next capture: switched now and sent again 300 ms
// later (the camera sometimes misses a command that follows another one
// closely), or two seconds after the capture controls appear.
//
// Timers by their old numbers: "timer19", "timer20", "timer21" repeat the
// white, polarized and ultraviolet light; "timer22" switches after the
// controls appear.
//
// Threading: GUI thread only; the camera device is asked for at each switch,
// so a device opened or closed in between is seen.
class LightSwitcher : public QObject {
    Q_OBJECT
public:
    // device: the open camera or nullptr; nextLight: 1 white, 2 polarized, 3 ultraviolet.
    LightSwitcher(std::function<CameraDevice*()> device, std::function<int()> nextLight,
                  QObject* parent);

    // Switches to the next capture's light (when a camera is open).
    void applyNext();
    // Switches two seconds from now.
    void applyAfterShow();
    // Forgets a switch that has not happened yet.
    void cancelPending();
    // Whether a switch or its repeat is still to be sent: the light under the
    // lens is not yet the next capture's.
    bool pending() const;

    int requests() const { return m_requests; }

signals:
    // A light was switched on: 0 white, 1 polarized, 2 ultraviolet.
    void lightSwitched(int choice);
    // The last pending switch or repeat was sent (pending() is false now).
    void settled();

private:
    void repeat(int light);

    std::function<CameraDevice*()> m_device;
    std::function<int()> m_nextLight;
    std::array<QTimer*, 3> m_repeatTimers{}; // 19, 20, 21
    QTimer* m_afterShowTimer = nullptr;      // 22
    int m_requests = 0;
};
