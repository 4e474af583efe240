/*
 * Drives the camera light through four single-shot timers owned by the switcher. applyNext() sets
 * the light at once and starts that light's repeat timer, and applyAfterShow() defers applyNext()
 * by the after-show delay. Each timeout resends or switches the light, then emits settled() once
 * no timer is still running.
 */
#include "LightSwitcher.h"

#include "CameraDevice.h"

#include <QTimer>

namespace {

constexpr int kLightRepeatMs = 300;
constexpr int kLightAfterShowMs = 2000;

QTimer* makeTimer(QObject* parent, int id, int intervalMs) {
    auto* timer = new QTimer(parent);
    timer->setObjectName(QStringLiteral("timer%1").arg(id));
    timer->setInterval(intervalMs);
    timer->setSingleShot(true);
    return timer;
}

} // namespace

LightSwitcher::LightSwitcher(std::function<CameraDevice*()> device, std::function<int()> nextLight,
                             QObject* parent)
    : QObject(parent), m_device(std::move(device)), m_nextLight(std::move(nextLight)) {
    setObjectName(QStringLiteral("LightSwitcher"));
    for (int light = 1; light <= 3; ++light) {
        // Object names come out as timer19, timer20 and timer21 for lights 1 to 3; the after-show
        // timer is timer22.
        QTimer* timer = makeTimer(this, 18 + light, kLightRepeatMs);
        m_repeatTimers[static_cast<std::size_t>(light - 1)] = timer;
        connect(timer, &QTimer::timeout, this, [this, timer, light] {
            timer->stop();
            repeat(light);
        });
    }
    m_afterShowTimer = makeTimer(this, 22, kLightAfterShowMs);
    connect(m_afterShowTimer, &QTimer::timeout, this, [this] {
        m_afterShowTimer->stop();
        applyNext();
        // Without a camera to switch nothing repeats; the wait is over all the same.
        if (!pending())
            emit settled();
    });
}

void LightSwitcher::applyNext() {
    // Counted even when no camera is open or the light number is out of range, so requests()
    // counts calls, not switches.
    ++m_requests;
    CameraDevice* device = m_device ? m_device() : nullptr;
    if (!device)
        return;
    const int light = m_nextLight();
    if (light < 1 || light > 3)
        return;
    device->SetLightMode(light);
    m_repeatTimers[static_cast<std::size_t>(light - 1)]->start();
    // The signal is zero-based: light 2 (polarized) emits 1.
    emit lightSwitched(light - 1);
}

void LightSwitcher::applyAfterShow() {
    m_afterShowTimer->start();
}

void LightSwitcher::cancelPending() {
    // Only the after-show switch is forgotten; a repeat timer already started still resends its
    // light.
    m_afterShowTimer->stop();
}

bool LightSwitcher::pending() const {
    if (m_afterShowTimer->isActive())
        return true;
    for (const QTimer* timer : m_repeatTimers) {
        if (timer->isActive())
            return true;
    }
    return false;
}

void LightSwitcher::repeat(int light) {
    if (CameraDevice* device = m_device ? m_device() : nullptr)
        device->SetLightMode(light);
    if (!pending())
        emit settled();
}
