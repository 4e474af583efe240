// The steady capture's collector: a camera thread that offers frames faster
// than they are reduced is never held up, and every frame is either reduced
// or counted as dropped.
#include "BurstCollector.h"
#include "BurstReducer.h"
#include "NoisyBurst.h"
#include "SkinItem.h"
#include "SyntheticSkin.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace {

TEST(BurstCollector, AFastCameraDropsFramesInsteadOfWaitingAndTheQueueIsReducedToTheEnd) {
    NoisyBurst camera(syntheticSkin(640, 480, 3), 2.0, 4);
    std::vector<cv::Mat> frames;
    for (int i = 0; i < 40; ++i)
        frames.push_back(camera.next());

    BurstCollector collector({kPores});
    std::optional<BurstResult> result;
    int lastProgress = 0;
    QObject::connect(&collector, &BurstCollector::finished,
                     [&](const BurstResult& r) { result = r; });
    QObject::connect(&collector, &BurstCollector::progress, [&](int n) { lastProgress = n; });
    std::thread cameraThread([&] {
        for (const cv::Mat& f : frames)
            collector.offer(f);
    });
    cameraThread.join();
    collector.finish();
    // Offered after the window closed: not taken, not counted.
    collector.offer(frames[0]);
    ASSERT_TRUE(QTest::qWaitFor([&] { return result.has_value(); }, 20000));

    EXPECT_GT(collector.droppedFrames(), 0);
    EXPECT_EQ(result->frameCount + collector.droppedFrames(), 40);
    EXPECT_EQ(lastProgress, result->frameCount);
    EXPECT_EQ(result->reduced(), result->frameCount >= BurstReducer::kMinFrames);
}

TEST(BurstCollector, GoesAtOnceWhileItsWorkerIsBusy) {
    NoisyBurst camera(syntheticSkin(640, 480, 3), 2.0, 5);
    int finished = 0;
    {
        BurstCollector collector({kWaterOil, kGloss, kPores});
        QObject::connect(&collector, &BurstCollector::finished, [&] { ++finished; });
        for (int i = 0; i < BurstCollector::kQueueFrames; ++i)
            collector.offer(camera.next());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(finished, 0) << "a collector destroyed early reports nothing";
}

} // namespace
