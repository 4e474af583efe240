/*
 * Exercises the capture panel CPreviewDlg by building it against a fake USB camera system, a
 * factory of fake Wi-Fi cameras and main-window callbacks that only count or record what they are
 * asked. Tests drive it as a user and a camera would: they fire its timers by object name, click
 * its numbered buttons and push solid or noisy frames. They then read back slots, tips, lights and
 * visibility. Every helper that touches panel needs make() or streaming() to have run first. The
 * derived steady fixture turns steady capture on in the settings file before building the panel
 * and paces bursts of noisy synthetic skin frames one reduction at a time.
 */
#include "CConectFailDlg.h"
#include "CGdipButton.h"
#include "CNetCameraCapture.h"
#include "CPictureEx.h"
#include "CPreviewDlg.h"
#include "CTessalyApp.h"
#include "CameraMessage.h"
#include "CaptureIds.h"
#include "CurrentMember.h"
#include "DataPaths.h"
#include "FakeCamera.h"
#include "FrameSinks.h"
#include "IniFile.h"
#include "MemberRecord.h"
#include "NoisyBurst.h"
#include "SkinAnalyses.h"
#include "SyntheticSkin.h"
#include "TempProgramFolder.h"
#include "TextLookup.h"
#include "TipRecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <opencv2/imgproc.hpp>

#include <cerrno>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace CaptureIds;

// Expectations go through the same lookup the panel uses, so they hold in whichever language file
// is loaded.
QString text(const char* key) {
    return TextLookup::text(key);
}

// Light numbers run 1 to 3; lightText(2) reads keys[1], the "IDS_RADIO_POR" text. Any other number
// indexes outside the array.
QString lightText(int light) {
    const char* keys[] = {"IDS_RADIO_WHITE", "IDS_RADIO_POR", "IDS_RADIO_UV"};
    return text(keys[light - 1]);
}

// Members are destroyed in reverse order, so panel, declared last, goes before window, network,
// cameras and sinks, all of which it was given pointers to or a parent in.
class PreviewDlgTest : public ::testing::Test {
protected:
    // Tips the app raises are appended to tips as "<n>:<text>". The 1370-pixel width is what the
    // video geometry check in the first test is computed from.
    void SetUp() override {
        TipRecorder::install(app, tips);
        window.resize(1370, 850);
        window.show();
    }

    // Each call replaces panel, destroying any earlier one first. The Wi-Fi factory counts starts
    // and keeps a raw pointer to the newest camera, which is valid only while the panel still owns
    // it.
    CPreviewDlg& make() {
        CPreviewDlg::Cameras c;
        c.sinks = &sinks;
        c.system = &cameras;
        c.network = [this](const NetworkCamera::Request& r) {
            // networksAlive is handed to each fake camera so a test can check that none outlive
            // the panel.
            auto camera = std::make_unique<FakeNetworkCamera>(r, &networksAlive);
            network = camera.get();
            ++networkStarts;
            return camera;
        };
        CPreviewDlg::MainWindowCalls calls;
        // Analysis results are written into the fixture's items through this reference, so tests
        // can inspect them after a run.
        calls.itemResults = [this]() -> ItemResults& { return items; };
        calls.startRun = [this] { ++runs; };
        calls.discardResults = [this] { ++discards; };
        calls.comparisonLight = [this](int choice) { comparisonLights.push_back(choice); };
        calls.showAbout = [this] { ++abouts; };
        // The panel is sized to the window because its layout positions the video from its own
        // width.
        panel = std::make_unique<CPreviewDlg>(&window, std::move(c), std::move(calls));
        panel->resize(window.size());
        panel->show();
        return *panel;
    }

    // A panel whose USB camera streams after the first detection.
    CPreviewDlg& streaming() {
        // Plugging in before the panel exists means the first detection, timer 14, finds a camera
        // and opens it; the first test shows firing it sets the streaming flag.
        cameras.plugIn();
        make();
        fire(14);
        return *panel;
    }

    // Fires a timer by its number, as its interval ending would.
    void fire(int id) {
        // Timers carry the object name "timer<id>". Invoking timeout emits the signal at once, so
        // the handler runs synchronously whatever the interval. A failed ASSERT returns only from
        // fire, not from the test.
        auto* timer = panel->findChild<QTimer*>(QStringLiteral("timer%1").arg(id));
        ASSERT_NE(timer, nullptr) << id;
        QMetaObject::invokeMethod(timer, "timeout");
    }
    // isVisibleTo(panel) judges the widget against the panel, so the answer does not depend on the
    // top-level window being mapped; a child that cannot be found counts as hidden.
    bool shown(const QString& name) const {
        auto* w = panel->findChild<QWidget*>(name);
        return w && w->isVisibleTo(panel.get());
    }
    bool shown(int id) const { return shown(QString::number(id)); }
    // Widgets are found by their numeric id as object name; an id that is not a CGdipButton yields
    // null, which click would dereference.
    CGdipButton* button(int id) const {
        return panel->findChild<CGdipButton*>(QString::number(id));
    }
    void click(int id) { button(id)->click(); }
    // All three channels carry value, so the first pixel of a slot later tells which capture
    // filled it.
    void capture(int value) {
        cameras.pushFrame(solidFrame(value, value, value));
        click(kCaptureButton);
    }
    // Returns channel 0 of pixel (0,0) of a filled slot, or -1 for an empty one; with capture(30)
    // in slot 2, slotValue(2) is 30.
    int slotValue(int slot) const {
        const cv::Mat& m = panel->sequence().picture(slot);
        return panel->sequence().isFilled(slot) ? m.at<cv::Vec3b>(0, 0)[0] : -1;
    }

    // dir must precede app, which is built from its path; members are initialised in declaration
    // order.
    TempProgramFolder dir{"Language", "PreSetting", "icons"};
    CTessalyApp app{dir.path()};
    QStringList tips;
    FrameSinks sinks;
    FakeCameraSystem cameras;
    ItemResults items = makeItemResults();
    int runs = 0;
    int discards = 0;
    int abouts = 0;
    std::vector<int> comparisonLights;
    int networksAlive = 0;
    int networkStarts = 0;
    FakeNetworkCamera* network = nullptr;
    QWidget window;
    std::unique_ptr<CPreviewDlg> panel;
};

// Until the camera streams only the waiting animation is shown, and the detection timer is armed.
TEST_F(PreviewDlgTest, StartsWaitingAndShowsTheControlsOnceTheCameraStreams) {
    cameras.plugIn();
    make();
    EXPECT_TRUE(shown(kWaiting)) << "waiting animation";
    for (int id : {kVideo, kCaptureButton, kModeSwitch, kTipLine, kRealTimeCheck, kStartAnalysis,
                   kRetake, kFullFaceThumbs[0]})
        EXPECT_FALSE(shown(id)) << id;
    EXPECT_TRUE(panel->isTimerActive(14));
    EXPECT_EQ(panel->lightBadgeText(), QString()) << "no light named without a picture";
    // The video is 640x480, 40 pixels down, at x = (1370 - 640) * 11 / 25 = 8030 / 25, which
    // integer division makes 321.
    EXPECT_EQ(panel->findChild<QWidget*>(QString::number(kVideo))->geometry(),
              QRect((1370 - 640) * 11 / 25, 40, 640, 480));

    fire(14);
    EXPECT_EQ(app.m_panelCameraStreaming, 1);
    EXPECT_FALSE(shown(kWaiting));
    for (int id : {kVideo, kCaptureButton, kModeSwitch, kTipLine, kRealTimeCheck,
                   kFullFaceThumbs[0], kFullFaceThumbs[5]})
        EXPECT_TRUE(shown(id)) << id;
    for (int id : {kStartAnalysis, kRetake, kSingleThumbs[0], kLiveResult})
        EXPECT_FALSE(shown(id)) << id;
    // Streaming starts at slot 1, whose prompt is the forehead, under white light.
    EXPECT_EQ(panel->tipText(), text("IDS_MOVETO_forehead"));
    EXPECT_EQ(panel->lightBadgeText(), lightText(1));
    // White light two seconds later, and again 300 ms after that.
    EXPECT_TRUE(cameras.lights.empty());
    EXPECT_TRUE(panel->isTimerActive(22));
    fire(22);
    EXPECT_TRUE(panel->isTimerActive(19));
    fire(19);
    EXPECT_EQ(cameras.lights, (std::vector<int>{1, 1}));
    EXPECT_EQ(comparisonLights, (std::vector<int>{0}));
}

// Each full-face capture fills the next slot, advances the prompt and sends the light of the slot
// that follows; the sixth returns to white and swaps the capture button for Start Analysis.
TEST_F(PreviewDlgTest, SixFullFaceCapturesWalkThePromptsAndLights) {
    streaming();
    struct Step {
        const char* prompt;
        int light;
        bool retakeShown;
    };
    const Step steps[] = {
        {"IDS_MOVETO_eyes", 1, true},     {"IDS_MOVETO_faceL", 2, true},
        {"IDS_MOVETO_Nosewing", 2, true}, {"IDS_MOVETO_faceR", 2, true},
        {"IDS_MOVETO_Nose", 3, true},     {"IDS_MOVETO_FINISH", 1, true},
    };
    // Capture i+1 uses value 10*(i+1), so slot i+1 must read back that value.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_TRUE(shown(kCaptureButton));
        capture(10 * (i + 1));
        EXPECT_EQ(panel->tipText(), text(steps[i].prompt));
        ASSERT_FALSE(cameras.lights.empty());
        EXPECT_EQ(cameras.lights.back(), steps[i].light);
        EXPECT_EQ(shown(kRetake), steps[i].retakeShown);
        EXPECT_EQ(slotValue(i + 1), 10 * (i + 1));
        EXPECT_EQ(panel->lightBadgeText(), lightText(steps[i].light)) << "the light is named";
    }
    EXPECT_EQ(cameras.lights, (std::vector<int>{1, 2, 2, 2, 3, 1}));
    EXPECT_FALSE(shown(kCaptureButton));
    EXPECT_TRUE(shown(kStartAnalysis));
    // A seventh frame changes no slot.
    cameras.pushFrame(solidFrame(99, 99, 99));
    EXPECT_EQ(slotValue(6), 60);
}

// Retake in full-face mode releases the last filled slot only, restores that slot's prompt and
// light, and asks the main window to discard results, since they no longer match.
TEST_F(PreviewDlgTest, RetakeAfterSixReleasesOnlyTheLastAndDropsOldResults) {
    streaming();
    for (int i = 1; i <= 6; ++i)
        capture(i);
    click(kRetake);
    EXPECT_FALSE(panel->sequence().isFilled(6));
    EXPECT_EQ(slotValue(5), 5);
    EXPECT_EQ(panel->tipText(), text("IDS_MOVETO_Nose"));
    EXPECT_TRUE(shown(kCaptureButton));
    EXPECT_FALSE(shown(kStartAnalysis));
    EXPECT_TRUE(shown(kRetake));
    EXPECT_EQ(cameras.lights.back(), 3);
    EXPECT_EQ(discards, 1);

    // Five more retakes empty slots 5 down to 1; with none filled the Retake button hides and the
    // light is back to white.
    for (int i = 5; i >= 1; --i)
        click(kRetake);
    EXPECT_EQ(panel->sequence().nextSlot(), 1);
    EXPECT_FALSE(shown(kRetake)) << "nothing left to retake";
    EXPECT_EQ(cameras.lights.back(), 1);
}

// In single-area mode one press starts a timed sequence over three lights; the button is disabled
// and relabelled, and the tip says not to move.
TEST_F(PreviewDlgTest, OneSingleAreaPressGivesThreeCapturesUnderThreeLights) {
    streaming();
    click(kModeSwitch);
    EXPECT_EQ(panel->tipText(), text("IDS_MOVETO_SINGLE"));
    EXPECT_FALSE(shown(kFullFaceThumbs[0]));
    EXPECT_TRUE(shown(kSingleThumbs[0]));
    EXPECT_EQ(button(kModeSwitch)->labelText(), text("IDS_EXCHANGE_FULLFACE"));
    EXPECT_EQ(button(kRetake)->labelText(), text("IDS_RETAKE"));
    cameras.lights.clear();

    capture(11);
    EXPECT_FALSE(button(kCaptureButton)->isEnabled());
    EXPECT_EQ(button(kCaptureButton)->labelText(), text("IDS_WAIT"));
    EXPECT_TRUE(panel->tipEmphasis());
    EXPECT_EQ(panel->tipText(), text("IDS_MOVETO_nomove"));
    // Timer 15 steps the sequence; timer 18 animates the tip, appending one dot per firing, so two
    // firings give "..".
    EXPECT_TRUE(panel->isTimerActive(15));
    EXPECT_TRUE(panel->isTimerActive(18));
    fire(18);
    fire(18);
    EXPECT_EQ(panel->tipText(), text("IDS_MOVETO_nomove") + "..");

    // The press filled slots 1 and 2 with 11; each step captures the frame on hand, so the first
    // step fills slots 3 to 5 with 22 and the second slot 6 with 33.
    cameras.pushFrame(solidFrame(22, 22, 22));
    fire(15);
    cameras.pushFrame(solidFrame(33, 33, 33));
    fire(15);
    EXPECT_EQ((std::vector<int>{slotValue(1), slotValue(2), slotValue(3), slotValue(4),
                                slotValue(5), slotValue(6)}),
              (std::vector<int>{11, 11, 22, 22, 22, 33}));
    // Lights were cleared after the switch, so the list holds only the light sent after each of
    // the three captures.
    EXPECT_EQ(cameras.lights, (std::vector<int>{2, 3, 1}));
    // The step after the last capture ends the sequence.
    EXPECT_TRUE(panel->isTimerActive(15));
    fire(15);
    EXPECT_TRUE(button(kCaptureButton)->isEnabled());
    EXPECT_EQ(button(kCaptureButton)->labelText(), text("IDS_CAPTURE"));
    EXPECT_FALSE(shown(kCaptureButton));
    EXPECT_TRUE(shown(kStartAnalysis));
    EXPECT_TRUE(shown(kRetake));
    EXPECT_FALSE(panel->isTimerActive(18));
    EXPECT_FALSE(panel->tipEmphasis());
    EXPECT_EQ(panel->tipText(), text("IDS_MOVETO_FINISH_SINGLE")) << "three pictures, not six";

    // Unlike full-face mode, a single-area retake releases all six slots.
    click(kRetake);
    EXPECT_EQ(panel->sequence().nextSlot(), 1) << "single-area retake releases all";
    EXPECT_EQ(panel->tipText(), text("IDS_MOVETO_SINGLE"));
}

// Here the timers run for real. The start-up white and its repeat are fired by hand so that only
// the sequence's own lights are counted.
TEST_F(PreviewDlgTest, SingleAreaStepsComeTwoSecondsApartOnTheRealTimers) {
    streaming();
    click(kModeSwitch);
    // The white light of start-up and of the switch, and its repeat, out of the way.
    fire(22);
    fire(19);
    cameras.pushFrame(solidFrame(5, 5, 5));
    QElapsedTimer clock;
    clock.start();
    cameras.lights.clear();
    click(kCaptureButton);
    std::vector<qint64> at{clock.elapsed()};
    // Each light is sent twice, so a count turning odd marks the first send of a new light. at[0]
    // is the press time, and the loop gives up after 12 seconds.
    while (cameras.lights.size() < 6 && clock.elapsed() < 12000) { // each light is sent twice
        const std::size_t before = cameras.lights.size();
        QTest::qWait(20);
        if (cameras.lights.size() != before && cameras.lights.size() % 2 == 1)
            at.push_back(clock.elapsed());
    }
    ASSERT_EQ(at.size(), 3u);
    // Two seconds apart; a coarse timer may fire 5 % early, a busy machine late.
    for (std::size_t i = 1; i < at.size(); ++i) {
        // 1800 ms allows a coarse timer firing up to 5 % early on a two-second step, and 3500 ms
        // allows a slow machine.
        EXPECT_GE(at[i] - at[i - 1], 1800);
        EXPECT_LE(at[i] - at[i - 1], 3500);
    }
    EXPECT_EQ(cameras.lights, (std::vector<int>{2, 2, 3, 3, 1, 1}));
    // The sequence's closing step comes on the real timer too, within three seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(kStartAnalysis); }, 3000));
}

// Switching modes releases every capture and goes back to white; switching out of a running
// single-area sequence also stops both its timers and re-enables the capture button.
TEST_F(PreviewDlgTest, ModeSwitchReleasesCapturesAndStopsASequence) {
    streaming();
    capture(1);
    capture(2);
    click(kModeSwitch);
    EXPECT_EQ(panel->sequence().nextSlot(), 1);
    EXPECT_EQ(cameras.lights.back(), 1);
    capture(3); // single area: starts a sequence
    EXPECT_TRUE(panel->isTimerActive(15));
    click(kModeSwitch);
    EXPECT_FALSE(panel->isTimerActive(15));
    EXPECT_FALSE(panel->isTimerActive(18));
    EXPECT_FALSE(panel->tipEmphasis());
    EXPECT_EQ(panel->sequence().nextSlot(), 1);
    EXPECT_TRUE(shown(kFullFaceThumbs[0]));
    EXPECT_FALSE(shown(kSingleThumbs[1]));
    EXPECT_TRUE(button(kCaptureButton)->isEnabled());
    EXPECT_EQ(panel->tipText(), text("IDS_MOVETO_forehead"));
}

// Start Analysis with five slots refuses with a tip and keeps the slots; items stay untouched, so
// the pores picture still reads 0.
TEST_F(PreviewDlgTest, StartAnalysisNeedsAllSixThenFillsTheItemsAndHandsBack) {
    streaming();
    for (int i = 1; i <= 5; ++i)
        capture(i * 20);
    click(kStartAnalysis);
    EXPECT_EQ(tips, QStringList{"1:" + text("IDS_NOT_FINISH")});
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(panel->sequence().nextSlot(), 6) << "the five captures stay";
    EXPECT_EQ(items[kPores].detectionImage.at<cv::Vec3b>(0, 0)[0], 0);

    // A loaded visit may have left an item without a picture.
    items[kTexture].detectionImage.release();
    cameras.pushFrame(solidFrame(120, 120, 120, 1280, 720));
    click(kCaptureButton);
    click(kStartAnalysis);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(panel->tipText(), text("IDS_MOVETO_ANALYSISING"));
    EXPECT_FALSE(shown(kVideo));
    EXPECT_FALSE(shown(kStartAnalysis));
    // Slots hold 20, 40, ..., 120. Water/oil and gloss take slot 1, texture 2, skin colour 3, red
    // streaks 4, spots and sensitivity 5, and pores 6.
    const std::pair<int, int> expected[] = {
        {kWaterOil, 20},   {kGloss, 20},  {kTexture, 40},      {kSkinColour, 60},
        {kRedStreaks, 80}, {kSpots, 100}, {kSensitivity, 100}, {kPores, 120},
    };
    for (const auto& [item, value] : expected) {
        SCOPED_TRACE(item);
        ASSERT_FALSE(items[item].detectionImage.empty());
        EXPECT_EQ(items[item].detectionImage.at<cv::Vec3b>(0, 0)[0], value);
    }
    // The items receive the slot picture at its captured size, here the 1280x720 sixth frame.
    EXPECT_EQ(items[kPores].detectionImage.size(), cv::Size(1280, 720));
    EXPECT_EQ(slotValue(1), 20) << "the copy leaves the slots in place";

    // Going back to the capture layout releases the slots and restores the video, the button and
    // the first prompt.
    panel->returnToCaptureLayout();
    EXPECT_EQ(panel->sequence().nextSlot(), 1);
    EXPECT_TRUE(shown(kVideo));
    EXPECT_TRUE(shown(kCaptureButton));
    EXPECT_EQ(panel->tipText(), text("IDS_MOVETO_forehead"));
}

// Each case starts from a shown panel in the capture layout with run counting reset, then arranges
// a state, pushes a frame and presses the camera's own button.
TEST_F(PreviewDlgTest, CameraButtonCapturesOrStartsOnlyWhenTheButtonWouldWork) {
    streaming();
    struct Case {
        const char* name;
        std::function<void()> arrange;
        int slotsAfter;
        int runsAfter;
    };
    // "all six" starts an analysis instead of capturing. A running single-area sequence has
    // already filled two slots and ignores the press. A waiting or hidden panel takes nothing.
    const Case cases[] = {
        {"capturing", [] {}, 1, 0},
        {"all six",
         [this] {
             for (int i = 0; i < 6; ++i)
                 capture(i);
         },
         6, 1},
        {"single-area sequence running",
         [this] {
             click(kModeSwitch);
             capture(1);
         },
         2, 0},
        {"waiting for a camera", [this] { panel->showCaptureControls(false); }, 0, 0},
        // Another screen is shown: the press is not the panel's.
        {"panel hidden", [this] { panel->hide(); }, 0, 0},
        {"panel hidden with all six",
         [this] {
             for (int i = 0; i < 6; ++i)
                 capture(i);
             panel->hide();
         },
         6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->show();
        panel->returnToCaptureLayout();
        runs = 0;
        c.arrange();
        cameras.pushFrame(solidFrame(9, 9, 9));
        cameras.pressButton();
        // The camera button press is delivered through the event loop, so events are processed
        // before the slots are counted.
        QCoreApplication::processEvents();
        int filled = 0;
        for (int slot = 1; slot <= CaptureSequence::kSlots; ++slot)
            filled += panel->sequence().isFilled(slot) ? 1 : 0;
        EXPECT_EQ(filled, c.slotsAfter);
        EXPECT_EQ(runs, c.runsAfter);
    }
}

// A frame of a new size replaces the current frame at that size, and a capture takes that size; a
// single-channel frame is dropped, so the last colour frame remains.
TEST_F(PreviewDlgTest, FramesOfANewSizeRecreateTheCurrentFrame) {
    streaming();
    cameras.pushFrame(solidFrame(1, 2, 3));
    EXPECT_EQ(panel->currentFrameCopy().size(), cv::Size(640, 480));
    cameras.pushFrame(solidFrame(4, 5, 6, 1280, 720));
    EXPECT_EQ(panel->currentFrameCopy().size(), cv::Size(1280, 720));
    click(kCaptureButton);
    EXPECT_EQ(panel->sequence().picture(1).size(), cv::Size(1280, 720));
    // Not a colour picture: ignored.
    cameras.pushFrame(cv::Mat(480, 640, CV_8UC1, cv::Scalar(7)));
    EXPECT_EQ(panel->currentFrameCopy().at<cv::Vec3b>(0, 0), cv::Vec3b(4, 5, 6));
}

// Before timer 14 opens a camera, a frame handed straight to the sink leaves the current frame
// identical, with a largest difference of zero.
TEST_F(PreviewDlgTest, FramesAreIgnoredUntilACameraStreams) {
    cameras.plugIn();
    make();
    const cv::Mat before = panel->currentFrameCopy();
    panel->frameSink().OnCameraFrame(solidFrame(50, 50, 50));
    EXPECT_EQ(cv::norm(panel->currentFrameCopy(), before, cv::NORM_INF), 0.0);
}

// Live detection runs the item of the next empty slot on each frame. The expected picture comes
// from the same function, so the comparison demands exact equality.
TEST_F(PreviewDlgTest, RealTimeDetectionRunsTheItemOfTheNextSlot) {
    streaming();
    cv::Mat frame(480, 640, CV_8UC3);
    cv::randu(frame, 0, 255);
    auto live = [&] {
        cameras.pushFrame(frame);
        return panel->liveResultCopy();
    };
    EXPECT_TRUE(live().empty()) << "off by default";
    panel->findChild<QCheckBox*>(QString::number(kRealTimeCheck))->setChecked(true);
    EXPECT_TRUE(shown(kLiveResult));
    cv::Mat expected;
    shineRatio(frame, expected, true);
    EXPECT_EQ(cv::norm(live(), expected, cv::NORM_INF), 0.0) << "water/oil at slot 1";
    // After six captures the frame is made a solid colour with a dark filled disc of radius 6 at
    // the centre, and the pores function is expected.
    for (int i = 0; i < 6; ++i)
        capture(i);
    frame.setTo(cv::Scalar(30, 60, 200));
    cv::circle(frame, {320, 240}, 6, cv::Scalar(10, 10, 10), -1);
    poreBlobs(frame, expected, true);
    EXPECT_EQ(cv::norm(live(), expected, cv::NORM_INF), 0.0) << "pores when all are filled";
    panel->findChild<QCheckBox*>(QString::number(kRealTimeCheck))->setChecked(false);
    EXPECT_FALSE(shown(kLiveResult));
    EXPECT_TRUE(live().empty());
}

// A USB camera pulled out mid-sequence loses its device and thread, releases every capture and
// waits again; OnDeviceChange is called directly, as a device notification would.
TEST_F(PreviewDlgTest, CameraPulledOutWhileCapturingReleasesEverythingAndWaits) {
    streaming();
    capture(1);
    capture(2);
    cameras.pullOut();
    panel->OnDeviceChange();
    EXPECT_EQ(app.m_panelCameraStreaming, 0);
    EXPECT_EQ(panel->cameraDevice(), nullptr);
    EXPECT_EQ(cameras.destroyed, cameras.created) << "the device and its thread are gone";
    EXPECT_EQ(panel->sequence().nextSlot(), 1);
    EXPECT_FALSE(shown(kCaptureButton));
    EXPECT_FALSE(shown(kVideo));
    EXPECT_TRUE(shown(kWaiting));
    EXPECT_FALSE(shown(kRetry));
    EXPECT_TRUE(panel->isTimerActive(17));

    // Timer 17 ends the wait: the failure notice, with its Wi-Fi camera button, and Retry replace
    // the animation.
    fire(17);
    EXPECT_TRUE(shown("CConectFailDlg"));
    EXPECT_TRUE(shown(kRetry));
    EXPECT_FALSE(shown(kWaiting));
    EXPECT_TRUE(panel->findChild<QWidget*>(QString::number(CConectFailDlg::kNetCameraButtonId))
                    ->isVisibleTo(panel.get()));

    // Plugged back: a new device, frames again.
    cameras.plugIn();
    panel->OnDeviceChange();
    EXPECT_EQ(cameras.created, 2);
    EXPECT_EQ(app.m_panelCameraStreaming, 1);
    EXPECT_FALSE(shown("CConectFailDlg"));
    EXPECT_FALSE(shown(kRetry));
    EXPECT_TRUE(shown(kCaptureButton));
    cameras.pushFrame(solidFrame(77, 77, 77));
    EXPECT_EQ(panel->currentFrameCopy().at<cv::Vec3b>(0, 0)[0], 77);
}

// With nothing plugged in, detection fails; Retry hides itself and re-arms timer 17, and its
// firing brings Retry back.
TEST_F(PreviewDlgTest, RetryWaitsFiveSecondsMoreForACamera) {
    make();
    fire(14);
    fire(17);
    ASSERT_TRUE(shown(kRetry));
    click(kRetry);
    EXPECT_FALSE(shown(kRetry));
    EXPECT_TRUE(shown(kWaiting));
    EXPECT_TRUE(panel->isTimerActive(17));
    fire(17);
    EXPECT_TRUE(shown(kRetry));
}

// A camera whose open returns a negative errno leaves the panel waiting; only EACCES raises the
// permission tip.
TEST_F(PreviewDlgTest, ACameraThatCannotOpenLeavesThePanelWaiting) {
    struct Case {
        int status;
        bool permissionTip;
    };
    for (const Case c : {Case{-EIO, false}, Case{-EACCES, true}}) {
        SCOPED_TRACE(c.status);
        tips.clear();
        // The panel holds a pointer to cameras, so it is reset at the end of each case before
        // cameras is replaced here.
        cameras = FakeCameraSystem();
        cameras.plugIn();
        cameras.openStatus = c.status;
        make();
        fire(14);
        EXPECT_EQ(app.m_panelCameraStreaming, 0);
        EXPECT_EQ(panel->cameraDevice(), nullptr);
        EXPECT_FALSE(shown(kCaptureButton));
        EXPECT_TRUE(shown(kWaiting));
        EXPECT_EQ(tips.size(), c.permissionTip ? 1 : 0);
        if (c.permissionTip) {
            EXPECT_EQ(tips.value(0), "1:" + text("IDS_CAMERA_PERMISSION"));
        }
        panel.reset();
    }
}

// The connection's own cases are in CameraConnectionTest; here the panel's
// side of a Wi-Fi camera that drops out after two captures.
TEST_F(PreviewDlgTest, WiFiCameraLostWithTwoCapturesKeepsThemAndRetryReconnects) {
    // With no USB camera the notice offers the Wi-Fi camera; its button starts one through the
    // factory, and the pending events are processed before starts are counted.
    make();
    fire(14);
    fire(17);
    auto* notice = panel->findChild<CConectFailDlg*>("CConectFailDlg");
    EXPECT_EQ(notice->text(), text("IDS_CONNECT_FAIL"));
    click(CConectFailDlg::kNetCameraButtonId);
    QCoreApplication::processEvents();
    ASSERT_EQ(networkStarts, 1);
    // Connection messages are sent synchronously to the panel's connection object, with lParam
    // carrying the message's value.
    auto send = [&](QEvent::Type type, long long lParam) {
        CameraMessage message(type, 0, lParam);
        QCoreApplication::sendEvent(&panel->connection(), &message);
    };
    send(CameraMessage::WM_CAMERA_STREAM_OPENED, 1);
    EXPECT_TRUE(shown(kCaptureButton));
    EXPECT_FALSE(shown("CConectFailDlg"));
    for (int value : {1, 2}) {
        network->pushFrame(solidFrame(value, value, value));
        click(kCaptureButton);
    }
    ASSERT_EQ(panel->sequence().nextSlot(), 3);

    // Unlike a pulled-out USB camera, a Wi-Fi camera that drops to connecting keeps the captures
    // taken and only returns to waiting.
    network->running = false;
    send(CameraMessage::WM_CAMERA_CONNECTING, 0);
    EXPECT_EQ(panel->sequence().nextSlot(), 3) << "the captures taken are kept";
    EXPECT_FALSE(shown(kCaptureButton));
    EXPECT_TRUE(shown(kWaiting));
    fire(17);
    EXPECT_TRUE(shown("CConectFailDlg"));
    EXPECT_EQ(notice->text(), text("IDS_NETCAMERA_LOST")) << "worded for the Wi-Fi camera";

    // Retry asks the factory for a new Wi-Fi camera, and network now points at it. On reopening,
    // the sequence resumes at slot 3 with its prompt and Retake shown.
    click(kRetry);
    EXPECT_EQ(networkStarts, 2) << "Retry asks the Wi-Fi camera again";
    send(CameraMessage::WM_CAMERA_STREAM_OPENED, 1);
    EXPECT_TRUE(shown(kCaptureButton));
    EXPECT_TRUE(shown(kRetake));
    EXPECT_EQ(panel->tipText(), text("IDS_MOVETO_faceL"));
    EXPECT_EQ((std::vector<int>{slotValue(1), slotValue(2)}), (std::vector<int>{1, 2}));
    network->pushFrame(solidFrame(3, 3, 3));
    click(kCaptureButton);
    EXPECT_EQ(slotValue(3), 3);
    panel.reset();
    EXPECT_EQ(networksAlive, 0) << "the panel stops its source when it goes";
}

// With no member selected the folders are made for "Guest"; the report folder lies under Reports
// in the program folder.
TEST_F(PreviewDlgTest, GuestAndMemberFoldersAreMadeThroughTheSafeName) {
    make();
    EXPECT_EQ(app.m_memberImageFolder, DataPaths::memberPictureFolder(app, "Guest"));
    EXPECT_EQ(DataPaths::memberReportFolder(app, "Guest"), app.m_programFolder + "Reports/Guest");
    EXPECT_TRUE(QDir(app.m_memberImageFolder).exists());
    EXPECT_TRUE(QDir(app.m_programFolder + "Reports/Guest").exists());
    panel.reset();

    MemberRecord member;
    member.selected = 1;
    // A name containing ".." and slashes must still produce a report folder inside Reports, and
    // create nothing beside it.
    member.name = QStringLiteral("../a/b");
    CurrentMember::set(&member);
    make();
    // The global is cleared right after make so it never points at the local record once it goes
    // out of scope.
    CurrentMember::set(nullptr);
    const QString reports = DataPaths::memberReportFolder(app, member.name);
    EXPECT_TRUE(QDir(reports).exists());
    EXPECT_TRUE(QDir(reports).canonicalPath().startsWith(
        QDir(app.m_programFolder + "Reports").canonicalPath() + '/'));
    EXPECT_FALSE(QDir(app.m_programFolder + "a").exists());
}

// Return, Enter and Escape are accepted by the panel, so they never reach a dialog's default
// handling. A held middle button arms timer 13, a release cancels it, and its firing opens About.
TEST_F(PreviewDlgTest, EnterAndEscapeAreSwallowedAndTheMiddleButtonOpensAbout) {
    streaming();
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(panel.get(), &press);
        EXPECT_TRUE(press.isAccepted()) << key;
    }
    QTest::mousePress(panel.get(), Qt::MiddleButton, {}, QPoint(5, 5));
    EXPECT_TRUE(panel->isTimerActive(13));
    QTest::mouseRelease(panel.get(), Qt::MiddleButton, {}, QPoint(5, 5));
    EXPECT_FALSE(panel->isTimerActive(13));
    QTest::mousePress(panel.get(), Qt::MiddleButton, {}, QPoint(5, 5));
    fire(13);
    EXPECT_EQ(abouts, 1);
}

TEST_F(PreviewDlgTest, ThumbnailsShowPlaceholdersUntilFilled) {
    streaming();
    panel->show();
    // Grabs the panel and reads the pixel at the centre of the widget with the given id.
    auto pixelAt = [&](int id) {
        const QImage shot = panel->grab().toImage();
        return shot.pixelColor(
            panel->findChild<QWidget*>(QString::number(id))->geometry().center());
    };
    const QImage placeholder(dir.file("PreSetting/image/type1.jpg"));
    ASSERT_FALSE(placeholder.isNull());
    // The placeholder is scaled into the thumbnail, so only a tolerance of 40 is demanded on red
    // and green.
    const QColor expected =
        placeholder.pixelColor(placeholder.width() / 2, placeholder.height() / 2);
    const QColor before = pixelAt(kFullFaceThumbs[0]);
    EXPECT_NEAR(before.red(), expected.red(), 40);
    EXPECT_NEAR(before.green(), expected.green(), 40);
    capture(200);
    // The frame is BGR (0,0,255); the video must show pure red, so the channels are swapped when
    // drawn. processEvents lets the repaint happen.
    cameras.pushFrame(solidFrame(0, 0, 255));
    QCoreApplication::processEvents();
    EXPECT_EQ(pixelAt(kFullFaceThumbs[0]), QColor(200, 200, 200));
    EXPECT_EQ(pixelAt(kVideo), QColor(255, 0, 0)) << "the live picture is drawn";
}

TEST_F(PreviewDlgTest, DoubleClickOpensTheViewerOfTheLiveOrAFilledPicture) {
    streaming();
    // The viewers run modal: whichever opens is named and closed at once.
    auto openedBy = [&](int id) {
        QString opened;
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                opened = QString::fromLatin1(dialog->metaObject()->className());
                dialog->reject();
            }
        });
        QTest::mouseDClick(panel->findChild<QWidget*>(QString::number(id)), Qt::LeftButton);
        QCoreApplication::processEvents();
        return opened;
    };
    // An empty slot opens nothing, a filled slot opens the image viewer, and the video opens the
    // video viewer.
    EXPECT_EQ(openedBy(kFullFaceThumbs[0]), QString()) << "an empty slot has nothing to show";
    capture(200);
    EXPECT_EQ(openedBy(kFullFaceThumbs[0]), QStringLiteral("CImageViewDlg"));
    EXPECT_EQ(openedBy(kFullFaceThumbs[1]), QString());
    EXPECT_EQ(openedBy(kVideo), QStringLiteral("CVideoViewDlg"));
    // The sink is free again once the video viewer has closed.
    EXPECT_EQ(openedBy(kVideo), QStringLiteral("CVideoViewDlg"));
}

// A second thread delivers frames through the sinks while the panel is destroyed; afterwards no
// sink may remain registered.
TEST_F(PreviewDlgTest, PanelCanGoWhileFramesArrive) {
    streaming();
    std::atomic<bool> stop{false};
    std::thread feeder([&] {
        const cv::Mat frame = solidFrame(3, 3, 3);
        while (!stop)
            sinks.deliverFrame(frame);
    });
    QTest::qWait(50);
    panel.reset();
    QTest::qWait(20);
    stop = true;
    feeder.join();
    EXPECT_FALSE(sinks.hasSink());
}

// ---- steady capture: bursts of one noisy skin-like picture ----

class SteadyCaptureTest : public PreviewDlgTest {
protected:
    // English texts: the progress on the tip line is read back.
    void SetUp() override {
        // The progress text on the tip line is matched as "n/64", so a fixed language file is
        // loaded.
        PreviewDlgTest::SetUp();
        app.m_languageIndex = 2;
        TextLookup::chooseLanguageFile(2);
    }
    // A streaming panel in steady mode, the start-up light sent.
    CPreviewDlg& steadyPanel() {
        // The setting is written before the panel is built, and the panel reads it at start-up, as
        // the first steady test shows with its ticked box.
        IniFile::write(app.settingsFile(), "setup", "SteadyCapture", "1");
        streaming();
        settleLight();
        return *panel;
    }
    // Sends every light switch and repeat still waiting.
    void settleLight() {
        // 22 is fired before 19 because firing 22 arms the repeat on 19, which is then found
        // active and fired too.
        for (int id : {22, 19, 20, 21}) {
            if (panel->isTimerActive(id))
                fire(id);
        }
    }
    // Pushes frames one at a time, each reduced before the next arrives (a
    // camera whose pace the reduction keeps up with); from frame shiftFrom on
    // the picture is shifted by shift pixels. Stops early once the burst ends.
    void feed(int frames, int shiftFrom = -1, double shift = 0.0) {
        for (int i = 0; i < frames && panel->burstUnderWay(); ++i) {
            // Frames from shiftFrom on are offset by shift pixels; shiftFrom of -1 keeps every
            // frame in place.
            cameras.pushFrame(noisy.next(i >= shiftFrom && shiftFrom >= 0 ? shift : 0.0));
            const QString progress = QStringLiteral("%1/64").arg(i + 1);
            // Waits until frame i+1 is counted in the tip before pushing the next, or until the
            // burst has ended; a stall of 10 seconds fails the test.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return panel->tipText().contains(progress) || !panel->burstUnderWay(); },
                10000))
                << "frame " << i + 1;
        }
    }
    // The burst's three seconds end.
    void endWindow() {
        // A burst that already ended, for example on its 64th frame, has no window left to close.
        if (!panel->burstUnderWay())
            return;
        auto* timer = panel->findChild<QTimer*>(QStringLiteral("burstTimer"));
        ASSERT_TRUE(timer && timer->isActive());
        // Ending the window starts the reduction of the frames taken, so the wait covers that
        // work.
        QMetaObject::invokeMethod(timer, "timeout");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->burstUnderWay(); }, 10000));
    }

    // skin is declared first because noisy is built from it.
    cv::Mat skin = syntheticSkin(640, 480, 5);
    NoisyBurst noisy{skin, 2.0, 31};
};

TEST_F(SteadyCaptureTest, ABurstWaitsForItsLightAndStoresItsMeanPictureAndResult) {
    IniFile::write(app.settingsFile(), "setup", "SteadyCapture", "1");
    streaming();
    auto* box = panel->findChild<QCheckBox*>(QString::number(kSteadyCheck));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(shown(kSteadyCheck));

    // Pressed before the start-up light went out: no frame is taken yet.
    click(kCaptureButton);
    EXPECT_TRUE(panel->burstUnderWay());
    cameras.pushFrame(noisy.next());
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel->tipText().contains("/64")) << qPrintable(panel->tipText());
    EXPECT_FALSE(button(kCaptureButton)->isEnabled());
    EXPECT_FALSE(box->isEnabled()) << "the mode cannot change under a burst";
    settleLight();
    // Once the light is out the tip shows the area prompt, two spaces and progress 0 of 64.
    EXPECT_EQ(panel->tipText(),
              text("IDS_MOVETO_forehead") + "  " + text("IDS_STEADY_PROGRESS").arg(0).arg(64));

    feed(64);
    // Sixty-four frames end the burst without the window timer.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->burstUnderWay(); }, 10000));
    ASSERT_TRUE(panel->sequence().isFilled(1));
    const BurstResult& burst = panel->sequence().bursts()[0];
    EXPECT_TRUE(burst.reduced());
    EXPECT_EQ(burst.frameCount, 64);
    // Pair scores stay empty for slot 1 because it measures no pores; its own item is scored.
    EXPECT_EQ(burst.pairScores.size(), 0u) << "slot 1 measures no pores";
    EXPECT_NE(burst.scores[kWaterOil], BurstResult::kNotMeasured);
    // The stored picture is the burst's mean: far closer to the clean picture
    // than any one noisy frame.
    const cv::Mat& stored = panel->sequence().picture(1);
    EXPECT_EQ(cv::norm(stored, burst.picture, cv::NORM_INF), 0.0);
    // The mean of 64 frames with independent noise has about an eighth of one frame's noise, so
    // 0.4 of a fresh frame's distance leaves a margin.
    EXPECT_LT(cv::norm(stored, skin, cv::NORM_L2), 0.4 * cv::norm(noisy.next(), skin, cv::NORM_L2));
    EXPECT_EQ(panel->tipText(), text("IDS_MOVETO_eyes"));
    EXPECT_TRUE(button(kCaptureButton)->isEnabled());
    EXPECT_TRUE(shown(kRetake));
    // steady() stays false while five slots are still unfilled.
    EXPECT_FALSE(panel->sequence().steady()) << "five slots still to go";

    // Unticked, the choice is kept and the next capture is one frame at once.
    box->setChecked(false);
    EXPECT_EQ(IniFile::readInt(app.settingsFile(), "setup", "SteadyCapture", -1), 0);
    capture(40);
    EXPECT_FALSE(panel->burstUnderWay());
    EXPECT_EQ(slotValue(2), 40);
    EXPECT_FALSE(panel->sequence().bursts()[1].reduced());
}

// One camera behaviour for a steady burst; refusal is null when the burst is stored.
struct BurstCase {
    const char* name;
    int frames;    // frames the camera delivers before the window ends
    int shiftFrom; // frame from which the camera has slid (-1: never)
    bool stored;
    const char* refusal; // tip key of a refused burst
};

class SteadyBurstCases : public SteadyCaptureTest,
                         public ::testing::WithParamInterface<BurstCase> {};

// Whatever the burst's outcome, closing its window stops the dots and re-enables the button.
TEST_P(SteadyBurstCases, TakesWhatArrivesInItsWindowOrRefusesWithATip) {
    const BurstCase c = GetParam();
    steadyPanel();
    click(kCaptureButton);
    feed(c.frames, c.shiftFrom, 8.0);
    endWindow();
    EXPECT_FALSE(panel->isTimerActive(18));
    EXPECT_TRUE(button(kCaptureButton)->isEnabled());
    EXPECT_EQ(panel->sequence().isFilled(1), c.stored);
    if (c.stored) {
        // A stored burst counts what arrived, capped at 64, and raises no tip.
        EXPECT_EQ(panel->sequence().bursts()[0].frameCount, std::min(c.frames, 64));
        EXPECT_TRUE(tips.isEmpty()) << qPrintable(tips.join('|'));
        return;
    }
    // A refused burst leaves slot 1 empty and unreduced, emphasises its reason on the tip line and
    // raises it once as a tip.
    EXPECT_FALSE(panel->sequence().bursts()[0].reduced());
    EXPECT_EQ(panel->tipText(), text(c.refusal));
    EXPECT_TRUE(panel->tipEmphasis());
    EXPECT_EQ(tips, QStringList{"1:" + text(c.refusal)});
    // The operator simply captures again.
    click(kCaptureButton);
    EXPECT_TRUE(panel->burstUnderWay());
}

// Sixteen frames are enough and five are too few. A slide of 8 pixels from frame 20 on gets the
// burst refused as moved.
INSTANTIATE_TEST_SUITE_P(Cameras, SteadyBurstCases,
                         ::testing::Values(
                             // 45 frames: a 15 fps camera in the three seconds.
                             BurstCase{"fifteenFps", 45, -1, true, nullptr},
                             BurstCase{"lostAfterFiveFrames", 5, -1, false, "IDS_STEADY_TOO_FEW"},
                             BurstCase{"lostAfterSixteen", 16, -1, true, nullptr},
                             BurstCase{"slidDuringTheBurst", 64, 20, false, "IDS_STEADY_MOVED"}),
                         [](const auto& info) { return std::string(info.param.name); });

// In single-area steady mode timer 15 is armed only after each burst's window ends, and the button
// stays disabled until all three are done.
TEST_F(SteadyCaptureTest, SingleAreaTakesThreeBurstsWithTheStepAfterEach) {
    steadyPanel();
    click(kModeSwitch);
    settleLight();
    click(kCaptureButton);
    for (int burst = 0; burst < 3; ++burst) {
        SCOPED_TRACE(burst);
        EXPECT_FALSE(panel->isTimerActive(15)) << "the step waits for the burst";
        feed(16);
        endWindow();
        EXPECT_TRUE(panel->isTimerActive(15));
        EXPECT_FALSE(button(kCaptureButton)->isEnabled());
        // Each step sends the next light; until it is out no frame is counted, so the tip shows no
        // progress until settleLight.
        fire(15);
        if (burst < 2) {
            EXPECT_FALSE(panel->tipText().contains("/64")) << "the next light goes out first";
            settleLight();
        }
    }
    // With six slots filled from bursts of 16 frames, steady() holds and the fewest frames in any
    // burst is 16.
    EXPECT_TRUE(panel->sequence().steady());
    EXPECT_EQ(panel->sequence().fewestBurstFrames(), 16);
    EXPECT_TRUE(shown(kStartAnalysis));
    // One burst serves every slot of its group.
    EXPECT_EQ(panel->sequence().bursts()[2].scores[kRedStreaks],
              panel->sequence().bursts()[3].scores[kRedStreaks]);
    EXPECT_NE(panel->sequence().bursts()[5].scores[kPores], BurstResult::kNotMeasured);
}

// The panel is destroyed while a burst is collecting frames from another thread; afterwards no
// sink may remain registered.
TEST_F(SteadyCaptureTest, PanelCanGoInTheMiddleOfABurst) {
    steadyPanel();
    click(kCaptureButton);
    std::atomic<bool> stop{false};
    std::thread feeder([&] {
        NoisyBurst frames(skin, 2.0, 8);
        while (!stop)
            sinks.deliverFrame(frames.next());
    });
    QTest::qWait(150);
    panel.reset();
    stop = true;
    feeder.join();
    EXPECT_FALSE(sinks.hasSink());
}

} // namespace
