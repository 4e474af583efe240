#include "WindowBackdrop.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QImage patterned(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb((x * 7 + y) & 255, (y * 13) & 255, (x * y) & 255));
    }
    return image;
}

// The picture is sent to the server a band at a time; put together, the
// bands must be the picture stretched in one go, as the window painted it.
TEST(WindowBackdropTest, BandsPutTogetherAreThePictureStretchedWhole) {
    const QImage picture = patterned(144, 81);
    for (const QSize size : {QSize(144, 81), QSize(160, 90), QSize(137, 77), QSize(300, 200)}) {
        QImage whole(size, QImage::Format_RGB32);
        {
            QPainter p(&whole);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(QPoint(0, 0), size), picture);
        }
        QImage joined(size, QImage::Format_RGB32);
        {
            QPainter p(&joined);
            for (int top = 0; top < size.height(); top += 17) {
                const int rows = std::min(17, size.height() - top);
                p.drawImage(0, top, WindowBackdrop::stretchedBand(picture, size, top, rows));
            }
        }
        EXPECT_EQ(joined, whole) << size.width() << 'x' << size.height();
    }
}

// Off X11 (the tests' offscreen platform) the window keeps painting itself.
TEST(WindowBackdropTest, DeclinesWhereThereIsNoXServer) {
    QWidget window;
    window.resize(50, 40);
    EXPECT_FALSE(WindowBackdrop::set(window, patterned(10, 10)));
}

} // namespace
