/*
 * Tests LiveFrameSink from both sides of its threads. Frames and presses arrive on a std::thread
 * through FrameSinks. The test acts as the GUI thread: it reads copies, drains posted events with
 * processEvents, and switches acceptance, live detection and the attached viewer.
 */
#include "LiveFrameSink.h"
#include "CVideoViewDlg.h"
#include "FakeCamera.h"
#include "FrameSinks.h"
#include "SkinAnalyses.h"
#include "SkinItem.h"

#include <QCoreApplication>

#include <opencv2/imgproc.hpp>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Many frames, one repaint; the button arrives on the context's thread.
TEST(LiveFrameSinkTest, RepaintsAreMergedAndTheButtonIsPosted) {
    QObject context;
    int repaints = 0;
    int presses = 0;
    LiveFrameSink sink(
        &context, [&] { ++repaints; }, [&] { ++presses; });
    FrameSinks sinks;
    sinks.set(FrameSinks::CapturePanel, &sink);
    // The thread is joined before checking, so all deliveries have returned by then.
    std::thread([&] {
        for (int i = 0; i < 20; ++i)
            sinks.deliverFrame(solidFrame(i, i, i));
        sinks.deliverButton();
    }).join();
    EXPECT_EQ(sink.currentFrameCopy().at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 0))
        << "frames are dropped until the owner accepts them";
    EXPECT_EQ(presses, 0) << "posted, not called on the camera thread";
    // The press was posted to the context, so it only runs when this thread processes events.
    QCoreApplication::processEvents();
    EXPECT_EQ(presses, 1);
    // No repaint is requested while frames are being dropped.
    EXPECT_EQ(repaints, 0);

    sink.setAccepting(true);
    std::thread([&] {
        for (int i = 1; i <= 20; ++i)
            sinks.deliverFrame(solidFrame(i, i, i));
    }).join();
    // The last of the frames 1..20 is the one kept.
    EXPECT_EQ(sink.currentFrameCopy().at<cv::Vec3b>(0, 0), cv::Vec3b(20, 20, 20));
    QCoreApplication::processEvents();
    // Twenty frames produce one repaint, because requests pending in the event queue are merged.
    EXPECT_EQ(repaints, 1);
    // The sink is unregistered before it goes out of scope.
    sinks.clear(&sink);
}

// Live detection on frames from a camera thread while the GUI thread reads
// the result and switches detection off and on: results are whole and none
// survives switching off.
TEST(LiveFrameSinkTest, LiveResultFollowsTheItemAndDiesWithIt) {
    QObject context;
    LiveFrameSink sink(&context, [] {});
    sink.setAccepting(true);
    cv::Mat frame(120, 160, CV_8UC3);
    cv::randu(frame, 0, 255);
    sink.setLiveItem(kWaterOil);
    sink.OnCameraFrame(frame);
    cv::Mat expected;
    // shineRatio is computed directly as the reference; an infinity norm of 0 means every element
    // is equal.
    shineRatio(frame, expected, true);
    EXPECT_EQ(cv::norm(sink.liveResultCopy(), expected, cv::NORM_INF), 0.0);

    std::atomic<bool> stop{false};
    std::thread camera([&] {
        while (!stop)
            sink.OnCameraFrame(frame);
    });
    for (int i = 0; i < 200; ++i) {
        const cv::Mat result = sink.liveResultCopy();
        if (!result.empty()) {
            // A result read while detection flips on and off must still be a whole one, never a
            // partly written image.
            EXPECT_EQ(cv::norm(result, expected, cv::NORM_INF), 0.0);
        }
        // Odd iterations turn detection on and even ones off while the camera thread keeps
        // writing.
        sink.setLiveItem(i % 2 ? kWaterOil : LiveFrameSink::kNoLiveItem);
    }
    sink.setLiveItem(LiveFrameSink::kNoLiveItem);
    stop = true;
    camera.join();
    // Only after the thread has joined can the test require that no result outlived switching off.
    EXPECT_TRUE(sink.liveResultCopy().empty());
}

TEST(LiveFrameSinkTest, OneVideoViewerAtATimeGetsTheFrames) {
    QObject context;
    LiveFrameSink sink(&context, [] {});
    sink.setAccepting(true);
    CVideoViewDlg first;
    CVideoViewDlg second;
    EXPECT_TRUE(sink.attachViewer(&first));
    // A second viewer is refused while the first is attached.
    EXPECT_FALSE(sink.attachViewer(&second));
    sink.OnCameraFrame(solidFrame(0, 0, 255));
    // BGR (0,0,255) is red, which the viewer shows as RGB red.
    EXPECT_EQ(first.currentFrame().pixelColor(0, 0), QColor(255, 0, 0));
    sink.detachViewer();
    EXPECT_FALSE(sink.hasViewer());
    sink.OnCameraFrame(solidFrame(255, 0, 0));
    // The blue frame would have changed the pixel had the viewer still been attached.
    EXPECT_EQ(first.currentFrame().pixelColor(0, 0), QColor(255, 0, 0)) << "detached";
}

} // namespace
