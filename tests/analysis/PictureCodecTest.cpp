// The program's JPEG and BMP codec against OpenCV's image codecs, which the
// program used before: on the scored corpus every written byte and every
// decoded pixel must be the same, so no stored visit and no score moves.
#include "PictureCodec.h"
#include "AnalysisRun.h"
#include "SyntheticSkin.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The seeds of the golden-score visits: six captures each.
constexpr std::uint64_t kCorpusSeeds[] = {20240611, 7, 900};

// Every picture a stored visit holds: the sixteen detection and analysis
// images of the scored corpus, plus the raw captures.
std::vector<cv::Mat> corpusPictures() {
    static const std::vector<cv::Mat> pictures = [] {
        std::vector<cv::Mat> all;
        for (std::uint64_t seed : kCorpusSeeds) {
            std::array<cv::Mat, kCaptureSlotCount> captures;
            for (int k = 0; k < kCaptureSlotCount; ++k) {
                captures[std::size_t(k)] = syntheticSkin(640, 480, seed + std::uint64_t(k));
                all.push_back(captures[std::size_t(k)]);
            }
            ItemResults items = makeItemResults();
            fillDetectionImages(items, captures);
            scoreItems(items, GradedTextTable{});
            for (const ItemResult& item : items) {
                all.push_back(item.detectionImage);
                all.push_back(item.analysisImage);
            }
        }
        return all;
    }();
    return pictures;
}

Bytes openCvEncode(const char* extension, const cv::Mat& picture) {
    Bytes bytes;
    EXPECT_TRUE(cv::imencode(extension, picture, bytes));
    return bytes;
}

bool samePixels(const cv::Mat& a, const cv::Mat& b) {
    return a.size() == b.size() && a.type() == b.type() &&
           (a.empty() || cv::norm(a, b, cv::NORM_INF) == 0);
}

// A checkered picture with a gradient, odd sizes exercise BMP row padding.
cv::Mat pattern(int width, int height, int channels) {
    cv::Mat picture(height, width, CV_8UC(channels));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * channels; ++x)
            picture.ptr<std::uint8_t>(y)[x] =
                std::uint8_t((x * 7 + y * 13 + ((x / 9 + y / 5) % 2) * 90) & 255);
    return picture;
}

// The JPEG markers of a file up to its first scan, in order.
std::vector<int> markersBeforeScan(const Bytes& jpeg) {
    std::vector<int> markers;
    std::size_t pos = 2;
    while (pos + 4 <= jpeg.size() && jpeg[pos] == 0xFF) {
        const int marker = jpeg[pos + 1];
        markers.push_back(marker);
        if (marker == 0xDA)
            break;
        pos += 2 + std::size_t(jpeg[pos + 2] << 8 | jpeg[pos + 3]);
    }
    return markers;
}

// A JPEG whose frame header claims another size (the scan is left as it was).
Bytes withClaimedSize(Bytes jpeg, int width, int height) {
    for (std::size_t i = 2; i + 9 < jpeg.size(); ++i) {
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = std::uint8_t(height >> 8);
            jpeg[i + 6] = std::uint8_t(height);
            jpeg[i + 7] = std::uint8_t(width >> 8);
            jpeg[i + 8] = std::uint8_t(width);
            break;
        }
    }
    return jpeg;
}

// A JPEG with an EXIF block after its start marker that holds one tag: the
// orientation, as phones write it.
Bytes withOrientation(const Bytes& jpeg, int orientation, bool bigEndian) {
    Bytes tiff =
        bigEndian ? Bytes{'M', 'M', 0, 42, 0, 0, 0, 8} : Bytes{'I', 'I', 42, 0, 8, 0, 0, 0};
    const auto add16 = [&](int v) {
        if (bigEndian) {
            tiff.push_back(std::uint8_t(v >> 8));
            tiff.push_back(std::uint8_t(v));
        } else {
            tiff.push_back(std::uint8_t(v));
            tiff.push_back(std::uint8_t(v >> 8));
        }
    };
    add16(1);      // one entry
    add16(0x0112); // orientation
    add16(3);      // SHORT
    add16(1);
    add16(0); // count high half in this byte order
    add16(orientation);
    add16(0);
    add16(0);
    add16(0); // no next directory
    Bytes segment{'E', 'x', 'i', 'f', 0, 0};
    segment.insert(segment.end(), tiff.begin(), tiff.end());
    const std::size_t length = segment.size() + 2;
    Bytes out{0xFF, 0xD8, 0xFF, 0xE1, std::uint8_t(length >> 8), std::uint8_t(length)};
    out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}

TEST(PictureCodec, WritesTheSameJpegBytesAsOpenCvOnTheScoredCorpus) {
    for (const cv::Mat& picture : corpusPictures()) {
        Bytes ours;
        ASSERT_TRUE(PictureCodec::encodeJpeg(picture, ours));
        ASSERT_EQ(ours, openCvEncode(".jpg", picture))
            << "quality 95, 4:2:0, accurate DCT, standard tables: the bytes OpenCV wrote";
    }
    // A grey and a four-channel picture too.
    for (const cv::Mat& picture : {pattern(37, 21, 1), pattern(37, 21, 4)}) {
        Bytes ours;
        ASSERT_TRUE(PictureCodec::encodeJpeg(picture, ours));
        EXPECT_EQ(ours, openCvEncode(".jpg", picture)) << picture.channels() << " channels";
    }
}

TEST(PictureCodec, DecodesTheStoredCorpusToOpenCvsPixels) {
    // What a visit reopens: the JPEGs the program wrote, read back in colour
    // (and in grey, as the viewer's holder can).
    for (const cv::Mat& picture : corpusPictures()) {
        const Bytes jpeg = openCvEncode(".jpg", picture);
        cv::Mat ours;
        ASSERT_TRUE(PictureCodec::decode(jpeg, ours));
        ASSERT_TRUE(samePixels(ours, cv::imdecode(jpeg, cv::IMREAD_COLOR)));
        ASSERT_TRUE(PictureCodec::decode(jpeg, ours, 1));
        ASSERT_TRUE(samePixels(ours, cv::imdecode(jpeg, cv::IMREAD_GRAYSCALE)));
    }
}

TEST(PictureCodec, ScoresOfAReopenedVisitDoNotMove) {
    // A visit's captures stored as JPEG and scored again after reading them
    // back both ways: every item's score agrees.
    std::array<cv::Mat, kCaptureSlotCount> viaOpenCv;
    std::array<cv::Mat, kCaptureSlotCount> viaCodec;
    for (int k = 0; k < kCaptureSlotCount; ++k) {
        const Bytes jpeg = openCvEncode(".jpg", syntheticSkin(640, 480, 7 + std::uint64_t(k)));
        viaOpenCv[std::size_t(k)] = cv::imdecode(jpeg, cv::IMREAD_COLOR);
        ASSERT_TRUE(PictureCodec::decode(jpeg, viaCodec[std::size_t(k)]));
    }
    ItemResults a = makeItemResults();
    ItemResults b = makeItemResults();
    fillDetectionImages(a, viaOpenCv);
    fillDetectionImages(b, viaCodec);
    ASSERT_TRUE(scoreItems(a, GradedTextTable{}));
    ASSERT_TRUE(scoreItems(b, GradedTextTable{}));
    for (int i = 0; i < kSkinItemCount; ++i)
        EXPECT_EQ(a[std::size_t(i)].score, b[std::size_t(i)].score) << "item " << i;
}

TEST(PictureCodec, BmpBytesAndPixelsMatchOpenCv) {
    for (int channels : {1, 3, 4}) {
        for (int width : {1, 2, 3, 37, 640}) {
            const cv::Mat picture = pattern(width, 9, channels);
            Bytes ours;
            ASSERT_TRUE(PictureCodec::encodeBmp(picture, ours));
            const Bytes theirs = openCvEncode(".bmp", picture);
            ASSERT_EQ(ours, theirs) << channels << " channels, " << width << " wide";
            cv::Mat decoded;
            ASSERT_TRUE(PictureCodec::decode(theirs, decoded));
            EXPECT_TRUE(samePixels(decoded, cv::imdecode(theirs, cv::IMREAD_COLOR)));
            ASSERT_TRUE(PictureCodec::decode(theirs, decoded, 1));
            EXPECT_TRUE(samePixels(decoded, cv::imdecode(theirs, cv::IMREAD_GRAYSCALE)));
        }
    }
}

TEST(PictureCodec, ReadsTopDownAndPalettedBmpsAsOpenCvDoes) {
    const cv::Mat picture = pattern(13, 7, 3);
    Bytes bmp = openCvEncode(".bmp", picture);
    // Top-down: a negative height with the rows reversed.
    Bytes topDown = bmp;
    put32(topDown, 22, std::uint32_t(-7));
    const std::size_t stride = (13 * 3 + 3) & ~3u;
    for (int r = 0; r < 7; ++r)
        std::copy_n(bmp.begin() + 54 + std::ptrdiff_t(stride) * (6 - r), stride,
                    topDown.begin() + 54 + std::ptrdiff_t(stride) * r);
    cv::Mat decoded;
    ASSERT_TRUE(PictureCodec::decode(topDown, decoded));
    EXPECT_TRUE(samePixels(decoded, picture));
    EXPECT_TRUE(samePixels(decoded, cv::imdecode(topDown, cv::IMREAD_COLOR)));

    // An 8-bit paletted picture with a colour palette.
    Bytes paletted = openCvEncode(".bmp", pattern(13, 7, 1));
    for (int i = 0; i < 256; ++i) {
        paletted[54 + std::size_t(i) * 4] = std::uint8_t(255 - i);
        paletted[54 + std::size_t(i) * 4 + 2] = std::uint8_t(i / 2);
    }
    ASSERT_TRUE(PictureCodec::decode(paletted, decoded));
    EXPECT_TRUE(samePixels(decoded, cv::imdecode(paletted, cv::IMREAD_COLOR)));
}

TEST(PictureCodec, WrittenFilesCarryNoMetadata) {
    const cv::Mat picture = corpusPictures().front();
    Bytes jpeg;
    ASSERT_TRUE(PictureCodec::encodeJpeg(picture, jpeg));
    // Start, the JFIF header, tables, frame, tables, scan: no EXIF or other
    // application block, no comment.
    const std::vector<int> expected{0xE0, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4, 0xDA};
    EXPECT_EQ(markersBeforeScan(jpeg), expected);
    ASSERT_GE(jpeg.size(), 20u);
    EXPECT_EQ(std::string(jpeg.begin() + 6, jpeg.begin() + 11), std::string("JFIF\0", 5));
    EXPECT_EQ(jpeg[4] << 8 | jpeg[5], 16) << "a JFIF header without thumbnail";
    EXPECT_EQ(jpeg[18], 0);
    EXPECT_EQ(jpeg[19], 0);
    EXPECT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    EXPECT_EQ(jpeg[jpeg.size() - 1], 0xD9) << "nothing after the end marker";

    for (int channels : {1, 3}) {
        Bytes bmp;
        ASSERT_TRUE(PictureCodec::encodeBmp(pattern(5, 3, channels), bmp));
        const std::size_t palette = channels == 1 ? 1024 : 0;
        const std::size_t stride = (5 * std::size_t(channels) + 3) & ~std::size_t(3);
        EXPECT_EQ(bmp.size(), 54 + palette + stride * 3) << "headers, palette, rows: nothing else";
        EXPECT_EQ(bmp[14], 40) << "the plain information header";
        EXPECT_EQ(bmp[10], std::uint8_t(54 + palette));
        for (std::size_t i = 34; i < 54; ++i)
            EXPECT_EQ(bmp[i], 0) << "no resolution or colour counts, byte " << i;
    }
}

TEST(PictureCodec, HonoursExifOrientationAsOpenCvDid) {
    const Bytes jpeg = openCvEncode(".jpg", pattern(40, 24, 3));
    for (int orientation = 1; orientation <= 8; ++orientation) {
        for (bool bigEndian : {false, true}) {
            const Bytes turned = withOrientation(jpeg, orientation, bigEndian);
            cv::Mat ours;
            ASSERT_TRUE(PictureCodec::decode(turned, ours));
            EXPECT_TRUE(samePixels(ours, cv::imdecode(turned, cv::IMREAD_COLOR)))
                << "orientation " << orientation << (bigEndian ? " big-endian" : "");
        }
    }
}

// Files that must be refused from their header or by the decoder, quickly,
// without an exception, and without a partial picture.
TEST(PictureCodec, RefusesHostileAndDamagedPictures) {
    const Bytes jpeg = openCvEncode(".jpg", pattern(64, 48, 3));
    const Bytes bmp = openCvEncode(".bmp", pattern(64, 48, 3));
    Bytes bmpBomb = bmp;
    put32(bmpBomb, 18, 20000);
    put32(bmpBomb, 22, 20000);
    Bytes bmpHuge = bmp; // within the side limit, far beyond the file
    put32(bmpHuge, 18, 8000);
    put32(bmpHuge, 22, 8000);
    Bytes bmpRle = bmp;
    put32(bmpRle, 30, 1);
    Bytes bmpNoWidth = bmp;
    put32(bmpNoWidth, 18, 0);
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"noise", Bytes(300, 0x5A)},
        {"JPEG start only", Bytes{0xFF, 0xD8, 0xFF}},
        {"JPEG claiming 20000 x 20000", withClaimedSize(jpeg, 20000, 20000)},
        {"JPEG claiming 65500 x 8", withClaimedSize(jpeg, 65500, 8)},
        {"JPEG cut in half", Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() / 2))},
        {"JPEG without its last bytes", Bytes(jpeg.begin(), jpeg.end() - 40)},
        {"BMP claiming 20000 x 20000", bmpBomb},
        {"BMP claiming more rows than it has", bmpHuge},
        {"BMP cut short", Bytes(bmp.begin(), bmp.end() - 10)},
        {"BMP with run-length pixels", bmpRle},
        {"BMP without width", bmpNoWidth},
        {"BMP header only", Bytes(bmp.begin(), bmp.begin() + 20)},
    };
    for (const auto& c : cases) {
        cv::Mat out(4, 4, CV_8UC3);
        std::string error;
        EXPECT_FALSE(PictureCodec::decode(c.bytes, out, 3, {}, &error)) << c.name;
        EXPECT_TRUE(out.empty()) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    // The header alone tells the size, so a bomb is refused before any
    // allocation, and a caller's own limit is honoured.
    PictureCodec::Header header;
    ASSERT_TRUE(
        PictureCodec::readHeader(withClaimedSize(jpeg, 20000, 20000).data(), jpeg.size(), header));
    EXPECT_EQ(header.width, 20000);
    EXPECT_EQ(header.height, 20000);
    PictureCodec::Limits small;
    small.maxWidth = small.maxHeight = 32;
    cv::Mat out;
    EXPECT_FALSE(PictureCodec::decode(jpeg, out, 3, small));
    EXPECT_FALSE(PictureCodec::decode(bmp, out, 3, small));
}

TEST(PictureCodec, CameraFramesKeepPicturesWithMinorFaults) {
    // A live stream's JPEG missing its end marker is still the whole picture
    // (OpenCV's reader lost its last rows here); files stay strict.
    const Bytes jpeg = openCvEncode(".jpg", pattern(64, 48, 3));
    const Bytes noEnd(jpeg.begin(), jpeg.end() - 2);
    PictureCodec::Limits camera;
    camera.acceptWarnings = true;
    cv::Mat ours;
    ASSERT_TRUE(PictureCodec::decode(noEnd, ours, 3, camera));
    EXPECT_TRUE(samePixels(ours, cv::imdecode(jpeg, cv::IMREAD_COLOR)));
    EXPECT_FALSE(PictureCodec::decode(noEnd, ours));
}

TEST(PictureCodec, ReadsOnlyRegularFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const Bytes jpeg = openCvEncode(".jpg", pattern(16, 8, 3));
    const std::string picture = folder + "/图 picture.jpg";
    std::ofstream(picture, std::ios::binary)
        .write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
    const std::string fifo = folder + "/fifo.jpg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    cv::Mat out;
    ASSERT_TRUE(PictureCodec::readFile(picture, out));
    EXPECT_TRUE(samePixels(out, cv::imdecode(jpeg, cv::IMREAD_COLOR)));
    std::string error;
    // A FIFO nobody writes to would block a plain read for ever.
    EXPECT_FALSE(PictureCodec::readFile(fifo, out, 3, {}, &error));
    EXPECT_EQ(error, "not a regular file");
    EXPECT_FALSE(PictureCodec::readFile(folder, out, 3, {}, &error));
    EXPECT_FALSE(PictureCodec::readFile(folder + "/missing.jpg", out, 3, {}, &error));
    EXPECT_FALSE(PictureCodec::readFile("/dev/zero", out, 3, {}, &error));
    EXPECT_TRUE(out.empty());
}

} // namespace
