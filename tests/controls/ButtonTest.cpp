/*
 * Tests how CGdipButton draws its picture looks, the ButtonLooks pixel and layout helpers it
 * relies on, and how CGdiPlusBitmapResource decodes pictures. The fixture stores two 40 x 20 PNG
 * pictures as resources 413 and 414 in a FixtureResources folder, places the button at (10,10) on
 * a green-filled parent and reads results back by grabbing the parent, so each check sees the
 * button over its parent's background. Most look checks compare against ButtonLooks::hoverPixel
 * and disabledPixel rather than fixed colours. The real-picture tests at the end use program
 * pictures 405–408 and 242 through the resource root in effect, without a fixture.
 */
#include "ButtonLooks.h"
#include "CGdiPlusBitmapResource.h"
#include "CGdipButton.h"
#include "FixtureResources.h"

#include <QApplication>
#include <QBuffer>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The parent's colour differs from both pictures, so any pixel reading kParent shows a spot the
// look leaves uncovered.
constexpr QRgb kParent = qRgb(10, 200, 10);
constexpr QRgb kStdBody = qRgb(100, 150, 200);
constexpr QRgb kStdCorner = qRgb(255, 0, 0);
// The alternate picture has no marked corner, so the corner pixel tells which picture a look was
// made from.
constexpr QRgb kAltBody = qRgb(20, 40, 60);

// A 40 x 20 picture in one colour with a marked top-left pixel, so a look moved
// by (1,1) can be told from one that is not.
QImage picture(QRgb body, QRgb corner) {
    // ARGB32 keeps the exact colours through the PNG round trip.
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(body);
    image.setPixel(0, 0, corner);
    return image;
}

class ButtonTest : public ::testing::Test {
protected:
    ButtonTest() {
        resources.addPicture(413, "PNG", picture(kStdBody, kStdCorner));
        resources.addPicture(414, "PNG", picture(kAltBody, kAltBody));
        parent.resize(100, 60);
        parent.setAutoFillBackground(true);
        QPalette pal = parent.palette();
        pal.setColor(QPalette::Window, QColor(kParent));
        parent.setPalette(pal);
        button = new CGdipButton(&parent);
        // The object name is set as it stands; no check here depends on it.
        button->setObjectName("1207");
        button->setGeometry(10, 10, 40, 20);
        // The parent must be shown for grab to paint the button's current look.
        parent.show();
    }

    // The button as it appears on its parent.
    QRgb pixel(int x, int y) {
        // Adds the button's position to turn button coordinates into parent ones: pixel(0,0) reads
        // the parent at (10,10).
        return parent.grab().toImage().pixel(button->x() + x, button->y() + y);
    }

    void hover() {
        // Local position (5,5), window and screen (15,15); sending it directly puts the button
        // into hover without moving a real cursor.
        QEnterEvent enter(QPointF(5, 5), QPointF(15, 15), QPointF(15, 15));
        QApplication::sendEvent(button, &enter);
    }

    FixtureResources resources;
    QWidget parent;
    CGdipButton* button = nullptr;
};

// Worked values: hover turns (100,150,200) into (118,170,223) and black into 13 on each channel,
// so it adds as well as scales, while white stays clamped at 255; disabled turns (100,150,200)
// into grey 147. The last case shows alpha 77 kept by both.
TEST(ButtonLooks, ColourMatricesBrightenForHoverAndGreyForDisabled) {
    struct Case {
        QRgb in, hover, disabled;
    };
    const Case cases[] = {
        {qRgb(100, 150, 200), qRgb(118, 170, 223), qRgb(147, 147, 147)},
        {qRgb(0, 0, 0), qRgb(13, 13, 13), qRgb(0, 0, 0)},
        {qRgb(255, 255, 255), qRgb(255, 255, 255), qRgb(255, 255, 255)},
        {qRgba(0, 0, 100, 77), qRgba(13, 13, 118, 77), qRgba(11, 11, 11, 77)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ButtonLooks::hoverPixel(c.in), c.hover) << std::hex << c.in;
        EXPECT_EQ(ButtonLooks::disabledPixel(c.in), c.disabled) << std::hex << c.in;
    }
}

TEST(ButtonLooks, LabelFontFollowsLanguageAndLabelRectFollowsFactors) {
    // Worked values: language 2 gives 19 for 16 and 24 for 20, language 0 gives 22 for 16,
    // language 1 gives 56 for 40.
    EXPECT_EQ(ButtonLooks::labelPixelHeight(2, 16), 19);
    EXPECT_EQ(ButtonLooks::labelPixelHeight(0, 16), 22);
    EXPECT_EQ(ButtonLooks::labelPixelHeight(1, 40), 56);
    EXPECT_EQ(ButtonLooks::labelPixelHeight(2, 20), 24);
    // Languages outside 0 to 2 give no height at all.
    EXPECT_FALSE(ButtonLooks::labelPixelHeight(-1, 16).has_value());
    EXPECT_FALSE(ButtonLooks::labelPixelHeight(3, 16).has_value());

    // The start page's big buttons: text in the lower part, from 0.6 of the height.
    EXPECT_EQ(ButtonLooks::labelRect(QSize(251, 344), 0, 0.6),
              QRect(QPoint(0, 206), QPoint(250, 343)));
    // Width 100 with factor 0.4 starts the text at x = 40; in the case above, 344 x 0.6 = 206.4
    // gives top 206, and QRect's inclusive corners give right 250 and bottom 343.
    EXPECT_EQ(ButtonLooks::labelRect(QSize(100, 40), 0.4, 0), QRect(QPoint(40, 0), QPoint(99, 39)));
}

TEST_F(ButtonTest, StandardPressedHoverAndDisabledLooks) {
    // The standard look is the picture unchanged: the marked corner at (0,0), the body elsewhere.
    ASSERT_TRUE(button->LoadStdImage(413, "PNG"));
    EXPECT_EQ(pixel(0, 0), kStdCorner);
    EXPECT_EQ(pixel(5, 5), kStdBody);

    // Pressing moves the picture one pixel right and down, so the marked corner shows at (1,1).
    button->setDown(true);
    EXPECT_EQ(button->currentLook(), CGdipButton::LookPressed);
    EXPECT_EQ(pixel(0, 0), kParent) << "the pressed look is moved one pixel right and down";
    EXPECT_EQ(pixel(1, 1), kStdCorner);
    button->setDown(false);

    hover();
    EXPECT_EQ(button->currentLook(), CGdipButton::LookHover);
    EXPECT_EQ(pixel(5, 5), ButtonLooks::hoverPixel(kStdBody));

    // The pointer has not left, yet disabling shows the disabled look instead of hover.
    button->setEnabled(false);
    EXPECT_EQ(button->currentLook(), CGdipButton::LookDisabled);
    EXPECT_EQ(pixel(5, 5), ButtonLooks::disabledPixel(kStdBody));
}

TEST_F(ButtonTest, ToggleModeFlipsTheLookOnEveryPress) {
    button->LoadStdImage(413);
    button->SetToggle(true);
    // Toggle mode needs an alternate picture; without one the request is ignored.
    EXPECT_FALSE(button->isToggleMode()) << "no toggling without an alternate picture";

    ASSERT_TRUE(button->LoadAltImage(414));
    // Once toggle mode is on, the alternate picture shows at once.
    button->SetToggle(true);
    EXPECT_EQ(pixel(5, 5), kAltBody);

    // The pressed look carries the marked corner, so it is drawn from the standard picture, and
    // release leaves the standard picture showing: one press and release flips the look once.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(button->currentLook(), CGdipButton::LookPressed);
    EXPECT_EQ(pixel(1, 1), kStdCorner);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(pixel(5, 5), kStdBody);

    // A second click flips back to the alternate picture.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_TRUE(button->isToggled());
    EXPECT_EQ(pixel(5, 5), kAltBody);

    // Leaving toggle mode returns to the standard picture, and further presses no longer flip it.
    button->SetToggle(false);
    EXPECT_FALSE(button->isToggleMode());
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(pixel(5, 5), kStdBody) << "out of toggle mode a press leaves the look alone";
}

TEST_F(ButtonTest, MissingPictureShowsOnlyTheLabelAndStillClicks) {
    // Resource 999 was never added, so loading fails and the button has no look.
    EXPECT_FALSE(button->LoadStdImage(999));
    button->SetText("OK", 2, 0, 0, 16, AlignCentre, Qt::white, 0);
    EXPECT_NEAR(QFontMetricsF(button->labelFont()).height(), 19, 1.0); // 16 x 1.2
    // LookCount stands for "no look" here, since no picture is loaded.
    EXPECT_EQ(button->currentLook(), CGdipButton::LookCount);

    const QImage shot = parent.grab().toImage();
    bool white = false;
    // Scans the button's area in parent coordinates, x 10 to 49 and y 10 to 29, for any white
    // label pixel.
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 50; ++x)
            white |= shot.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_TRUE(white) << "the label is drawn";
    // (11,11) is the button's (1,1): with no picture the parent's colour shows through.
    EXPECT_EQ(shot.pixel(11, 11), kParent);

    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(clicked.count(), 1);
    // A double click arrives as press, release, double click, release; the
    // double click counts as a press of its own.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                              QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const bool up = type == QEvent::MouseButtonRelease;
        QMouseEvent event(type, QPointF(20, 10), button->mapToGlobal(QPointF(20, 10)),
                          Qt::LeftButton, up ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &event);
    }
    // One click before plus two from the sequence: the first press and the double click each count
    // once their release follows, 1 + 2 = 3.
    EXPECT_EQ(clicked.count(), 3);
}

// Looks are drawn when first shown; one drawn before a resize must not be
// shown afterwards at its old size.
TEST_F(ButtonTest, LooksFollowTheButtonAfterAResize) {
    // The hover look is drawn at 40 x 20 first; after the resize it must be redrawn at 80 x 40.
    ASSERT_TRUE(button->LoadStdImage(413));
    hover();
    EXPECT_EQ(pixel(5, 5), ButtonLooks::hoverPixel(kStdBody));
    button->resize(80, 40); // the picture is stretched over the new size
    // (60,30) lies outside the old 40 x 20 size, so it is only covered if the look was redrawn at
    // the new size.
    EXPECT_EQ(pixel(60, 30), ButtonLooks::hoverPixel(kStdBody));
    button->setDown(true);
    // The pressed look is shifted by one pixel at the new size too, leaving the parent visible at
    // (0,0).
    EXPECT_EQ(pixel(0, 0), kParent);
    EXPECT_EQ(pixel(70, 35), kStdBody);
}

// A picture is decoded by its type; bytes of another format under that type
// still show rather than being lost.
TEST(PictureResource, TypeNamesTheDecoderAndTheContentsDecideWhenItIsWrong) {
    FixtureResources resources;
    // Resource 430 is written by addPicture in the encoding it picks for type BITMAP; 431 holds
    // PNG bytes under that same type, so content detection has to take over.
    resources.addPicture(430, "BITMAP", picture(kStdBody, kStdCorner));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture(kAltBody, kStdCorner).save(&buffer, "PNG");
    resources.addData(431, "BITMAP", png);
    resources.addData(432, "PNG", "not a picture");

    for (int id : {430, 431}) {
        CGdiPlusBitmapResource loaded;
        ASSERT_TRUE(loaded.Load(id, "BITMAP")) << id;
        // Whichever way the bytes were decoded, the loaded image comes out as ARGB32.
        EXPECT_EQ(loaded.image().format(), QImage::Format_ARGB32);
        EXPECT_EQ(loaded.image().pixel(0, 0), kStdCorner) << id;
        // The static picture call returns the same 40 x 20 picture; the body colour shows which
        // resource was read.
        const QImage kept = CGdiPlusBitmapResource::picture(id, "BITMAP");
        EXPECT_EQ(kept.size(), QSize(40, 20)) << id;
        EXPECT_EQ(kept.pixel(5, 5), id == 430 ? kStdBody : kAltBody);
    }
    CGdiPlusBitmapResource damaged;
    // Undecodable bytes fail the load and leave no data behind; 433 was never added and also gives
    // a null image.
    EXPECT_FALSE(damaged.Load(432, "PNG"));
    EXPECT_TRUE(damaged.data().isEmpty());
    EXPECT_TRUE(CGdiPlusBitmapResource::picture(432, "PNG").isNull());
    EXPECT_TRUE(CGdiPlusBitmapResource::picture(433, "PNG").isNull());
}

TEST_F(ButtonTest, DefaultLanguageKeepsTheWidgetFont) {
    // Language -1 is passed, which gives no label font of its own, so the label uses the widget's
    // font; 7 is kept as the spare value.
    button->SetText("Print", -1, 0.4, 7, 18, AlignLeft, QColor(80, 80, 80), 0);
    EXPECT_FALSE(button->hasLabelFont());
    EXPECT_EQ(button->labelFont(), button->font());
    EXPECT_EQ(button->spareValue(), 7);
}

} // namespace

namespace {

// A look as a painter draws it: the picture over a transparent image of the
// button's size, smoothly.
QImage paintedLook(const QImage& picture, const QSize& size, QPoint offset = {}) {
    // A premultiplied canvas cleared to transparent, as a painter uses, so semi-transparent pixels
    // round the same way as in a real paint.
    QImage look(size, QImage::Format_ARGB32_Premultiplied);
    look.fill(Qt::transparent);
    QPainter p(&look);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Drawing into QRect(offset, size) shifts the picture and crops it by the offset on the right
    // and bottom.
    p.drawImage(QRect(offset, size), picture.convertToFormat(QImage::Format_ARGB32));
    return look;
}

// The start page's big buttons and a small one: semi-transparent shadows and
// edges, where premultiplying rounds.
TEST(ButtonLooks, LooksOfTheRealPicturesAreWhatAPainterDraws) {
    // These ids come from the resource root in effect, not from a fixture.
    for (const int id : {405, 406, 407, 408, 242}) {
        const QImage picture = CGdiPlusBitmapResource::picture(id, QStringLiteral("PNG"));
        ASSERT_FALSE(picture.isNull()) << id;
        const QSize size = picture.size();
        // renderLook must equal the painter's output exactly, including the rounding of
        // premultiplied semi-transparent pixels.
        EXPECT_EQ(ButtonLooks::renderLook(picture, size, QPoint(0, 0)), paintedLook(picture, size))
            << id;
        EXPECT_EQ(ButtonLooks::renderLook(picture, size, QPoint(1, 1)),
                  paintedLook(picture, size, QPoint(1, 1)))
            << id;
        // Twice the picture's size checks smooth stretching as well.
        EXPECT_EQ(ButtonLooks::renderLook(picture, size * 2, QPoint(0, 0)),
                  paintedLook(picture, size * 2))
            << id;
        // The hover colour is applied per pixel to the unpremultiplied picture before painting, so
        // renderLook with a pixel function must apply it before scaling and premultiplying.
        QImage brightened = picture.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < brightened.height(); ++y) {
            for (int x = 0; x < brightened.width(); ++x)
                brightened.setPixel(x, y, ButtonLooks::hoverPixel(brightened.pixel(x, y)));
        }
        EXPECT_EQ(ButtonLooks::renderLook(picture, size, QPoint(0, 0), ButtonLooks::hoverPixel),
                  paintedLook(brightened, size))
            << id;
    }
}

// A button that draws its look for every paint shows exactly what a button
// that keeps its looks shows, in every state.
TEST(ButtonLooks, ButtonsThatDoNotKeepTheirLooksPaintTheSame) {
    QWidget parent;
    parent.resize(600, 400);
    parent.setAutoFillBackground(true);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(kParent));
    parent.setPalette(pal);
    CGdipButton keeping(&parent);
    CGdipButton drawing(&parent);
    // This button draws its look on every paint instead of keeping the drawn looks.
    drawing.setKeepLooks(false);
    for (CGdipButton* b : {&keeping, &drawing}) {
        ASSERT_TRUE(b->LoadStdImage(405));
        b->setGeometry(b == &keeping ? 0 : 300, 0, 251, 344);
    }
    parent.show();
    // Grabs the parent under each button's geometry, so the background the look is drawn over is
    // compared too.
    const auto shown = [&](CGdipButton& b) { return parent.grab(b.geometry()).toImage(); };
    EXPECT_EQ(shown(drawing), shown(keeping)) << "standard";
    for (CGdipButton* b : {&keeping, &drawing})
        b->setDown(true);
    EXPECT_EQ(shown(drawing), shown(keeping)) << "pressed";
    for (CGdipButton* b : {&keeping, &drawing}) {
        b->setDown(false);
        b->setEnabled(false);
    }
    EXPECT_EQ(shown(drawing), shown(keeping)) << "disabled";
}

} // namespace
