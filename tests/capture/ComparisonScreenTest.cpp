/*
 * Tests the CTessalyPicDlg comparison screen: three stored pictures in areas 1 to 3 beside a live
 * camera area 0. Each test runs on the fixture's program folder with English texts, a current
 * member named Li, and a screen whose frames and camera-key presses come through a FrameSinks
 * registry. Those deliveries mostly come from threads the test starts, with the GUI event loop
 * pumped afterwards. The camera device is fetched through a getter on each use, so resetting the
 * FakeComparisonCamera leaves the screen with none. Save, print and PDF export go through
 * PageExport seams the tests replace, and messages are checked in recorded tips, where kind 0
 * marks success and 1 an error.
 */
#include "CGdipButton.h"
#include "CImageViewDlg.h"
#include "CTessalyPicDlg.h"
#include "CVideoViewDlg.h"
#include "ComparisonFakes.h"
#include "ComparisonIds.h"
#include "CurrentMember.h"
#include "DataPaths.h"
#include "FrameSinks.h"
#include "MemberRecord.h"
#include "PageExport.h"
#include "PdfText.h"
#include "Presetting.h"
#include "TextLookup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <thread>

namespace {

using namespace ComparisonIds;

// BGR scalars: kRed reads back on screen as QColor(220, 0, 0) and kBlue as QColor(0, 0, 220).
const cv::Scalar kRed(0, 0, 220);
const cv::Scalar kBlue(220, 0, 0);

cv::Mat frameOf(const cv::Scalar& bgr, int width = 640, int height = 480) {
    return cv::Mat(height, width, CV_8UC3, bgr);
}

// Delivers like a camera: from a thread of its own, through the frame sinks.
void deliverFromCamera(FrameSinks& sinks, const cv::Mat& frame) {
    // Capturing by reference is sound because join waits for the thread. processEvents then runs
    // what the delivery queued for the GUI thread, so the screen is updated when this returns.
    std::thread camera([&] { sinks.deliverFrame(frame); });
    camera.join();
    QCoreApplication::processEvents();
}

QColor colourAt(CTessalyPicDlg& screen, const QPoint& pos) {
    return QColor(screen.screenPicture().pixel(pos));
}

// Two units of slack per channel for scaling and colour-conversion rounding.
bool nearly(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

// Widgets are found by object name, which is the decimal control id.
QString name(int id) {
    return QString::number(id);
}

// Assumes the label exists, since findChild returns null otherwise.
QString labelText(const CTessalyPicDlg& screen, int id) {
    return screen.findChild<QLabel*>(name(id))->text();
}

class ComparisonScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The member's picture folder and report folder are created up front. Save tests expect
        // files under the picture folder's Comparison subfolder, and the chooser to start in the
        // report folder.
        f.app.m_memberImageFolder = f.dir.path() + "Guests-Image/Li";
        QDir().mkpath(f.app.m_memberImageFolder);
        QDir().mkpath(DataPaths::memberReportFolder(f.app, "Li"));
        member.selected = 1;
        member.name = "Li";
        member.sex = "Female";
        member.age = "31";
        CurrentMember::set(&member);
        screen = std::make_unique<CTessalyPicDlg>(nullptr);
        screen->resize(1020, 700);
        screen->setFrameSinks(&sinks);
        // The lambda reads camera on every call, so camera.reset() in a test leaves the screen
        // with no device rather than a dangling one.
        screen->setCameraDevice([this]() -> CameraDevice* { return camera.get(); });
    }
    void TearDown() override {
        // The screen goes first, so it is gone before the current member and the test hooks are
        // cleared.
        screen.reset();
        CurrentMember::set(nullptr);
        CTessalyPicDlg::setOpenDialogHookForTesting({});
        PageExport::setSeamsForTesting({});
    }

    // Writes a 320 x 240 picture in the format the file extension names and returns its full path.
    QString writePicture(const QString& name, const cv::Scalar& bgr) {
        const QString path = f.dir.file(name);
        cv::imwrite(path.toStdString(), frameOf(bgr, 320, 240));
        return path;
    }

    QRect area(int index) const { return ComparisonGeometry::pictureAreas()[std::size_t(index)]; }

    ComparisonFixture f;
    MemberRecord member;
    FrameSinks sinks;
    std::unique_ptr<FakeComparisonCamera> camera = std::make_unique<FakeComparisonCamera>();
    std::unique_ptr<CTessalyPicDlg> screen;
};

TEST_F(ComparisonScreenTest, HeaderShowsTheMemberOrTheGuestValuesWithOrganisationAndDate) {
    ASSERT_TRUE(Presetting::writeOrgName(f.app, QString::fromUtf8("美丽沙龙")));
    screen->refreshControls();
    EXPECT_EQ(labelText(*screen, kNameValue), "Li");
    EXPECT_EQ(labelText(*screen, kSexValue), "Female");
    EXPECT_EQ(labelText(*screen, kAgeValue), "31");
    EXPECT_EQ(labelText(*screen, kSalonValue), QString::fromUtf8("美丽沙龙"));
    const QDate today = QDate::currentDate();
    // %2d pads with a space, not a zero, so month 3 appears as a space followed by 3.
    EXPECT_EQ(labelText(*screen, kDateValue),
              QString::asprintf("%4d-%2d-%2d", today.year(), today.month(), today.day()));
    EXPECT_EQ(labelText(*screen, kNameCaption), TextLookup::text("IDS_MEMBER_NAME"));

    // selected 0 means a guest, so the header shows Customer and dashes instead of the record's
    // values.
    member.selected = 0;
    screen->refreshControls();
    EXPECT_EQ(labelText(*screen, kNameValue), "Customer");
    EXPECT_EQ(labelText(*screen, kSexValue), "-");
    EXPECT_EQ(labelText(*screen, kAgeValue), "-");
}

struct ClickCase {
    const char* name;
    QPoint pos;
    int picture; // 0: no chooser
};

void PrintTo(const ClickCase& c, std::ostream* os) {
    *os << c.name;
}

class DoubleClick : public ComparisonScreenTest, public ::testing::WithParamInterface<ClickCase> {};

// The chooser may open only for a position inside a compared picture, and its returned file must
// land in that picture alone.
TEST_P(DoubleClick, OpensTheChooserOnlyInsideAComparedPicture) {
    const ClickCase& c = GetParam();
    const QString file = writePicture("face.jpg", kRed);
    QStringList starts;
    CTessalyPicDlg::setOpenDialogHookForTesting([&](QWidget*, const QString& start) {
        starts << start;
        return file;
    });
    screen->show();
    QTest::mouseDClick(screen.get(), Qt::LeftButton, Qt::NoModifier, c.pos);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(screen->picture(i).empty(), i != c.picture) << "picture " << i;
    if (c.picture == 0) {
        EXPECT_TRUE(starts.isEmpty());
        return;
    }
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0], DataPaths::memberReportFolder(f.app, "Li")) << "where the visits are";
    // After loading, the label named 1119 plus the picture number is hidden and the button named
    // 1206 plus it is shown.
    EXPECT_FALSE(screen->findChild<QLabel*>(QString::number(1119 + c.picture))->isVisible());
    EXPECT_TRUE(screen->findChild<CGdipButton*>(QString::number(1206 + c.picture))->isVisible());
}

// The cases pin the area edges: (938, 150) is already outside picture 1, while (937, 581) is the
// last pixel inside picture 3.
INSTANTIATE_TEST_SUITE_P(Positions, DoubleClick,
                         ::testing::Values(ClickCase{"Picture1TopLeft", {615, 150}, 1},
                                           ClickCase{"Picture1RightEdge", {938, 150}, 0},
                                           ClickCase{"Picture2Inside", {300, 500}, 2},
                                           ClickCase{"Picture3LastPixel", {937, 581}, 3},
                                           ClickCase{"Between", {560, 360}, 0},
                                           ClickCase{"Header", {300, 100}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComparisonScreenTest, ASecondPictureReplacesTheFirstAndAnUnreadableOneKeepsIt) {
    screen->show();
    // Slot 3 is loaded from a JPEG and then a BMP, and the later picture must replace what is
    // shown.
    ASSERT_TRUE(screen->loadPicture(3, writePicture("first.jpg", kRed)));
    ASSERT_TRUE(screen->loadPicture(3, writePicture("second.bmp", kBlue)));
    const QPoint middle = area(3).center();
    EXPECT_TRUE(nearly(colourAt(*screen, middle), QColor(0, 0, 220)));

    // An unreadable file fails with one error tip and keeps the earlier picture and its enlarge
    // button.
    f.dir.write("broken.jpg", "not a picture");
    EXPECT_FALSE(screen->loadPicture(3, f.dir.file("broken.jpg")));
    ASSERT_EQ(f.tips.size(), 1);
    EXPECT_TRUE(f.tips[0].startsWith("1:"));
    EXPECT_TRUE(nearly(colourAt(*screen, middle), QColor(0, 0, 220))) << "nothing lost";
    EXPECT_TRUE(screen->findChild<CGdipButton*>(name(kEnlarge[3]))->isVisible());

    // A missing file loaded into an empty slot leaves it empty, with its hint still showing.
    EXPECT_FALSE(screen->loadPicture(2, f.dir.file("missing.jpg")));
    EXPECT_TRUE(screen->picture(2).empty());
    EXPECT_TRUE(screen->findChild<QLabel*>(name(kHints[2]))->isVisible());
}

TEST_F(ComparisonScreenTest, PauseKeepsTheFrozenFrameAcrossRepaintsAndFrameSizes) {
    // Connected and not the wifi camera, so live frames show and play is offered, labelled as stop
    // while running.
    screen->setCameraState(true, false);
    screen->show();
    auto* play = screen->findChild<CGdipButton*>(name(kPlay));
    EXPECT_TRUE(play->isEnabled());
    EXPECT_EQ(play->labelText(), TextLookup::text("IDS_STOP"));

    const QPoint live = area(0).center();
    deliverFromCamera(sinks, frameOf(kRed));
    EXPECT_TRUE(nearly(colourAt(*screen, live), QColor(220, 0, 0)));
    EXPECT_FALSE(screen->findChild<QLabel*>(name(kHints[0]))->isVisible());

    // Pausing freezes the frame: later frames, even at another size, change neither the picture
    // nor liveFrame.
    play->click();
    EXPECT_TRUE(screen->isPaused());
    EXPECT_EQ(play->labelText(), TextLookup::text("IDS_PLAY"));
    deliverFromCamera(sinks, frameOf(kBlue));
    deliverFromCamera(sinks, frameOf(kBlue, 320, 240));
    screen->repaint();
    EXPECT_TRUE(nearly(colourAt(*screen, live), QColor(220, 0, 0))) << "frozen frame kept";
    EXPECT_EQ(screen->liveFrame().size(), cv::Size(640, 480));

    // Resuming lets the next frame in at whatever size it has.
    play->click();
    deliverFromCamera(sinks, frameOf(kBlue, 320, 240));
    EXPECT_TRUE(nearly(colourAt(*screen, live), QColor(0, 0, 220)));
    EXPECT_EQ(screen->liveFrame().size(), cv::Size(320, 240));
}

TEST_F(ComparisonScreenTest, CameraButtonTogglesPlayAndStop) {
    screen->setCameraState(true, false);
    screen->show();
    // Each camera-key press from another thread toggles pausing once the event loop runs.
    std::thread([&] { sinks.deliverButton(); }).join();
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen->isPaused());
    std::thread([&] { sinks.deliverButton(); }).join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->isPaused());

    // Once hidden, the screen is no longer a sink, so the press is lost.
    screen->hide();
    std::thread([&] { sinks.deliverButton(); }).join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->isPaused()) << "a hidden screen is no frame sink";
}

TEST_F(ComparisonScreenTest, WithoutACameraTheLiveAreaIsEmptyAndPlayIsDisabled) {
    screen->show();
    auto* play = screen->findChild<CGdipButton*>(name(kPlay));
    EXPECT_FALSE(play->isEnabled());
    EXPECT_EQ(play->labelText(), TextLookup::text("IDS_PLAY"));
    EXPECT_TRUE(screen->findChild<QLabel*>(name(kHints[0]))->isVisible());
    EXPECT_EQ(screen->findChild<QLabel*>(name(kHints[0]))->text(),
              TextLookup::text("IDS_COMPARE_PAUSE"));
    // Saves the empty screen for people to look at. The folder is created first because
    // QImage::save does not create folders.
    QDir().mkpath(TempProgramFolder::artifactsFolder());
    screen->screenPicture().save(TempProgramFolder::artifactsFolder() + "comparison_empty.png");
}

TEST_F(ComparisonScreenTest, CameraPulledOutEmptiesTheLiveAreaUnlessFrozen) {
    screen->setCameraState(true, false);
    screen->show();
    deliverFromCamera(sinks, frameOf(kRed));
    const QPoint live = area(0).center();
    ASSERT_TRUE(nearly(colourAt(*screen, live), QColor(220, 0, 0)));

    // Losing the camera must empty the live area, disable play and show the hint, without any
    // frame arriving.
    screen->setCameraState(false, false); // no frame tells the screen; the connection does
    EXPECT_TRUE(screen->findChild<QLabel*>(name(kHints[0]))->isVisible());
    EXPECT_FALSE(screen->findChild<CGdipButton*>(name(kPlay))->isEnabled());
    EXPECT_FALSE(nearly(colourAt(*screen, live), QColor(220, 0, 0)));

    screen->setCameraState(true, false);
    deliverFromCamera(sinks, frameOf(kRed));
    // A frame frozen before the loss stays, and play stays enabled so the pause can still be
    // lifted.
    screen->togglePaused();
    screen->setCameraState(false, false);
    EXPECT_TRUE(nearly(colourAt(*screen, live), QColor(220, 0, 0))) << "the frozen frame stays";
    EXPECT_TRUE(screen->findChild<CGdipButton*>(name(kPlay))->isEnabled()) << "and can be released";
}

TEST_F(ComparisonScreenTest, EnlargeButtonOpensTheImageViewerOnThatPicture) {
    screen->show();
    ASSERT_TRUE(screen->loadPicture(2, writePicture("two.bmp", kBlue)));
    cv::Mat shown;
    // The viewer runs its own event loop, so click() returns only after it closes. This timer
    // fires inside that loop, copies the shown picture and closes the viewer.
    QTimer::singleShot(100, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* viewer = qobject_cast<CImageViewDlg*>(w); viewer && viewer->isVisible()) {
                shown = viewer->picture().clone();
                viewer->reject();
            }
        }
    });
    screen->findChild<CGdipButton*>(name(kEnlarge[2]))->click();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.size(), cv::Size(320, 240));
    // Vec3b(220, 0, 0) is kBlue in BGR, read at the full 320 x 240 size, so the viewer got the
    // unscaled picture.
    EXPECT_EQ(shown.at<cv::Vec3b>(5, 5), cv::Vec3b(220, 0, 0));
}

TEST_F(ComparisonScreenTest, LightChoiceSwitchesTheCameraTwice300msApart) {
    screen->show();
    // Choosing the third light sends mode 3 at once and again about 300 ms later; 290 leaves slack
    // for the timer.
    screen->findChild<QRadioButton*>(name(kLights[2]))->click();
    ASSERT_EQ(camera->calls.size(), 1u);
    EXPECT_EQ(camera->calls[0].mode, 3);
    QTest::qWait(500);
    ASSERT_EQ(camera->calls.size(), 2u);
    EXPECT_EQ(camera->calls[1].mode, 3);
    EXPECT_GE(camera->calls[1].atMs - camera->calls[0].atMs, 290);
    EXPECT_EQ(screen->lightChoice(), 2);

    // With no camera the choice is still taken and kept. The wait covers the delayed second call,
    // which must find no device.
    camera.reset();
    screen->findChild<QRadioButton*>(name(kLights[0]))->click();
    QTest::qWait(400);
    EXPECT_TRUE(screen->findChild<QRadioButton*>(name(kLights[0]))->isChecked());
    EXPECT_EQ(screen->lightChoice(), 0);
}

TEST_F(ComparisonScreenTest, CameraGoneBetweenTheTwoLightCallsIsNotCalledAgain) {
    screen->show();
    // The first call goes out on the click, and the camera is gone before the repeat is due.
    screen->findChild<QRadioButton*>(name(kLights[1]))->click();
    camera.reset();
    QTest::qWait(450); // a dangling device would crash here
    SUCCEED();
}

TEST_F(ComparisonScreenTest, SaveWritesTheScreenAsAnUncompressedBitmapWithTheExactHeader) {
    screen->show();
    screen->loadPicture(1, writePicture("a.jpg", kRed));
    // Save writes to the member's Comparison folder as Li_, the page title text, fourteen digits
    // and .bmp, then reports success with the path.
    const QString path = screen->saveScreen();
    ASSERT_FALSE(path.isEmpty());
    const QString name = QFileInfo(path).fileName();
    EXPECT_EQ(QFileInfo(path).absolutePath(), f.app.m_memberImageFolder + "/Comparison");
    EXPECT_TRUE(QRegularExpression("^Li_" +
                                   QRegularExpression::escape(TextLookup::text("IDS_MAIN_SGDB")) +
                                   R"(_\d{14}\.bmp$)")
                    .match(name)
                    .hasMatch())
        << name.toStdString();
    ASSERT_EQ(f.tips.size(), 1);
    EXPECT_EQ(f.tips[0], "0:" + TextLookup::text("IDS_SAVE_SUCCESS") + " (" + path + ")");

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray b = file.readAll();
    const int w = screen->width();
    const int h = screen->height();
    // BMP rows are padded to four bytes. A 1020-wide screen gives 3060 bytes, already a multiple
    // of four, while 1021 would give 3063, rounded up to 3064.
    const int stride = (w * 3 + 3) / 4 * 4;
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(b.constData() + at); };
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(b.constData() + at); };
    // 54 bytes of file and info headers precede the pixels, and nothing else is in the file.
    ASSERT_EQ(b.size(), 54 + stride * h);
    EXPECT_EQ(b.left(2), "BM");
    EXPECT_EQ(u32(2), quint32(b.size()));
    EXPECT_EQ(u32(6), 0u);
    EXPECT_EQ(u32(10), 54u);
    // A 40-byte BITMAPINFOHEADER with positive height, one plane and 24 bits per pixel. Offsets 30
    // to 53 (compression, image size, resolutions, colour counts) must all be zero.
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), quint32(w));
    EXPECT_EQ(u32(22), quint32(h));
    EXPECT_EQ(u16(26), 1);
    EXPECT_EQ(u16(28), 24);
    for (int at = 30; at < 54; at += 4)
        EXPECT_EQ(u32(at), 0u) << "header field at " << at;

    // Rows bottom-up: the middle of picture 1 is red in the file.
    const QPoint mid = area(1).center();
    // Positive height means bottom-up rows, so screen row y is file row h - 1 - y. Pixels are
    // stored B, G, R, hence px[2] is red.
    const char* px = b.constData() + 54 + (h - 1 - mid.y()) * stride + mid.x() * 3;
    EXPECT_NEAR(uchar(px[2]), 220, 3);
    EXPECT_NEAR(uchar(px[0]), 0, 3);
}

struct BlockCase {
    const char* name;
    const char* blocker; // a plain file where a folder must go, relative to the program folder
};

void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.name;
}

class UnwritableSave : public ComparisonScreenTest,
                       public ::testing::WithParamInterface<BlockCase> {};

TEST_P(UnwritableSave, GivesAnErrorTipAndNoSuccessTip) {
    // The member folder is removed so the blocker file can stand where the save needs a folder.
    QDir(f.app.m_memberImageFolder).removeRecursively();
    f.dir.write(GetParam().blocker, "keep me");
    screen->show();
    EXPECT_TRUE(screen->saveScreen().isEmpty());
    ASSERT_EQ(f.tips.size(), 1);
    EXPECT_TRUE(f.tips[0].startsWith("1:" + TextLookup::text("IDS_WARN_FILE")))
        << f.tips[0].toStdString();
    // The failed save must not delete or overwrite the blocking file.
    EXPECT_EQ(f.dir.read(GetParam().blocker), "keep me");
}

INSTANTIATE_TEST_SUITE_P(Folders, UnwritableSave,
                         ::testing::Values(BlockCase{"ComparisonIsAFile",
                                                     "Guests-Image/Li/Comparison"},
                                           BlockCase{"MemberFolderIsAFile", "Guests-Image/Li"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComparisonScreenTest, ReadOnlyComparisonFolderGivesAnErrorTip) {
    const QString folder = f.app.m_memberImageFolder + "/Comparison";
    ASSERT_TRUE(QDir().mkpath(folder));
    // Read and execute only. The check below skips the test where the process can write anyway.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    if (QFileInfo(folder).isWritable()) {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "running with rights that ignore folder permissions";
    }
    screen->show();
    EXPECT_TRUE(screen->saveScreen().isEmpty());
    // Write permission is restored before any ASSERT can return early, so the temporary folder
    // stays removable.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(f.tips.size(), 1);
    EXPECT_TRUE(f.tips[0].startsWith("1:"));
    // A failed save leaves no partial file behind.
    EXPECT_TRUE(QDir(folder).isEmpty());
}

TEST_F(ComparisonScreenTest, PrintingDeletesNoSavedFileAndWritesNone) {
    screen->show();
    const QString saved = screen->saveScreen();
    ASSERT_FALSE(saved.isEmpty());
    const QByteArray before = f.dir.read(QDir(f.dir.path()).relativeFilePath(saved));
    const QString pdf = f.dir.file("printed.pdf");
    QString documentName;
    // One idle printer, so printing goes on to the print dialog seam.
    const auto printers = [] {
        return QList<PageExport::PrinterEntry>{{QStringLiteral("Front desk"), QPrinter::Idle}};
    };
    // The seams are file dialog, print dialog and printer list. This print dialog accepts, records
    // the job name and redirects output to a PDF file.
    PageExport::setSeamsForTesting({{},
                                    [&](QPrinter& printer) {
                                        documentName = printer.docName();
                                        printer.setOutputFormat(QPrinter::PdfFormat);
                                        printer.setOutputFileName(pdf);
                                        return true;
                                    },
                                    printers});
    EXPECT_TRUE(screen->printScreen());
    EXPECT_TRUE(QFile::exists(saved)) << "the operator's saved screen stays";
    EXPECT_EQ(f.dir.read(QDir(f.dir.path()).relativeFilePath(saved)), before);
    // The job is named after the page, not after the customer's file.
    EXPECT_TRUE(documentName.startsWith(TextLookup::text("IDS_MAIN_SGDB") + " "));
    EXPECT_FALSE(documentName.contains("Li_"));
    EXPECT_TRUE(f.dir.read("printed.pdf").startsWith("%PDF"));

    // A cancelled print dialog fails printing, keeps the saved file as the only one and adds no
    // tip.
    PageExport::setSeamsForTesting({{}, [](QPrinter&) { return false; }, printers});
    EXPECT_FALSE(screen->printScreen());
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_EQ(QDir(f.app.m_memberImageFolder + "/Comparison").entryList(QDir::Files).size(), 1);
    EXPECT_EQ(f.tips.size(), 1) << "printing shows no save tip";

    // With no printer at all, printing fails with the no-printer error tip.
    PageExport::setSeamsForTesting({{}, {}, [] { return QList<PageExport::PrinterEntry>{}; }});
    EXPECT_FALSE(screen->printScreen());
    EXPECT_EQ(f.tips.last(), "1:" + TextLookup::text("IDS_NO_PRINTER"));
}

TEST_F(ComparisonScreenTest, PrintedPageLeavesOutButtonsAndDoubleClickHints) {
    screen->show();
    const QImage onScreen = screen->screenPicture();
    // On the export page, buttons, light choices and double-click hints must be absent, yet
    // visible again on screen afterwards. The picture areas must match the screen exactly.
    const QImage printed = PageExport::printPicture(screen->exportPage());
    ASSERT_EQ(printed.size(), onScreen.size());
    for (int id : {kPlay, kSave, kPrint, kLights[0], kHints[1]}) {
        const QRect r = screen->findChild<QWidget*>(name(id))->geometry();
        EXPECT_NE(printed.copy(r), onScreen.copy(r)) << id << " is printed";
        EXPECT_TRUE(screen->findChild<QWidget*>(name(id))->isVisible())
            << id << " is back on screen";
    }
    EXPECT_EQ(printed.copy(area(0)), onScreen.copy(area(0))) << "the pictures are the page";
}

TEST_F(ComparisonScreenTest, WithTheWifiCameraTheLiveAreaSaysUsbOnlyAndPlayIsOff) {
    // The wifi camera gives no usable live area. The hint says so, play is disabled and the camera
    // key is ignored until a USB camera is reported.
    screen->setCameraState(true, true);
    screen->show();
    auto* hint = screen->findChild<QLabel*>(name(kHints[0]));
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), TextLookup::text("IDS_COMPARE_WIFI"));
    EXPECT_FALSE(screen->findChild<CGdipButton*>(name(kPlay))->isEnabled());
    std::thread([&] { sinks.deliverButton(); }).join();
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen->isPaused()) << "nor does the camera's button pause";

    screen->setCameraState(true, false);
    EXPECT_EQ(hint->text(), TextLookup::text("IDS_COMPARE_PAUSE"));
    EXPECT_TRUE(screen->findChild<CGdipButton*>(name(kPlay))->isEnabled());
}

TEST_F(ComparisonScreenTest, PdfExportWritesTheChosenFileWithItsExtension) {
    screen->show();
    QString proposed;
    // The file dialog returns a name without an extension, so the export must add .pdf.
    PageExport::setSeamsForTesting({[&](QWidget*, const QString& p) {
                                        proposed = p;
                                        return f.dir.file("visit");
                                    },
                                    {},
                                    {}});
    ASSERT_TRUE(screen->exportPdf());
    EXPECT_TRUE(proposed.startsWith(f.app.m_memberImageFolder + "/Comparison/Li_"));
    EXPECT_TRUE(proposed.endsWith(".pdf"));
    EXPECT_TRUE(f.dir.read("visit.pdf").startsWith("%PDF"));
    QDir().mkpath(TempProgramFolder::artifactsFolder());
    // QFile::copy does not overwrite, so any old artifact is removed first.
    QFile::remove(TempProgramFolder::artifactsFolder() + "comparison_screen.pdf");
    QFile::copy(f.dir.file("visit.pdf"),
                TempProgramFolder::artifactsFolder() + "comparison_screen.pdf");
    // The PDF's text must carry the member name and none of the double-click hint text.
    const QString text = PdfText::text(f.dir.file("visit.pdf"));
    EXPECT_TRUE(text.contains("Li")) << text.toStdString();
    EXPECT_FALSE(text.contains(TextLookup::text("IDS_COMPARE_DOUBLECLICK"))) << "no hints";
    ASSERT_EQ(f.tips.size(), 1);
    EXPECT_TRUE(f.tips[0].startsWith("0:"));
}

TEST_F(ComparisonScreenTest, DoubleClickOnTheLiveAreaOpensTheVideoViewerWithTheFrozenFrame) {
    screen->setCameraState(true, false);
    screen->show();
    deliverFromCamera(sinks, frameOf(kRed));
    screen->togglePaused();
    QImage seen;
    // Inside the viewer's event loop, a blue frame delivered while paused must not reach the
    // viewer, which keeps the frozen red frame.
    QTimer::singleShot(100, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* viewer = qobject_cast<CVideoViewDlg*>(w); viewer && viewer->isVisible()) {
                sinks.deliverFrame(frameOf(kBlue)); // paused: the viewer still gets red
                seen = viewer->currentFrame();
                viewer->reject();
            }
        }
    });
    QTest::mouseDClick(screen.get(), Qt::LeftButton, Qt::NoModifier, area(0).center());
    ASSERT_FALSE(seen.isNull());
    EXPECT_EQ(QColor(seen.pixel(10, 10)), QColor(220, 0, 0));
    // The viewer must not stay parented to the screen after it closes.
    EXPECT_EQ(screen->findChildren<CVideoViewDlg*>().size(), 0) << "forgotten when closed";
}

TEST_F(ComparisonScreenTest, ScreenCanBeDestroyedWhileTheCameraDelivers) {
    screen->setCameraState(true, false);
    screen->show();
    std::atomic<bool> stop{false};
    const cv::Mat frame = frameOf(kRed);
    // Frames are delivered nonstop while the screen is destroyed. The screen must unregister
    // itself so the thread never calls a deleted sink.
    std::thread camera([&] {
        while (!stop)
            sinks.deliverFrame(frame);
    });
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(2);
    }
    screen.reset();
    QCoreApplication::processEvents();
    stop = true;
    camera.join();
    // After destruction no sink is left registered.
    EXPECT_FALSE(sinks.hasSink());
}

} // namespace

namespace {

// The screen as a salon sees it: three stored pictures beside a frozen live
// frame. The picture is left in the artifacts folder for people to look at; on
// a real display VELATRIX_LOOK_MS keeps the window up that long for a screenshot.
TEST_F(ComparisonScreenTest, LooksRightWithThreePicturesAndAFrozenLiveFrame) {
    screen->setCameraState(true, false);
    ASSERT_TRUE(Presetting::writeOrgName(f.app, "Velatrix Salon"));
    screen->resize(1020, 974);
    screen->show();
    // Sample pictures come from the built program folder, not the temporary one.
    const QString photos = TempProgramFolder::builtProgramFolder() + "PreSetting/image/";
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(screen->loadPicture(i, photos + QString("singleface%1.jpg").arg(i)));
    cv::Mat live = cv::imread((photos + "type1.jpg").toStdString());
    ASSERT_FALSE(live.empty());
    deliverFromCamera(sinks, live);
    screen->togglePaused();
    // Delivered after pausing, this blue frame must not replace the frozen one, which the centre
    // check below confirms.
    deliverFromCamera(sinks, frameOf(kBlue));
    screen->refreshControls();

    const QImage shot = screen->screenPicture();
    QDir().mkpath(TempProgramFolder::artifactsFolder());
    shot.save(TempProgramFolder::artifactsFolder() + "comparison_screen.png");
    EXPECT_FALSE(nearly(QColor(shot.pixel(area(0).center())), QColor(0, 0, 220)));
    // With all four areas filled, the labels named by these ids must be hidden.
    for (int id : {1119, 1120, 1121, 1122})
        EXPECT_FALSE(screen->findChild<QLabel*>(QString::number(id))->isVisible()) << id;

    if (const int ms = qEnvironmentVariableIntValue("VELATRIX_LOOK_MS"); ms > 0)
        QTest::qWait(ms);
}

} // namespace
