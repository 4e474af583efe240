/*
 * Tests CCaptureDevice against FakeV4l2Device. Each test arranges the fake, builds the device
 * through CameraRig::make and opens it, then pushes driver frames or key events into the fake.
 * Frames and camera-key presses go from the device through the FrameSinks registry to a
 * RecordingSink. The sink's counters and condition variable let the test thread wait for
 * deliveries that arrive on another thread. The fake also records requested formats, control
 * writes, open descriptors and mapped buffers, so the tests can check format negotiation, gain
 * writes, cleanup after failures and silence after the sink is cleared.
 */
#include "CCaptureDevice.h"
#include "CameraFrameSink.h"
#include "FakeV4l2Device.h"
#include "FrameSinks.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

// Counts and keeps what it receives. Every member takes m_mutex because the callbacks may run on
// another thread than the test that reads the results.
class RecordingSink : public CameraFrameSink {
public:
    // copyTo gives m_last its own pixels, so the frame stays readable after the callback returns.
    // notify_all wakes any waitForFrames caller.
    void OnCameraFrame(const cv::Mat& frame) override {
        std::lock_guard lock(m_mutex);
        frame.copyTo(m_last);
        ++m_frames;
        m_changed.notify_all();
    }
    void OnCameraButton() override {
        std::lock_guard lock(m_mutex);
        ++m_buttons;
        m_changed.notify_all();
    }
    // Returns false if count is not reached within five seconds. The predicate is rechecked on
    // each wake-up, so spurious wakes and button notifications do not end the wait early.
    bool waitForFrames(int count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 5s, [&] { return m_frames >= count; });
    }
    bool waitForButtons(int count) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, 5s, [&] { return m_buttons >= count; });
    }
    int frames() {
        std::lock_guard lock(m_mutex);
        return m_frames;
    }
    int buttons() {
        std::lock_guard lock(m_mutex);
        return m_buttons;
    }
    // Hands out a clone so the caller's copy does not change when a later frame is copied into
    // m_last.
    cv::Mat last() {
        std::lock_guard lock(m_mutex);
        return m_last.clone();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    cv::Mat m_last;
    int m_frames = 0;
    int m_buttons = 0;
};

// With withButton false the entry keeps an empty buttonNode, so the device opens only the video
// node, as CameraWithoutAButtonStreams expects with one descriptor.
DeviceEntry cameraEntry(bool withButton = true) {
    DeviceEntry entry;
    entry.displayName = QStringLiteral("usb#vid_0c45&pid_6340#1-2#/dev/video0");
    entry.friendlyName = QStringLiteral("Skin Camera");
    entry.deviceNode = QStringLiteral("/dev/video0");
    if (withButton)
        entry.buttonNode = QStringLiteral("/dev/input/event5");
    return entry;
}

// The native picture: a red top-left block on grey, in the format the driver
// settled on.
std::vector<uint8_t> nativeSample(uint32_t format, int width, int height) {
    // Rows are height and columns width, so the byte sizes below follow the size the driver
    // settled on, for example 320 x 240 in the OtherSize case.
    cv::Mat native(height, width, CV_8UC3, cv::Scalar(128, 128, 128));
    // Filled BGR (0, 0, 255) block over the first quarter in each direction. The format test
    // expects it to reappear at the opposite corner.
    cv::rectangle(native, {0, 0}, {width / 4, height / 4}, cv::Scalar(0, 0, 255), cv::FILLED);
    std::vector<uint8_t> bytes;
    if (format == V4L2_PIX_FMT_MJPEG) {
        cv::imencode(".jpg", native, bytes);
    } else if (format == V4L2_PIX_FMT_BGR24) {
        // The Mat was just allocated and is continuous, so its three bytes per pixel can be copied
        // in one run.
        bytes.assign(native.data, native.data + native.total() * 3);
    } else {
        // Any other format is packed as YUYV. Each pair of pixels becomes four bytes Y U Y V, both
        // Y values taken from the left pixel, so a 640 x 480 frame is 614400 bytes.
        cv::Mat yuv;
        cv::cvtColor(native, yuv, cv::COLOR_BGR2YUV);
        for (int r = 0; r < height; ++r) {
            for (int x = 0; x < width; x += 2) {
                const cv::Vec3b a = yuv.at<cv::Vec3b>(r, x);
                // OpenCV's Y spans 0..255 and is squeezed into the 16..235 video range. Grey 128
                // gives 16 + 28032 / 255 = 16 + 109 = 125 in integer arithmetic, and 255 gives
                // 235.
                bytes.insert(bytes.end(), {static_cast<uint8_t>(16 + a[0] * 219 / 255), a[1],
                                           static_cast<uint8_t>(16 + a[0] * 219 / 255), a[2]});
            }
        }
    }
    return bytes;
}

// A camera on the fake driver whose frames and button presses go to a
// recording sink; the device is made once the fake is arranged.
class CameraRig {
public:
    CameraRig() { sinks.set(FrameSinks::CapturePanel, &sink); }
    // The device is destroyed before the sink is unregistered. The remaining members then die in
    // reverse order, so the fake outlives the device that holds its call table.
    ~CameraRig() {
        device.reset();
        sinks.clear(&sink);
    }
    CameraRig(const CameraRig&) = delete;
    CameraRig& operator=(const CameraRig&) = delete;

    // Call after setting the fake's forced values. Calling again replaces, and so destroys, any
    // earlier device.
    CCaptureDevice& make(bool withButton = true) {
        device = std::make_unique<CCaptureDevice>(cameraEntry(withButton), sinks, fake.calls());
        return *device;
    }
    // A 640 x 480 YUYV frame from the driver.
    bool pushSample() { return fake.pushFrame(nativeSample(V4L2_PIX_FMT_YUYV, 640, 480)); }

    FakeV4l2Device fake;
    FrameSinks sinks;
    RecordingSink sink;
    std::unique_ptr<CCaptureDevice> device;
};

class CaptureDevice : public ::testing::Test {
protected:
    CameraRig rig;
};

struct NegotiationCase {
    const char* name;
    uint32_t driverFormat; // 0: takes the YUYV request
    int driverWidth, driverHeight;
    CameraPixelFormat expected;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const NegotiationCase& c, std::ostream* out) {
    *out << c.name;
}

class CaptureDeviceFormats : public ::testing::TestWithParam<NegotiationCase> {
protected:
    CameraRig rig;
};

// Whatever the driver settles on, the device must still ask for YUYV at 640 x 480, then convert
// frames according to the negotiated format and size.
TEST_P(CaptureDeviceFormats, ConversionFollowsTheFormatTheDriverSettledOn) {
    const NegotiationCase& c = GetParam();
    rig.fake.forcedFormat = c.driverFormat;
    rig.fake.forcedWidth = c.driverWidth;
    rig.fake.forcedHeight = c.driverHeight;
    CCaptureDevice& device = rig.make();

    ASSERT_EQ(device.Open(), 0);
    EXPECT_EQ(rig.fake.requestedFormat(), uint32_t(V4L2_PIX_FMT_YUYV));
    EXPECT_EQ(rig.fake.requestedSize(), std::make_pair(640, 480));
    EXPECT_EQ(device.pixelFormat(), c.expected);
    const int w = device.frameWidth();
    const int h = device.frameHeight();
    // The sample is built in the negotiated format at the size the device reports, so OtherSize
    // pushes a 320 x 240 frame.
    ASSERT_TRUE(rig.fake.pushFrame(nativeSample(rig.fake.negotiatedFormat(), w, h)));
    ASSERT_TRUE(rig.sink.waitForFrames(1));

    const cv::Mat frame = rig.sink.last();
    ASSERT_EQ(frame.size(), cv::Size(w, h));
    // The native red block sits top-left, so these checks require the delivered frame to be turned
    // half a turn: red at the bottom-right corner and grey at the top-left.
    const cv::Vec3b bottomRight = frame.at<cv::Vec3b>(h - 1, w - 1);
    const cv::Vec3b topLeft = frame.at<cv::Vec3b>(0, 0);
    // Loose bounds absorb JPEG loss and YUV rounding, yet red above 200 with blue below 60 still
    // tells red from grey 128.
    EXPECT_GT(bottomRight[2], 200) << bottomRight;
    EXPECT_LT(bottomRight[0], 60) << bottomRight;
    EXPECT_NEAR(topLeft[2], 128, 20) << topLeft;
}

// The lambda names each instance after its case's name field, which keeps to the letters gtest
// accepts in test names.
INSTANTIATE_TEST_SUITE_P(
    Drivers, CaptureDeviceFormats,
    ::testing::Values(
        NegotiationCase{"TakesYuyv", 0, 0, 0, CameraPixelFormat::Yuyv},
        NegotiationCase{"KeepsMjpg", V4L2_PIX_FMT_MJPEG, 0, 0, CameraPixelFormat::Mjpg},
        NegotiationCase{"KeepsBgr24", V4L2_PIX_FMT_BGR24, 0, 0, CameraPixelFormat::Bgr24},
        NegotiationCase{"OtherSize", 0, 320, 240, CameraPixelFormat::Yuyv}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening must set the gain to manual (AUTOGAIN 0) and write gain 2 exactly twice. That is the
// gain LightModes expects for mode 1, and any other control id fails the test.
TEST_F(CaptureDevice, OpenSelectsWhiteLightTwiceInManualGain) {
    ASSERT_EQ(rig.make().Open(), 0);
    int whiteWrites = 0;
    for (const auto& [id, value] : rig.fake.controlWrites()) {
        if (id == V4L2_CID_GAIN) {
            EXPECT_EQ(value, 2);
            ++whiteWrites;
        } else {
            EXPECT_EQ(id, uint32_t(V4L2_CID_AUTOGAIN));
            EXPECT_EQ(value, 0) << "the gain must be in manual mode";
        }
    }
    EXPECT_EQ(whiteWrites, 2);
}

TEST_F(CaptureDevice, LightModesWriteTheirGain) {
    CCaptureDevice& device = rig.make();
    ASSERT_EQ(device.Open(), 0);
    // Pairs of mode and expected gain. Modes 1 to 3 write mode + 1, while 0, 7 and -1 all write 0.
    // Only the last write after each call is checked.
    const std::pair<int, int> cases[] = {{1, 2}, {2, 3}, {3, 4}, {0, 0}, {7, 0}, {-1, 0}};
    for (const auto& [mode, gain] : cases) {
        device.SetLightMode(mode);
        const auto writes = rig.fake.controlWrites();
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(writes.back(), std::make_pair(uint32_t(V4L2_CID_GAIN), gain)) << "mode " << mode;
    }
}

// Before Open no control may be written for a light change.
TEST_F(CaptureDevice, LightModeWithoutAnOpenCameraDoesNothing) {
    rig.make().SetLightMode(2);
    EXPECT_TRUE(rig.fake.controlWrites().empty());
}

struct OpenFailure {
    const char* name;
    void (*arrange)(FakeV4l2Device&);
    int expected; // 0: any negative status
};

void PrintTo(const OpenFailure& c, std::ostream* out) {
    *out << c.name;
}

class CaptureDeviceOpenFailures : public ::testing::TestWithParam<OpenFailure> {
protected:
    CameraRig rig;
};

// Each fault must leave the device fully torn down, whichever step of Open failed.
TEST_P(CaptureDeviceOpenFailures, ReportFailureAndReleaseEverything) {
    const OpenFailure& c = GetParam();
    c.arrange(rig.fake);
    CCaptureDevice& device = rig.make();
    const int status = device.Open();
    if (c.expected)
        EXPECT_EQ(status, c.expected);
    else
        EXPECT_LT(status, 0);
    EXPECT_FALSE(device.isStreaming());
    EXPECT_EQ(rig.fake.openDescriptors(), 0);
    EXPECT_EQ(rig.fake.mappedBuffers(), 0);
    // A 640 x 480 YUYV-sized frame must be refused, showing that no buffer was left queued with
    // the driver.
    EXPECT_FALSE(rig.fake.pushFrame(std::vector<uint8_t>(640 * 480 * 2)));
}

// Statuses are negated errno values. A failed open passes its errno through, a failed stream start
// gives -EIO and a node without capture ability gives -ENODEV.
INSTANTIATE_TEST_SUITE_P(
    Faults, CaptureDeviceOpenFailures,
    ::testing::Values(
        OpenFailure{"NoPermission", [](FakeV4l2Device& f) { f.openErrno = EACCES; }, -EACCES},
        OpenFailure{"Gone", [](FakeV4l2Device& f) { f.openErrno = ENOENT; }, -ENOENT},
        OpenFailure{"StreamingCannotStart", [](FakeV4l2Device& f) { f.failStreamOn = true; }, -EIO},
        OpenFailure{"NoBuffers", [](FakeV4l2Device& f) { f.failRequestBuffers = true; }, 0},
        OpenFailure{"NotACaptureNode", [](FakeV4l2Device& f) { f.captureCapable = false; },
                    -ENODEV}),
    [](const auto& info) { return std::string(info.param.name); });

// Unplugging must end streaming by itself. The sink sees only the frame pushed before, and the
// later destruction still frees every descriptor and buffer.
TEST_F(CaptureDevice, PulledOutMidStreamStopsStreamingAndReleasesOnClose) {
    CCaptureDevice& device = rig.make();
    ASSERT_EQ(device.Open(), 0);
    ASSERT_TRUE(rig.pushSample());
    ASSERT_TRUE(rig.sink.waitForFrames(1));

    rig.fake.unplug();
    // Polls every 5 ms for up to five seconds, since the device notices the loss on its own
    // thread.
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (device.isStreaming() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(device.isStreaming());
    device.SetLightMode(2); // on a vanished camera: harmless
    rig.device.reset();
    EXPECT_EQ(rig.fake.openDescriptors(), 0);
    EXPECT_EQ(rig.fake.mappedBuffers(), 0);
    EXPECT_EQ(rig.sink.frames(), 1);
}

// Opening an already open device must not leak descriptors, and the new stream must still deliver.
TEST_F(CaptureDevice, ReopenStartsAFreshStream) {
    CCaptureDevice& device = rig.make();
    ASSERT_EQ(device.Open(), 0);
    ASSERT_EQ(device.Open(), 0);
    EXPECT_EQ(rig.fake.openDescriptors(), 2); // video node and button node, once each
    ASSERT_TRUE(rig.pushSample());
    EXPECT_TRUE(rig.sink.waitForFrames(1));
}

// Only value 1 of KEY_CAMERA counts. The release, the auto-repeat and any other key must not reach
// OnCameraButton.
TEST_F(CaptureDevice, OnlyAPressOfTheCameraKeyIsAButton) {
    ASSERT_EQ(rig.make().Open(), 0);
    rig.fake.pressButton(KEY_CAMERA, 1);
    rig.fake.pressButton(KEY_CAMERA, 0); // release
    rig.fake.pressButton(KEY_CAMERA, 2); // auto-repeat
    rig.fake.pressButton(KEY_VOLUMEUP, 1);
    ASSERT_TRUE(rig.sink.waitForButtons(1));
    // A frame after the key events proves they have all been read.
    ASSERT_TRUE(rig.pushSample());
    ASSERT_TRUE(rig.sink.waitForFrames(1));
    // Extra margin for a late, wrongly counted button delivery before the count is checked.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(rig.sink.buttons(), 1);
}

TEST_F(CaptureDevice, CameraWithoutAButtonStreams) {
    ASSERT_EQ(rig.make(false).Open(), 0);
    EXPECT_EQ(rig.fake.openDescriptors(), 1);
    ASSERT_TRUE(rig.pushSample());
    EXPECT_TRUE(rig.sink.waitForFrames(1));
}

// Once the sink is cleared frames are dropped, and destroying the device stops the fake's stream.
TEST_F(CaptureDevice, NoSinkCallAfterTheSinkIsClearedOrTheDeviceDestroyed) {
    ASSERT_EQ(rig.make().Open(), 0);
    ASSERT_TRUE(rig.pushSample());
    ASSERT_TRUE(rig.sink.waitForFrames(1));
    rig.sinks.clear(&rig.sink);
    // The result is ignored: whether or not the fake takes this frame, none may reach the sink.
    rig.pushSample();
    // Gives a wrongly delivered frame time to arrive before the count is checked.
    std::this_thread::sleep_for(100ms);
    rig.device.reset();
    EXPECT_EQ(rig.sink.frames(), 1);
    EXPECT_FALSE(rig.fake.streaming());
}

} // namespace
