/*
 * Checks LightSwitcher against a fake camera. It reads the device and the next light through the
 * two lambdas it is given. The test finds its timers among the owner's children by object name and
 * fires their timeout by hand, so it controls all timing.
 */
#include "LightSwitcher.h"
#include "FakeCamera.h"
#include "FrameSinks.h"

#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The light of the next slot, sent twice, and nothing without a camera.
TEST(LightSwitcherTest, SendsTheNextLightAndRepeatsIt) {
    FakeCameraSystem cameras;
    FrameSinks sinks;
    cameras.plugIn();
    std::unique_ptr<CameraDevice> device;
    int nextLight = 2;
    QObject owner;
    // device starts null, so the first applyNext finds no camera.
    LightSwitcher lights([&] { return device.get(); }, [&] { return nextLight; }, &owner);
    std::vector<int> switched;
    QObject::connect(&lights, &LightSwitcher::lightSwitched,
                     [&](int choice) { switched.push_back(choice); });
    auto fire = [&](int id) {
        QMetaObject::invokeMethod(owner.findChild<QTimer*>(QStringLiteral("timer%1").arg(id)),
                                  "timeout");
    };
    auto active = [&](int id) {
        return owner.findChild<QTimer*>(QStringLiteral("timer%1").arg(id))->isActive();
    };

    lights.applyNext();
    EXPECT_TRUE(cameras.lights.empty()) << "no camera open";
    // The request is counted even though nothing could be sent.
    EXPECT_EQ(lights.requests(), 1);

    device = cameras.createDevice(cameras.cameras.front(), sinks);
    lights.applyNext();
    EXPECT_TRUE(active(20));
    fire(20);
    nextLight = 3;
    lights.applyAfterShow();
    EXPECT_TRUE(active(22));
    fire(22);
    fire(21);
    // Each light reaches the camera twice, first when the slot is applied and again when the
    // matching timer fires.
    EXPECT_EQ(cameras.lights, (std::vector<int>{2, 2, 3, 3}));
    EXPECT_EQ(switched, (std::vector<int>{1, 2}));

    lights.applyAfterShow();
    // cancelPending must stop the timer that applyAfterShow has just started.
    lights.cancelPending();
    EXPECT_FALSE(active(22));
}

} // namespace
