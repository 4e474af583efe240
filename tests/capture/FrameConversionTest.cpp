/*
 * Tests the camera frame conversion routines. Every format must come out as an 8-bit,
 * three-channel BGR image turned by 180 degrees: YUYV, 24-bit BGR and MJPEG, with padded rows and
 * negative heights. YUYV must match the integer formula exactly, broken samples must leave an
 * empty frame, and network pictures of one or four channels must become BGR. Test pictures are
 * drawn and encoded with OpenCV, then packed by encode into the byte layout the converter reads.
 */
#include "FrameConversion.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// The formula as written, one pixel pair at a time: the reference the fast
// converter must match bit for bit.
cv::Vec3b referencePixel(int Y, int U, int V) {
    // Fixed-point form with coefficients scaled by 256; the +128 rounds before the shift by 8.
    // Example: Y=235 and U=V=128 give y=298*219=65262, and (65262+128)>>8=255 on every channel.
    const int y = 298 * (Y - 16);
    const int u = U - 128;
    const int v = V - 128;
    // Clamping before narrowing makes out-of-range sums saturate at 0 or 255 instead of wrapping.
    auto clamp = [](int value) { return static_cast<uchar>(std::clamp(value, 0, 255)); };
    // Vec3b order is blue, green, red: blue uses only U, red only V, and green subtracts both.
    return {clamp((y + 516 * u + 128) >> 8), clamp((y - 100 * u - 208 * v + 128) >> 8),
            clamp((y + 409 * v + 128) >> 8)};
}

// A native picture whose corners differ clearly: the top-left pixel is the one
// that must end bottom-right.
cv::Mat nativePicture(int width, int height) {
    cv::Mat picture(height, width, CV_8UC3, cv::Scalar(128, 128, 128));
    // For 64 x 48 this paints red (BGR 0,0,255) over roughly columns 0..16 and rows 0..12, and
    // blue from (48,36) to the far corner, on a grey 128 background.
    cv::rectangle(picture, {0, 0}, {width / 4, height / 4}, cv::Scalar(0, 0, 255), cv::FILLED);
    cv::rectangle(picture, {width - width / 4, height - height / 4}, {width, height},
                  cv::Scalar(255, 0, 0), cv::FILLED);
    return picture;
}

struct Sample {
    CameraPixelFormat format;
    std::vector<uint8_t> bytes;
    int bytesPerLine = 0;
};

// The native picture as the camera would send it in each format.
Sample encode(CameraPixelFormat format, const cv::Mat& native, int padding) {
    // bytesPerLine stays 0 for Mjpg and Other, which carry no row stride.
    Sample sample{format, {}, 0};
    const int w = native.cols;
    const int h = native.rows;
    switch (format) {
    case CameraPixelFormat::Yuyv: {
        // Two bytes per pixel plus padding: width 64 with padding 32 gives 160 bytes per line, and
        // the padding bytes stay zero.
        sample.bytesPerLine = w * 2 + padding;
        sample.bytes.assign(std::size_t(sample.bytesPerLine) * h, 0);
        cv::Mat yuv;
        // OpenCV's YUV here is full range, so luma is squeezed to 16..235 below.
        cv::cvtColor(native, yuv, cv::COLOR_BGR2YUV);
        for (int r = 0; r < h; ++r) {
            for (int x = 0; x < w; x += 2) {
                const cv::Vec3b a = yuv.at<cv::Vec3b>(r, x);
                const cv::Vec3b b = yuv.at<cv::Vec3b>(r, x + 1);
                uint8_t* p = &sample.bytes[std::size_t(r) * sample.bytesPerLine + x * 2];
                // Studio range luma, as cameras send it.
                p[0] = static_cast<uint8_t>(16 + a[0] * 219 / 255);
                // Byte order per pair is Y0 U Y1 V, with chroma averaged over the two pixels,
                // which needs an even width.
                p[1] = static_cast<uint8_t>((a[1] + b[1]) / 2);
                p[2] = static_cast<uint8_t>(16 + b[0] * 219 / 255);
                p[3] = static_cast<uint8_t>((a[2] + b[2]) / 2);
            }
        }
        break;
    }
    case CameraPixelFormat::Bgr24:
        // Three bytes per pixel plus padding: width 64 with padding 4 gives 196 bytes per line.
        sample.bytesPerLine = w * 3 + padding;
        sample.bytes.assign(std::size_t(sample.bytesPerLine) * h, 0);
        for (int r = 0; r < h; ++r)
            std::copy_n(native.ptr<uint8_t>(r), w * 3,
                        &sample.bytes[std::size_t(r) * sample.bytesPerLine]);
        break;
    case CameraPixelFormat::Mjpg:
        // Quality 95 keeps the corner colours within the tolerance the test allows.
        cv::imencode(".jpg", native, sample.bytes, {cv::IMWRITE_JPEG_QUALITY, 95});
        break;
    // Other gets no bytes at all.
    case CameraPixelFormat::Other:
        break;
    }
    return sample;
}

// Channels are compared as int so the difference cannot wrap around as unsigned.
bool near(const cv::Vec3b& a, const cv::Vec3b& b, int tolerance) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(int(a[i]) - int(b[i])) > tolerance)
            return false;
    }
    return true;
}

struct OrientationCase {
    const char* name;
    CameraPixelFormat format;
    int padding;
    bool negativeHeight;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const OrientationCase& c, std::ostream* out) {
    *out << c.name;
}

class FrameOrientation : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(FrameOrientation, NativeTopLeftEndsBottomRight) {
    const OrientationCase& c = GetParam();
    const cv::Mat native = nativePicture(64, 48);
    const Sample sample = encode(c.format, native, c.padding);
    cv::Mat frame;
    ASSERT_TRUE(convertCameraSample(c.format, sample.bytes.data(), sample.bytes.size(), 64,
                                    c.negativeHeight ? -48 : 48, sample.bytesPerLine, frame));
    ASSERT_EQ(frame.type(), CV_8UC3);
    ASSERT_EQ(frame.size(), cv::Size(64, 48));
    const cv::Vec3b red(0, 0, 255);
    const cv::Vec3b blue(255, 0, 0);
    // Colour conversion and JPEG shift colours a little; the corners stay clear.
    EXPECT_TRUE(near(frame.at<cv::Vec3b>(47, 63), red, 40)) << frame.at<cv::Vec3b>(47, 63);
    EXPECT_TRUE(near(frame.at<cv::Vec3b>(0, 0), blue, 40)) << frame.at<cv::Vec3b>(0, 0);
    // Top-right comes from the native bottom-left, which is plain grey, so a tighter tolerance
    // holds.
    EXPECT_TRUE(near(frame.at<cv::Vec3b>(0, 63), cv::Vec3b(128, 128, 128), 20));
}

// The case name becomes the test name suffix.
INSTANTIATE_TEST_SUITE_P(
    AllFormats, FrameOrientation,
    ::testing::Values(OrientationCase{"Yuyv", CameraPixelFormat::Yuyv, 0, false},
                      OrientationCase{"YuyvPaddedRows", CameraPixelFormat::Yuyv, 32, false},
                      OrientationCase{"YuyvNegativeHeight", CameraPixelFormat::Yuyv, 0, true},
                      OrientationCase{"Bgr24", CameraPixelFormat::Bgr24, 0, false},
                      OrientationCase{"Bgr24PaddedRows", CameraPixelFormat::Bgr24, 4, false},
                      OrientationCase{"Bgr24NegativeHeight", CameraPixelFormat::Bgr24, 0, true},
                      OrientationCase{"Mjpg", CameraPixelFormat::Mjpg, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(YuyvConversion, MatchesTheIntegerFormulaForEveryInputAtItsTurnedPlace) {
    // Random bytes reach every clamp edge; each output pixel is compared with
    // the formula applied to the input pair it came from. The width takes the
    // converter through its wide blocks and its pair-by-pair tail.
    const int w = 70;
    const int h = 8;
    std::vector<uint8_t> bytes(std::size_t(w) * 2 * h);
    // A fixed seed makes a failing byte pattern reproducible.
    std::mt19937 random(7);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(random());
    // Extremes that saturate every channel both ways.
    const uint8_t extremes[] = {0, 0, 0, 0, 255, 255, 255, 255, 0, 255, 0, 255, 255, 0, 255, 0};
    // The extremes overwrite the first 16 bytes, the first four pairs of row 0.
    std::copy(std::begin(extremes), std::end(extremes), bytes.begin());

    cv::Mat frame;
    ASSERT_TRUE(convertYuyvTurned(bytes.data(), bytes.size(), w, h, 0, frame));
    for (int r = 0; r < h; ++r) {
        for (int x = 0; x < w; x += 2) {
            // Padding is 0 here, so the source stride is exactly w*2.
            const uint8_t* p = &bytes[std::size_t(r) * w * 2 + x * 2];
            // Source row r lands in row h-1-r, and pixel x lands in column w-1-x.
            const int row = h - 1 - r;
            ASSERT_EQ(frame.at<cv::Vec3b>(row, w - 1 - x), referencePixel(p[0], p[1], p[3]))
                << "row " << r << " pixel " << x;
            // The pair's second pixel uses Y1 (p[2]) with the same U and V, and lands one column
            // further left.
            ASSERT_EQ(frame.at<cv::Vec3b>(row, w - 2 - x), referencePixel(p[2], p[1], p[3]))
                << "row " << r << " pixel " << x + 1;
        }
    }
}

TEST(YuyvConversion, MatchesTheIntegerFormulaOnEveryInput) {
    // Every (Y, U, V) triple, through the converter's wide blocks: one frame
    // per U, one row per V, pair k carrying Y0 = k and Y1 = 255 - k.
    const int w = 512;
    const int h = 256;
    std::vector<uint8_t> bytes(std::size_t(w) * 2 * h);
    cv::Mat frame;
    for (int u = 0; u < 256; ++u) {
        for (int v = 0; v < h; ++v) {
            for (int k = 0; k < w / 2; ++k) {
                // Pair k of row v starts at byte v*w*2 + 4k, since each pair takes four bytes.
                uint8_t* p = &bytes[(std::size_t(v) * w / 2 + k) * 4];
                p[0] = uint8_t(k);
                p[1] = uint8_t(u);
                p[2] = uint8_t(255 - k);
                p[3] = uint8_t(v);
            }
        }
        // 256 frames of 256 rows with 256 pairs each cover every Y for every U and V pair; k and
        // 255-k put every Y value in both pair positions.
        ASSERT_TRUE(convertYuyvTurned(bytes.data(), bytes.size(), w, h, 0, frame));
        for (int v = 0; v < h; ++v) {
            // Row v of the input is read back from turned row h-1-v.
            const cv::Vec3b* row = frame.ptr<cv::Vec3b>(h - 1 - v);
            for (int k = 0; k < w / 2; ++k) {
                ASSERT_EQ(row[w - 1 - 2 * k], referencePixel(k, u, v))
                    << "Y " << k << " U " << u << " V " << v;
                ASSERT_EQ(row[w - 2 - 2 * k], referencePixel(255 - k, u, v))
                    << "Y " << 255 - k << " U " << u << " V " << v;
            }
        }
    }
}

TEST(CameraSamples, BrokenSamplesYieldNoFrameAndNoCrash) {
    // Every byte is 0x55, so a routine that skipped its size checks would still produce a picture.
    const std::vector<uint8_t> bytes(100, 0x55);
    // The frame starts non-empty so the test proves a failing conversion clears it.
    cv::Mat frame(2, 2, CV_8UC3);
    struct Case {
        const char* what;
        CameraPixelFormat format;
        std::size_t length;
        int width, height, bytesPerLine;
    };
    // Odd width 5 needs only 20 bytes, so only the odd pair count can fail it; a stride of 6 is
    // below the 12 bytes that 4 BGR pixels need.
    const Case cases[] = {
        {"short yuyv", CameraPixelFormat::Yuyv, 100, 640, 480, 0},
        {"odd yuyv width", CameraPixelFormat::Yuyv, 100, 5, 2, 0},
        {"short bgr", CameraPixelFormat::Bgr24, 100, 640, 480, 0},
        {"stride below width", CameraPixelFormat::Bgr24, 100, 4, 2, 6},
        {"zero size", CameraPixelFormat::Yuyv, 100, 0, 0, 0},
        {"garbage jpeg", CameraPixelFormat::Mjpg, 100, 640, 480, 0},
        {"empty jpeg", CameraPixelFormat::Mjpg, 0, 640, 480, 0},
        {"other format", CameraPixelFormat::Other, 100, 4, 4, 0},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(convertCameraSample(c.format, bytes.data(), c.length, c.width, c.height,
                                         c.bytesPerLine, frame))
            << c.what;
        EXPECT_TRUE(frame.empty()) << c.what;
    }
}

TEST(CameraSamples, JpegHalfCutOffStillDecodesOrIsDropped) {
    std::vector<uint8_t> bytes;
    cv::imencode(".jpg", nativePicture(64, 48), bytes);
    // Cutting the data in half removes the JPEG end marker and most of the scan data.
    bytes.resize(bytes.size() / 2);
    cv::Mat frame;
    // Decoders differ on truncated data; either way the frame is whole or absent.
    if (decodeMjpegTurned(bytes.data(), bytes.size(), frame))
        EXPECT_EQ(frame.size(), cv::Size(64, 48));
    else
        EXPECT_TRUE(frame.empty());
}

TEST(NetworkPictures, EveryChannelCountBecomesTurnedBgr) {
    cv::Mat grey(4, 6, CV_8UC1, cv::Scalar(0));
    // In a 4 x 6 picture the marked (0,0) pixel must end at (3,5) once turned, and the grey value
    // is spread to all three channels.
    grey.at<uchar>(0, 0) = 200;
    cv::Mat bgra(4, 6, CV_8UC4, cv::Scalar(0, 0, 0, 255));
    // The alpha channel is dropped, leaving the same BGR 200 as the grey case.
    bgra.at<cv::Vec4b>(0, 0) = {200, 200, 200, 255};
    for (const cv::Mat& picture : {grey, bgra}) {
        cv::Mat frame;
        ASSERT_TRUE(turnPictureToBgr(picture, frame));
        ASSERT_EQ(frame.type(), CV_8UC3);
        EXPECT_EQ(frame.at<cv::Vec3b>(3, 5), cv::Vec3b(200, 200, 200));
        EXPECT_EQ(frame.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 0));
    }
    cv::Mat frame;
    // An empty picture and a 16-bit one are both refused.
    EXPECT_FALSE(turnPictureToBgr(cv::Mat(), frame));
    EXPECT_FALSE(turnPictureToBgr(cv::Mat(2, 2, CV_16UC3), frame));
}

} // namespace
