/*
 * Checks the picture saving used for members and products: the size rule that fits product
 * pictures into 500 pixels of width, the BMP files written from JPEG and greyscale sources, and
 * the refusal of pictures that cannot or should not be decoded. Source pictures are made with
 * OpenCV inside a temporary program folder. Results are read back with IMREAD_UNCHANGED so that
 * size and channel count are checked as stored. Each refusal case also checks that an existing
 * target file keeps its bytes.
 */
#include "PictureFile.h"
#include "TempProgramFolder.h"

#include <QFile>

#include <sys/stat.h>

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

namespace {

// One table row: the size of the source picture and the size that productPictureSize must return
// for it.
struct SizeCase {
    QSize source;
    QSize saved;
};

// GoogleTest calls this to name a row in failure output; only the source size is printed, because
// the expected size is shown by the failing EXPECT_EQ.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.source.width() << 'x' << c.source.height();
}

class ProductPictureSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ProductPictureSize, IsAtMost500Wide) {
    const SizeCase& c = GetParam();
    EXPECT_EQ(PictureFile::productPictureSize(c.source.width(), c.source.height()), c.saved);
}

// Wider sources shrink to 500 and keep their aspect ratio, for example 750 * 500 / 1000 = 375. A
// 500-wide source and a 1x1 source are not enlarged. Very flat sources still keep a height of 1:
// for 20000x3, 3 * 500 / 20000 = 0.075, which comes out as 1.
INSTANTIATE_TEST_SUITE_P(Table, ProductPictureSize,
                         ::testing::Values(SizeCase{{1000, 750}, {500, 375}},
                                           SizeCase{{500, 400}, {500, 400}},
                                           SizeCase{{1600, 1200}, {500, 375}}, // 374 in double
                                           SizeCase{{501, 1}, {500, 1}},
                                           SizeCase{{20000, 3}, {500, 1}},
                                           SizeCase{{1, 1}, {1, 1}}));

// Fills a 3-channel picture whose blue, green and red values follow x, y and x + y, each taken
// modulo 256 so it stays within a byte, which gives the encoder a picture that is not flat.
cv::Mat gradient(int width, int height) {
    cv::Mat image(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.at<cv::Vec3b>(y, x) = cv::Vec3b(x % 256, y % 256, (x + y) % 256);
    return image;
}

// IMREAD_UNCHANGED keeps a one-channel file at one channel, so the colour check below sees what
// was actually written.
cv::Mat readBack(const QString& path) {
    return cv::imread(QFile::encodeName(path).toStdString(), cv::IMREAD_UNCHANGED);
}

TEST(PictureFileTest, SavesBmpFilesOfTheRightSize) {
    TempProgramFolder folder;
    // The non-ASCII file name checks that paths go through QFile::encodeName both when the picture
    // is written and when it is saved.
    const std::string jpeg = QFile::encodeName(folder.file("wide 图.jpg")).toStdString();
    ASSERT_TRUE(cv::imwrite(jpeg, gradient(1000, 750)));
    cv::Mat grey(40, 30, CV_8UC1, cv::Scalar(77));
    // A one-channel 30x40 BMP, used to check that a member picture is always written with three
    // channels.
    ASSERT_TRUE(cv::imwrite(QFile::encodeName(folder.file("grey.bmp")).toStdString(), grey));

    ASSERT_TRUE(PictureFile::saveProductPicture(folder.file("wide 图.jpg"), folder.file("p.bmp")));
    const cv::Mat product = readBack(folder.file("p.bmp"));
    EXPECT_EQ(product.cols, 500);
    EXPECT_EQ(product.rows, 375);
    // Every BMP file starts with the two bytes "BM", so this checks the file format as well as the
    // pixel size.
    EXPECT_EQ(folder.read("p.bmp").left(2), "BM");

    ASSERT_TRUE(PictureFile::saveMemberPicture(folder.file("wide 图.jpg"), folder.file("m.bmp")));
    // Member pictures keep the source size; only product pictures are narrowed.
    EXPECT_EQ(readBack(folder.file("m.bmp")).size(), cv::Size(1000, 750));

    ASSERT_TRUE(PictureFile::saveMemberPicture(folder.file("grey.bmp"), folder.file("g.bmp")));
    EXPECT_EQ(readBack(folder.file("g.bmp")).channels(), 3) << "saved as a colour picture";
}

TEST(PictureFileTest, UnreadablePictureLeavesTheTargetAlone) {
    TempProgramFolder folder;
    // A file named .jpg whose content cannot be decoded as a picture.
    folder.write("broken.jpg", "\xFF\xD8 not really a jpeg");
    folder.write("target.bmp", "kept");
    QString error;
    EXPECT_FALSE(PictureFile::saveMemberPicture(folder.file("broken.jpg"),
                                                folder.file("target.bmp"), &error));
    EXPECT_FALSE(error.isEmpty());
    // A source that does not exist fails the same way, and the error argument may be reused from
    // an earlier call.
    EXPECT_FALSE(PictureFile::saveProductPicture(folder.file("missing.jpg"),
                                                 folder.file("target.bmp"), &error));
    EXPECT_EQ(folder.read("target.bmp"), "kept");
}

// Pictures that would take the program down or show half grey: refused from
// their header or by the decoder, with the reason, and the target kept.
TEST(PictureFileTest, HostileAndDamagedPicturesAreRefused) {
    TempProgramFolder folder;
    std::vector<uchar> jpeg;
    ASSERT_TRUE(cv::imencode(".jpg", gradient(64, 48), jpeg));
    QByteArray bomb(reinterpret_cast<const char*>(jpeg.data()), qsizetype(jpeg.size()));
    // The SOF0 frame header follows this marker. After the two marker bytes come two length bytes
    // and one precision byte, so the height sits at offsets 5 and 6 and the width at offsets 7 and
    // 8.
    const qsizetype frame = bomb.indexOf("\xFF\xC0");
    ASSERT_GT(frame, 0);
    // 0x4E20 is 20000, so the header claims 20000x20000 pixels while the data still holds only the
    // 64x48 picture.
    bomb[frame + 5] = char(0x4E); // 20000 x 20000
    bomb[frame + 6] = char(0x20);
    bomb[frame + 7] = char(0x4E);
    bomb[frame + 8] = char(0x20);
    folder.write("bomb.jpg", bomb);
    // Half of a valid JPEG: the header reads correctly but the scan data stops early.
    folder.write("cut.jpg", QByteArray(reinterpret_cast<const char*>(jpeg.data()),
                                       qsizetype(jpeg.size() / 2)));
    // A named pipe has no content until a writer opens it, so a save has to refuse it instead of
    // waiting to read it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(folder.file("fifo.jpg")).constData(), 0600), 0);
    folder.write("target.bmp", "kept");
    for (const char* source : {"bomb.jpg", "cut.jpg", "fifo.jpg"}) {
        QString error;
        EXPECT_FALSE(
            PictureFile::saveMemberPicture(folder.file(source), folder.file("target.bmp"), &error))
            << source;
        // The error text has to name the file it refused.
        EXPECT_TRUE(error.contains(source)) << error.toStdString();
        // The product save is called without an error argument, so that argument is optional.
        EXPECT_FALSE(
            PictureFile::saveProductPicture(folder.file(source), folder.file("target.bmp")))
            << source;
    }
    EXPECT_EQ(folder.read("target.bmp"), "kept");
}

} // namespace
