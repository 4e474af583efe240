#include "StreamedBitmap.h"

#include "CGdiPlusBitmapResource.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A picture with a different colour in every pixel, so that a row or column
// out of place shows.
QImage patterned(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 13) & 255, (x * y) & 255));
    }
    return image;
}

// A 24-bit BMP as Qt writes it (bottom-up), or turned top-down by negating
// the height and reversing the rows.
QByteArray bmpOf(const QImage& image, bool topDown = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP");
    if (!topDown)
        return bytes;
    const int height = image.height();
    const qint32 negative = -height;
    memcpy(bytes.data() + 22, &negative, 4);
    const int offset = uchar(bytes[10]) | uchar(bytes[11]) << 8;
    const int rowBytes = (image.width() * 3 + 3) & ~3;
    QByteArray flipped = bytes.left(offset);
    for (int row = height - 1; row >= 0; --row)
        flipped += bytes.mid(offset + row * rowBytes, rowBytes);
    return flipped;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return file.fileName();
}

// What painting the bitmap over area with its corner at origin leaves on a
// grey canvas, beside what drawing the decoded picture there leaves.
std::pair<QImage, QImage> paintedAndExpected(const StreamedBitmap& bitmap, const QImage& picture,
                                             QPoint origin, QRect area) {
    QImage painted(120, 90, QImage::Format_RGB32);
    painted.fill(Qt::gray);
    QImage expected = painted.copy();
    {
        QPainter p(&painted);
        bitmap.paint(p, origin, area);
    }
    {
        QPainter p(&expected);
        p.setClipRect(area);
        p.drawImage(origin, picture);
    }
    return {painted, expected};
}

TEST(StreamedBitmapTest, PaintsTheSamePixelsAsTheDecodedPictureWholeOrInPart) {
    QTemporaryDir dir;
    // 33 pixels wide: each stored row carries a byte of padding; 70 rows span
    // three bands.
    const QImage picture = patterned(33, 70);
    struct Case {
        const char* name;
        bool topDown;
        QPoint origin;
        QRect area;
    };
    const Case cases[] = {
        {"whole, bottom-up", false, {0, 0}, {0, 0, 120, 90}},
        {"whole, top-down", true, {0, 0}, {0, 0, 120, 90}},
        {"a middle strip across a band edge", false, {0, 0}, {5, 30, 20, 7}},
        {"a single row", false, {0, 0}, {0, 69, 33, 1}},
        {"moved, cut by the area", false, {50, 12}, {40, 0, 60, 40}},
        {"top-down, moved, cut", true, {50, 12}, {60, 50, 30, 40}},
        {"outside the picture", false, {0, 0}, {40, 0, 20, 20}},
    };
    for (const Case& c : cases) {
        const StreamedBitmap bitmap(writeFile(dir, "p.bmp", bmpOf(picture, c.topDown)));
        ASSERT_TRUE(bitmap.streams()) << c.name;
        EXPECT_EQ(bitmap.size(), picture.size()) << c.name;
        const auto [painted, expected] = paintedAndExpected(bitmap, picture, c.origin, c.area);
        EXPECT_EQ(painted, expected) << c.name;
    }
}

TEST(StreamedBitmapTest, TheStartPagePictureStoredCompressedStreamsExactly) {
    const QString path = CGdiPlusBitmapResource::resourcePath(439, QStringLiteral("BITMAP"));
    const StreamedBitmap bitmap(path);
    ASSERT_TRUE(bitmap.streams());
    const QImage decoded = CGdiPlusBitmapResource::picture(439, QStringLiteral("BITMAP"));
    ASSERT_FALSE(decoded.isNull());
    ASSERT_EQ(bitmap.size(), decoded.size());
    for (const QRect& area : {QRect(QPoint(0, 0), decoded.size()), QRect(120, 166, 251, 344)}) {
        QImage painted(decoded.size(), QImage::Format_RGB32);
        painted.fill(Qt::black);
        QImage expected = painted.copy();
        {
            QPainter p(&painted);
            bitmap.paint(p, QPoint(0, 0), area);
        }
        {
            QPainter p(&expected);
            p.setClipRect(area);
            p.drawImage(0, 0, decoded);
        }
        EXPECT_EQ(painted, expected) << area.width() << 'x' << area.height();
    }
}

TEST(StreamedBitmapTest, OtherPicturesAndDamagedFilesStillPaintWhatTheyHold) {
    QTemporaryDir dir;
    const QImage picture = patterned(20, 50);

    // A PNG is decoded whole for the paint.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const StreamedBitmap other(writeFile(dir, "p.png", png));
    EXPECT_FALSE(other.streams());
    EXPECT_EQ(other.size(), picture.size());
    const auto [painted, expected] =
        paintedAndExpected(other, picture, QPoint(3, 4), QRect(0, 0, 120, 90));
    EXPECT_EQ(painted, expected);

    // A bitmap cut short paints the rows it has (the bottom ones, stored
    // first) and leaves the rest alone.
    const QByteArray whole = bmpOf(picture);
    const int rowBytes = (20 * 3 + 3) & ~3;
    const StreamedBitmap cut(writeFile(dir, "cut.bmp", whole.left(whole.size() - 30 * rowBytes)));
    ASSERT_TRUE(cut.streams());
    QImage canvas(20, 50, QImage::Format_RGB32);
    canvas.fill(Qt::gray);
    {
        QPainter p(&canvas);
        cut.paint(p, QPoint(0, 0), canvas.rect());
    }
    EXPECT_EQ(canvas.copy(0, 30, 20, 20), picture.copy(0, 30, 20, 20));
    EXPECT_EQ(canvas.pixel(0, 0), QColor(Qt::gray).rgb());

    // Missing or not a picture: nothing to paint, and painting is harmless.
    for (const QString& path : {dir.filePath("none.bmp"), writeFile(dir, "junk.bmp", "BMjunk")}) {
        const StreamedBitmap nothing(path);
        EXPECT_TRUE(nothing.isNull()) << path.toStdString();
        QPainter p(&canvas);
        nothing.paint(p, QPoint(0, 0), canvas.rect());
    }
}

} // namespace
