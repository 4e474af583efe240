#include "ScreenChrome.h"
#include "CTessalyApp.h"
#include "TempProgramFolder.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class SkinnedScreen : public QWidget {
public:
    explicit SkinnedScreen(QString fileName, bool cached = true)
        : m_fileName(std::move(fileName)), m_cached(cached) {
        resize(40, 30);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_cached)
            ScreenChrome::paintSkin(*this, m_fileName);
        else
            ScreenChrome::paintSkinUncached(*this, m_fileName);
    }

private:
    QString m_fileName;
    bool m_cached;
};

QByteArray bmpOf(QColor colour) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

// A skin picture is read once: painting again after the file is gone (or
// replaced) still shows the picture first read, so no paint touches the disk.
TEST(ScreenChrome, SkinIsReadOnceAndPaintedFromMemory) {
    TempProgramFolder dir;
    dir.write("icons/chrome_bk.bmp", bmpOf(Qt::red));
    CTessalyApp app(dir.path());
    SkinnedScreen screen(QStringLiteral("chrome_bk.bmp"));

    EXPECT_EQ(screen.grab().toImage().pixel(20, 15), qRgb(255, 0, 0));
    ASSERT_TRUE(QFile::remove(dir.file("icons/chrome_bk.bmp")));
    EXPECT_EQ(screen.grab().toImage().pixel(20, 15), qRgb(255, 0, 0));
    EXPECT_FALSE(ScreenChrome::skin(QStringLiteral("chrome_bk.bmp")).isNull());

    // A missing picture paints nothing and stays missing without an error.
    SkinnedScreen bare(QStringLiteral("absent_bk.bmp"));
    const QImage painted = bare.grab().toImage();
    EXPECT_NE(painted.pixel(20, 15), qRgb(255, 0, 0));
    EXPECT_TRUE(ScreenChrome::skin(QStringLiteral("absent_bk.bmp")).isNull());
}

// A window that paints once (the background behind the start page) reads its
// picture for that paint and keeps nothing: the next paint reads the file again.
TEST(ScreenChrome, UncachedSkinIsReadForEachPaintAndNotKept) {
    TempProgramFolder dir;
    dir.write("icons/once_bk.bmp", bmpOf(Qt::blue));
    CTessalyApp app(dir.path());
    SkinnedScreen screen(QStringLiteral("once_bk.bmp"), false);

    EXPECT_EQ(screen.grab().toImage().pixel(20, 15), qRgb(0, 0, 255));
    dir.write("icons/once_bk.bmp", bmpOf(Qt::green));
    EXPECT_EQ(screen.grab().toImage().pixel(20, 15), qRgb(0, 255, 0));
    ASSERT_TRUE(QFile::remove(dir.file("icons/once_bk.bmp")));
    EXPECT_NE(screen.grab().toImage().pixel(20, 15), qRgb(0, 255, 0));
}

} // namespace
