/*
 * Tests for the image and video viewer dialogs, driven by sending Qt events and by calling the
 * viewers' own methods directly. Two helpers build solid-colour OpenCV pictures and send wheel
 * notches. The fixture's ComparisonFixture supplies the folder, app and recorded tips that the
 * save tests use. Its TearDown clears the static save-dialog hook so that a hook set in one test
 * does not carry into the next.
 */
#include "CGdipButton.h"
#include "CImageViewDlg.h"
#include "CVideoViewDlg.h"
#include "ComparisonFakes.h"
#include "ViewerIds.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <thread>

namespace {

// The Scalar is in OpenCV's BGR order, so {0, 0, 255} gives a red picture and {255, 0, 0} a blue
// one.
cv::Mat colourPicture(const cv::Scalar& bgr, int width = 64, int height = 48) {
    return cv::Mat(height, width, CV_8UC3, bgr);
}

void wheel(QWidget& w, int notches) {
    const QPoint pos = w.rect().center();
    // Each notch is one 120-unit angle delta, Qt's usual step for a single wheel click, and the
    // sign picks the zoom direction.
    const int delta = notches > 0 ? 120 : -120;
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent e(pos, w.mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers the event synchronously, so the viewer has already resized by the
        // time wheel returns.
        QCoreApplication::sendEvent(&w, &e);
    }
}

QRect screenRect() {
    return QGuiApplication::primaryScreen()->geometry();
}

class ViewerTest : public ::testing::Test {
protected:
    // The hook is set through a static function, so it outlives the viewer; resetting it to an
    // empty function keeps later tests on the normal dialog.
    void TearDown() override { CImageViewDlg::setSaveDialogHookForTesting({}); }
    ComparisonFixture f;
};

TEST_F(ViewerTest, WheelZoomsBetweenItsLimitsAndKeepsTheWindowCentred) {
    CImageViewDlg viewer(colourPicture({0, 0, 255}));
    EXPECT_EQ(viewer.size(), QSize(640, 480));
    EXPECT_EQ(viewer.geometry().center(), screenRect().center());

    // Each level changes the size by a tenth of 640x480. Level -5 gives 640-5*64 = 320 by 480-5*48
    // = 240, and that is the lower limit.
    wheel(viewer, -5);
    EXPECT_EQ(viewer.zoomLevel(), -5);
    EXPECT_EQ(viewer.size(), QSize(320, 240));
    wheel(viewer, -3);
    EXPECT_EQ(viewer.size(), QSize(320, 240)) << "further steps down change nothing";

    // Thirty notches stop at the upper limit of 20: 640+20*64 = 1920 and 480+20*48 = 1440.
    wheel(viewer, 30);
    EXPECT_EQ(viewer.zoomLevel(), 20);
    EXPECT_EQ(viewer.size(), QSize(1920, 1440));
    EXPECT_EQ(viewer.geometry().center(), screenRect().center());

    // The picture area and the close button follow every size.
    EXPECT_EQ(viewer.findChild<QWidget*>(QString::number(ViewerIds::kPictureArea))->geometry(),
              viewer.rect());
    // The close button sits 2 pixels in from the top and right edges: 1920-2-38 = 1880.
    EXPECT_EQ(viewer.findChild<CGdipButton*>(QString::number(ViewerIds::kClose))->geometry(),
              QRect(1880, 2, 38, 38));
}

TEST_F(ViewerTest, VideoViewerZoomsLikeTheImageViewer) {
    CVideoViewDlg viewer(nullptr);
    // Nine notches down clamp at -5 (320x240), and one notch up reaches -4: 640-4*64 = 384 and
    // 480-4*48 = 288.
    wheel(viewer, -9);
    EXPECT_EQ(viewer.size(), QSize(320, 240));
    wheel(viewer, 1);
    EXPECT_EQ(viewer.size(), QSize(384, 288));
}

TEST_F(ViewerTest, DraggingMovesTheWindowWithTheGrabPointAndKeepsItsSize) {
    CImageViewDlg viewer(colourPicture({0, 255, 0}));
    const QRect before = viewer.geometry();
    viewer.beginDrag(QPoint(400, 300));
    EXPECT_TRUE(viewer.isDragging());
    EXPECT_EQ(viewer.cursor().shape(), Qt::ClosedHandCursor);
    // The offset is measured from the grab point (400,300): (430-400, 290-300) = (30,-10), and
    // later (380-400, 320-300) = (-20,20).
    viewer.dragTo(QPoint(430, 290));
    EXPECT_EQ(viewer.geometry(), before.translated(30, -10));
    viewer.dragTo(QPoint(380, 320));
    EXPECT_EQ(viewer.geometry(), before.translated(-20, 20)) << "moves from the grab, not by steps";
    viewer.endDrag();
    EXPECT_FALSE(viewer.isDragging());
    EXPECT_EQ(viewer.cursor().shape(), Qt::ArrowCursor);
    viewer.dragTo(QPoint(0, 0));
    EXPECT_EQ(viewer.geometry(), before.translated(-20, 20)) << "no move after the release";
}

TEST_F(ViewerTest, CloseButtonClosesTheViewer) {
    CImageViewDlg viewer(colourPicture({0, 255, 0}));
    viewer.show();
    viewer.findChild<CGdipButton*>(QString::number(ViewerIds::kClose))->click();
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(viewer.result(), QDialog::Rejected);
}

TEST_F(ViewerTest, ImageViewerKeepsItsOwnCopyOfThePicture) {
    cv::Mat picture = colourPicture({255, 0, 0});
    CImageViewDlg viewer(picture);
    // A copied cv::Mat shares its pixel buffer, so blanking the caller's picture would show
    // through unless the viewer made a deep copy.
    picture.setTo(cv::Scalar(0, 0, 0));
    EXPECT_EQ(viewer.picture().at<cv::Vec3b>(0, 0), cv::Vec3b(255, 0, 0));
    const QImage shot = viewer.grab().toImage();
    // Point (320,240) is the centre of the 640x480 window, and BGR {255,0,0} must appear as RGB
    // blue.
    EXPECT_EQ(QColor(shot.pixel(320, 240)), QColor(0, 0, 255)) << "BGR blue drawn as blue";
}

TEST_F(ViewerTest, SavePictureAsProposesTheTimeAndWritesJpegUnderTheChosenName) {
    CImageViewDlg viewer(colourPicture({10, 200, 30}));
    f.app.m_memberImageFolder = f.dir.path() + "Guests-Image/Li";
    QString proposed;
    CImageViewDlg::setSaveDialogHookForTesting([&](QWidget*, const QString& p) {
        proposed = p;
        return f.dir.file("face.JPG");
    });
    ASSERT_TRUE(viewer.savePictureAs());
    // The proposed path is the member image folder plus a 14-digit time-stamp name ending in .jpg.
    EXPECT_TRUE(QRegularExpression("^" + QRegularExpression::escape(f.dir.path()) +
                                   R"(Guests-Image/Li/\d{14}\.jpg$)")
                    .match(proposed)
                    .hasMatch())
        << proposed.toStdString();
    const cv::Mat back = cv::imread(f.dir.file("face.JPG").toStdString());
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.size(), cv::Size(64, 48));
    // A chosen name that already ends in .JPG is used as it is, while writeJpeg adds .jpg to a
    // bare name like "second".
    EXPECT_FALSE(QFile::exists(f.dir.file("face.JPG.jpg")));

    EXPECT_EQ(viewer.writeJpeg(f.dir.file("second")), f.dir.file("second.jpg"));
    EXPECT_TRUE(QFile::exists(f.dir.file("second.jpg")));
    EXPECT_TRUE(f.tips.isEmpty());

    // An empty name from the dialog counts as a cancel, so savePictureAs returns false.
    CImageViewDlg::setSaveDialogHookForTesting([](QWidget*, const QString&) { return QString(); });
    EXPECT_FALSE(viewer.savePictureAs()) << "cancel writes nothing";
}

TEST_F(ViewerTest, ContextMenuSpeaksTheChosenLanguage) {
    const struct {
        int language;
        const char* expected;
    } cases[] = {{0, "图片另存为"}, {1, "圖片另存新檔"}, {2, "Save picture as"}};
    CImageViewDlg viewer(colourPicture({10, 200, 30}));
    viewer.show();
    for (const auto& c : cases) {
        TextLookup::chooseLanguageFile(c.language);
        QString caption;
        // The timer is queued before the click so that it fires while the popup is active. It
        // records the first action's caption and closes the menu.
        QTimer::singleShot(50, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                if (!menu->actions().isEmpty())
                    caption = menu->actions().first()->text();
                menu->close();
            }
        });
        QTest::mouseClick(&viewer, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
        EXPECT_EQ(caption, QString::fromUtf8(c.expected)) << c.language;
    }
    // Leaves English (language 2) selected for the tests that follow.
    TextLookup::chooseLanguageFile(2);
}

TEST_F(ViewerTest, UnwritableJpegTargetGivesAnErrorTipAndLeavesNoFile) {
    CImageViewDlg viewer(colourPicture({10, 200, 30}));
    // A plain file named blocker cannot serve as a parent folder, so writing blocker/face.jpg must
    // fail.
    f.dir.write("blocker", "not a folder");
    EXPECT_TRUE(viewer.writeJpeg(f.dir.file("blocker/face.jpg")).isEmpty());
    ASSERT_EQ(f.tips.size(), 1);
    // The failure yields exactly one tip, and the blocking file keeps its contents.
    EXPECT_TRUE(f.tips[0].startsWith("1:"));
    EXPECT_EQ(f.dir.read("blocker"), "not a folder");
}

TEST_F(ViewerTest, VideoViewerShowsTheNewestFramePassedFromAnotherThread) {
    CVideoViewDlg viewer(nullptr);
    viewer.show();
    // The first frame is red and the second blue in BGR. After join, processEvents lets the
    // cross-thread delivery run, and only the blue frame may be drawn.
    std::thread camera([&viewer] {
        viewer.showFrame(colourPicture({0, 0, 200}, 640, 480));
        viewer.showFrame(colourPicture({200, 0, 0}, 640, 480));
    });
    camera.join();
    QCoreApplication::processEvents();
    const QImage shot = viewer.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(100, 300)), QColor(0, 0, 200)) << "only the newest frame shows";
    EXPECT_EQ(viewer.currentFrame().size(), QSize(640, 480));
}

} // namespace

namespace {

// A picture in the image viewer, left in the artifacts folder for people to
// look at; on a real display VELATRIX_LOOK_MS keeps the window up that long.
TEST_F(ViewerTest, ImageViewerLooksRight) {
    const cv::Mat picture =
        cv::imread((TempProgramFolder::builtProgramFolder() + "PreSetting/image/singleface2.jpg")
                       .toStdString());
    ASSERT_FALSE(picture.empty());
    CImageViewDlg viewer(picture);
    viewer.show();
    // Two notches take the window to level 2: 640+2*64 = 768 and 480+2*48 = 576.
    wheel(viewer, 2);
    QCoreApplication::processEvents();
    const QImage shot = viewer.grab().toImage();
    QDir().mkpath(TempProgramFolder::artifactsFolder());
    shot.save(TempProgramFolder::artifactsFolder() + "image_viewer.png");
    EXPECT_EQ(shot.size(), QSize(768, 576));
    // A positive VELATRIX_LOOK_MS keeps the window on screen for that many milliseconds.
    if (const int ms = qEnvironmentVariableIntValue("VELATRIX_LOOK_MS"); ms > 0)
        QTest::qWait(ms);
}

} // namespace
