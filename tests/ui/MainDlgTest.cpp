#include "CGdipButton.h"
#include "CLoadingDlg.h"
#include "CMainDlg.h"
#include "CMessageBoxDLg.h"
#include "CPreviewDlg.h"
#include "CProgressDlg.h"
#include "CProgressPage.h"
#include "CSingleReportDlg.h"
#include "CSummaryReport.h"
#include "CTessalyPicDlg.h"
#include "CameraDevice.h"
#include "ComparisonIds.h"
#include "CurrentMember.h"
#include "DataPaths.h"
#include "FrameSinks.h"
#include "MainWindowIds.h"
#include "MemberRecord.h"
#include "MessageBoxIds.h"
#include "Presetting.h"
#include "ReportStore.h"
#include "ScreenFixture.h"
#include "TextLookup.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <opencv2/imgproc.hpp>

#include <optional>
#include <thread>

#include <gtest/gtest.h>

namespace {

using namespace MainWindowIds;

CGdipButton* button(const CMainDlg& main, int id) {
    return main.findChild<CGdipButton*>(QString::number(id));
}

void press(CMainDlg& main, int id) {
    button(main, id)->click();
}

bool reportButtonsShown(const CMainDlg& main) {
    if (!button(main, kSummaryMenu)->isVisibleTo(&main))
        return false;
    for (const SkinItem& item : kSkinItems) {
        if (!button(main, item.buttonId)->isVisibleTo(&main))
            return false;
    }
    return true;
}

void fillWithSkin(CMainDlg& main) {
    cv::Mat skin(480, 640, CV_8UC3, cv::Scalar(150, 170, 210));
    cv::circle(skin, {320, 240}, 40, cv::Scalar(90, 100, 130), cv::FILLED);
    for (ItemResult& r : main.itemResults())
        skin.copyTo(r.detectionImage);
}

// Answers the next modal box the window opens: by key or by one of its buttons.
void answerNextBox(std::function<void(QWidget*)> answer, QString* message = nullptr) {
    QTimer::singleShot(0, [answer = std::move(answer), message] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(qobject_cast<CMessageBoxDLg*>(box), nullptr);
        if (message)
            *message = box->findChild<QLabel*>() ? box->findChild<QLabel*>()->text() : QString();
        answer(box);
    });
}

// Runs `act` on the next modal window of type T once it is up (for boxes
// opened one after another, where the next one only shows once the last closed).
template <class T> void onNextModal(std::function<void(T*)> act) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            act(window);
        }
    });
    poll->start();
}

void key(QWidget* box, int k) {
    QTest::keyClick(box, Qt::Key(k));
}

// One USB camera that is always there.
class StillCamera : public CameraDevice {
public:
    int Open() override { return 0; }
    void SetLightMode(int) override {}
    bool isStreaming() const override { return true; }
};

class OneCameraSystem : public CameraSystem {
public:
    std::vector<DeviceEntry> EnumerateCameras() override {
        return {{QStringLiteral("USB Camera (vid_0c45&pid_6340)"), QStringLiteral("USB Camera"),
                 QStringLiteral("/dev/video0"), QString()}};
    }
    std::unique_ptr<CameraDevice> createDevice(const DeviceEntry&, FrameSinks&) override {
        return std::make_unique<StillCamera>();
    }
};

// A camera that can be pulled out: enumeration finds none once it is gone.
class PluggableCameraSystem : public OneCameraSystem {
public:
    std::vector<DeviceEntry> EnumerateCameras() override {
        return present ? OneCameraSystem::EnumerateCameras() : std::vector<DeviceEntry>{};
    }
    bool present = true;
};

class MainDlgTest : public ::testing::Test {
protected:
    void SetUp() override { services.analysisWait = std::chrono::milliseconds(0); }
    ScreenFixture f;
    ScreenServices services;
};

TEST_F(MainDlgTest, OpensOnTheCapturePanelWithoutReportButtons) {
    CMainDlg main(0, QString(), services);
    EXPECT_EQ(main.currentPanel(), main.previewPanel());
    EXPECT_EQ(main.selectedMenuId(), kCaptureMenu);
    EXPECT_EQ(main.previewPanel()->geometry(), main.contentRect());
    EXPECT_EQ(main.contentRect().left(), button(main, kCaptureMenu)->geometry().right() + 1 + 30);
    EXPECT_FALSE(reportButtonsShown(main));

    // Without results the report commands do nothing.
    press(main, kSkinItems[kSpots].buttonId);
    press(main, kSummaryMenu);
    EXPECT_EQ(main.currentPanel(), main.previewPanel());

    press(main, kComparisonMenu);
    EXPECT_NE(main.currentPanel(), nullptr);
    EXPECT_EQ(main.currentPanel(), main.findChild<CTessalyPicDlg*>());
    EXPECT_EQ(main.selectedMenuId(), kComparisonMenu);
    press(main, kCaptureMenu);
    EXPECT_EQ(main.currentPanel(), main.previewPanel());
    EXPECT_EQ(main.previewPanel()->lightRequests(), 1);
}

TEST_F(MainDlgTest, CompletionMessageShowsTheSummaryAndReportsOnDemand) {
    CMainDlg main(0, QString(), services);
    main.itemResults()[3].score = 77;
    main.sendCompletion();
    EXPECT_EQ(f.app.m_resultsAvailable, 1);
    EXPECT_TRUE(reportButtonsShown(main));
    ASSERT_NE(main.summaryPanel(), nullptr);
    EXPECT_EQ(main.currentPanel(), main.summaryPanel());
    EXPECT_EQ(main.selectedMenuId(), kSummaryMenu);
    EXPECT_EQ(main.summaryPanel()->scores()[3], 77);

    EXPECT_EQ(main.singleReportPanel(3), nullptr); // created on first use
    press(main, kSkinItems[kSpots].buttonId);
    ASSERT_NE(main.singleReportPanel(3), nullptr);
    EXPECT_EQ(main.singleReportPanel(3)->score(), 77);
    EXPECT_EQ(main.currentPanel(), main.singleReportPanel(3));

    // A second completion replaces every report page with the new values.
    main.itemResults()[3].score = 55;
    main.sendCompletion();
    EXPECT_EQ(main.singleReportPanel(3), nullptr);
    press(main, kSkinItems[kSpots].buttonId);
    EXPECT_EQ(main.singleReportPanel(3)->score(), 55);

    main.discardResults();
    EXPECT_EQ(f.app.m_resultsAvailable, 0);
    EXPECT_FALSE(reportButtonsShown(main));
    EXPECT_EQ(main.summaryPanel(), nullptr);
}

TEST_F(MainDlgTest, AnalysisRunEndsInTheSummaryAndHandsTheCapturePanelBack) {
    CMainDlg main(0, QString(), services);
    main.show();
    fillWithSkin(main);

    EXPECT_EQ(main.startRun(), 1); // returns once the progress box has closed

    EXPECT_FALSE(main.progressBox()->isVisible());
    EXPECT_EQ(f.app.m_resultsAvailable, 1);
    EXPECT_EQ(main.currentPanel(), main.summaryPanel());
    int sum = 0;
    for (int i = 1; i < 8; ++i)
        sum += main.itemResults()[i].score;
    EXPECT_EQ(main.itemResults()[0].score, sum / 7);
    // The texts come from the presetting table of the grade each score has.
    for (const ItemResult& r : main.itemResults()) {
        const int column = GradedTextTable::gradeOf(r.score);
        EXPECT_EQ(QString::fromStdString(r.resultText),
                  Presetting::gradedText(f.app, r.item, column));
        EXPECT_EQ(QString::fromStdString(r.suggestionText),
                  Presetting::gradedText(f.app, r.item, column + 5));
    }
    EXPECT_FALSE(main.itemResults()[3].resultText.empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return main.previewPanel()->handBacks() == 1; }, 5000));
}

TEST_F(MainDlgTest, UnusableCapturesStartNothing) {
    CMainDlg main(0, QString(), services);
    main.itemResults()[5].detectionImage = cv::Mat();
    EXPECT_EQ(main.startRun(), 1);
    EXPECT_EQ(f.app.m_resultsAvailable, 0);
    ASSERT_EQ(f.tips.size(), 1);
    EXPECT_TRUE(f.tips[0].startsWith("1:"));
}

// While a run is under way a second start is refused with its own tip, and the
// window may be destroyed mid-run: the worker never waits for it, so the
// destructor's join returns at once instead of hanging on the 1 h wait.
TEST_F(MainDlgTest, SecondStartIsRefusedAndClosingMidRunIsSafe) {
    services.analysisWait = std::chrono::hours(1);
    auto* main = new CMainDlg(0, QString(), services);
    main->show();
    fillWithSkin(*main);
    QTimer::singleShot(0, main, [&] {
        EXPECT_EQ(main->startRun(), 1);
        main->progressBox()->PostCancel();
    });
    EXPECT_EQ(main->startRun(), 1);
    ASSERT_EQ(f.tips.size(), 1);
    EXPECT_TRUE(f.tips[0].startsWith("2:")) << f.tips[0].toStdString();
    EXPECT_EQ(f.app.m_resultsAvailable, 0);

    const auto before = std::chrono::steady_clock::now();
    delete main;
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
}

// Leaving the window while a run is under way makes its result stale: when it
// arrives it changes nothing and does not hand the capture panel back.
TEST_F(MainDlgTest, AResultNobodyWaitsForIsDropped) {
    services.analysisWait = std::chrono::milliseconds(300);
    CMainDlg main(0, QString(), services);
    main.show();
    fillWithSkin(main);
    QTimer::singleShot(0, &main, [&] {
        press(main, kBack);
        main.progressBox()->PostCancel();
    });
    EXPECT_EQ(main.startRun(), 1);
    QTest::qWait(1500);
    EXPECT_EQ(f.app.m_resultsAvailable, 0);
    EXPECT_EQ(main.summaryPanel(), nullptr);
    EXPECT_EQ(main.itemResults()[kPores].score, 0);
    EXPECT_EQ(main.previewPanel()->handBacks(), 0);
}

TEST_F(MainDlgTest, StoredVisitOpensOnTheSummaryWithoutProgressBox) {
    QString loaded;
    services.visitLoader = [&](const QString& folder, ItemResults& items) {
        loaded = folder;
        items[7].score = 64;
        return true;
    };
    CMainDlg main(1, QStringLiteral("202412011030"), services);
    main.show();
    EXPECT_EQ(loaded, QStringLiteral("202412011030"));
    EXPECT_EQ(main.currentPanel(), main.summaryPanel());
    EXPECT_EQ(main.summaryPanel()->fromHistory(), 1);
    EXPECT_EQ(main.summaryPanel()->scores()[7], 64);
    EXPECT_FALSE(main.progressBox()->isVisible());
}

TEST_F(MainDlgTest, StoredVisitComesFromTheReportStoreAndAnUnreadableOneIsNeverShown) {
    // Without a member handed over, the visit is the guest's.
    ItemResults items = makeItemResults();
    items[2].score = 71;
    ASSERT_TRUE(ReportStore::saveVisit(f.dir.path() + "Reports/Guest",
                                       QDateTime(QDate(2024, 12, 1), QTime(10, 30)), items, "", "",
                                       {})
                    .ok);
    {
        CMainDlg main(1, QStringLiteral("202412011030"), services);
        main.show();
        ASSERT_EQ(main.currentPanel(), main.summaryPanel());
        EXPECT_EQ(main.summaryPanel()->scores()[2], 71);
    }
    f.tips.clear();
    f.app.m_resultsAvailable = 0; // the window above closed without its back command
    CMainDlg gone(1, QStringLiteral("202412011031"), services);
    gone.show();
    EXPECT_EQ(gone.summaryPanel(), nullptr);
    EXPECT_EQ(gone.currentPanel(), gone.previewPanel());
    EXPECT_EQ(f.app.m_resultsAvailable, 0);
    ASSERT_FALSE(f.tips.isEmpty());
    EXPECT_TRUE(f.tips.last().startsWith("1:")) << f.tips.last().toStdString();
    EXPECT_TRUE(f.tips.last().contains("202412011031"));
}

TEST_F(MainDlgTest, ExitAsksFirstAndBackForgetsTheResults) {
    int exitCode = -1;
    services.exitProcess = [&](int code) { exitCode = code; };
    CMainDlg main(0, QString(), services);
    main.show();

    press(main, kExit);
    EXPECT_EQ(f.confirmations.size(), 1);
    EXPECT_EQ(exitCode, -1); // answered "cancel"
    f.confirmAnswer = 1;
    press(main, kExit);
    EXPECT_EQ(exitCode, 0);

    main.sendCompletion();
    f.app.m_panelCameraStreaming = 1;
    // Fresh results, never saved: Back asks first (see the discard test).
    answerNextBox([](QWidget* box) {
        box->findChild<CGdipButton*>(QString::number(MessageBoxIds::kConfirm))->click();
    });
    press(main, kBack);
    EXPECT_EQ(f.app.m_resultsAvailable, 0);
    EXPECT_EQ(f.app.m_panelCameraStreaming, 0);
    EXPECT_TRUE(main.isVisible()); // it goes half a second later
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main.isVisible(); }, 3000));
    EXPECT_EQ(main.result(), QDialog::Rejected);
}

// Fresh results that were never saved are dropped only on an explicit
// Discard: Enter, Escape and Cancel keep the window; saved or stored visits
// go back at once.
TEST_F(MainDlgTest, BackAsksBeforeDiscardingUnsavedResults) {
    struct Case {
        const char* name;
        std::function<void(QWidget*)> answer;
        bool leaves;
    };
    const Case cases[] = {
        {"Enter", [](QWidget* box) { key(box, Qt::Key_Return); }, false},
        {"Escape", [](QWidget* box) { key(box, Qt::Key_Escape); }, false},
        {"Cancel",
         [](QWidget* box) {
             box->findChild<CGdipButton*>(QString::number(MessageBoxIds::kDecline))->click();
         },
         false},
        {"Discard",
         [](QWidget* box) {
             box->findChild<CGdipButton*>(QString::number(MessageBoxIds::kConfirm))->click();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMainDlg main(0, QString(), services);
        main.show();
        main.sendCompletion();
        QString asked;
        answerNextBox(c.answer, &asked);
        press(main, kBack);
        EXPECT_EQ(asked, TextLookup::text("IDS_BACK_DISCARD_ASK"));
        EXPECT_EQ(f.app.m_resultsAvailable, c.leaves ? 0 : 1);
        EXPECT_EQ(main.summaryPanel() != nullptr, true);
        if (c.leaves) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !main.isVisible(); }, 3000));
        } else {
            EXPECT_TRUE(main.isEnabled());
            QTest::qWait(700);
            EXPECT_TRUE(main.isVisible());
        }
        f.app.m_resultsAvailable = 0;
    }

    // Once saved, Back asks nothing.
    CMainDlg main(0, QString(), services);
    main.show();
    main.sendCompletion();
    ASSERT_NE(main.summaryPanel(), nullptr);
    main.summaryPanel()->OnSave();
    press(main, kBack);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main.isVisible(); }, 3000));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The camera's button belongs to the screen on show: with the comparison
// screen up, presses neither fill slots nor start an analysis.
TEST_F(MainDlgTest, CameraButtonOnTheComparisonScreenFillsNoSlot) {
    OneCameraSystem cameras;
    services.cameraSystem = &cameras;
    CMainDlg main(0, QString(), services);
    main.show();
    CPreviewDlg& panel = *main.previewPanel();
    QMetaObject::invokeMethod(panel.findChild<QTimer*>("timer14"), "timeout");
    ASSERT_TRUE(panel.connection().isStreaming());
    const cv::Mat frame(480, 640, CV_8UC3, cv::Scalar(9, 9, 9));
    auto cameraButton = [&] {
        std::thread([&] {
            main.frameSinks().deliverFrame(frame);
            main.frameSinks().deliverButton();
        }).join();
        QCoreApplication::processEvents();
    };
    press(main, kComparisonMenu);
    ASSERT_NE(main.currentPanel(), main.previewPanel());
    for (int i = 0; i < 7; ++i)
        cameraButton();
    EXPECT_EQ(panel.sequence().nextSlot(), 1);
    EXPECT_EQ(main.summaryPanel(), nullptr);

    press(main, kCaptureMenu);
    cameraButton();
    EXPECT_EQ(panel.sequence().nextSlot(), 2) << "on its own screen the press captures";
}

// The comparison screen hears of the capture panel's camera as it comes and
// goes, whether the screen was opened before or after.
TEST_F(MainDlgTest, TheComparisonScreenFollowsTheCapturePanelsCamera) {
    PluggableCameraSystem cameras;
    services.cameraSystem = &cameras;
    CMainDlg main(0, QString(), services);
    main.show();
    press(main, kComparisonMenu);
    auto* play = main.findChild<CGdipButton*>(QString::number(ComparisonIds::kPlay));
    ASSERT_NE(play, nullptr);
    EXPECT_FALSE(play->isEnabled()) << "no camera yet";

    CPreviewDlg& panel = *main.previewPanel();
    QMetaObject::invokeMethod(panel.findChild<QTimer*>("timer14"), "timeout");
    ASSERT_TRUE(panel.connection().isStreaming());
    EXPECT_TRUE(play->isEnabled());

    cameras.present = false;
    main.OnDeviceChange();
    ASSERT_FALSE(panel.connection().isStreaming());
    EXPECT_FALSE(play->isEnabled()) << "pulled out";
}

// A member handed over by member management, registered as the start page
// does for as long as the test runs.
class HandedOverMember {
public:
    explicit HandedOverMember(const QString& name) {
        m_record.name = name;
        m_record.selected = 1;
        CurrentMember::set(&m_record);
    }
    ~HandedOverMember() { CurrentMember::set(nullptr); }

private:
    MemberRecord m_record;
};

// Saves a visit of the member at the given day with every score the same.
void saveVisit(const CTessalyApp& app, const QString& member, int day, int score) {
    ItemResults items = makeItemResults();
    for (ItemResult& r : items)
        r.score = score;
    ASSERT_TRUE(ReportStore::saveVisit(DataPaths::memberReportFolder(app, member),
                                       QDateTime(QDate(2024, 5, day), QTime(10, 0)), items, "", "",
                                       {})
                    .ok);
}

// The progress entry is there for a member with two visits the chart can
// read, never for a guest (every walk-in shares that folder), and it stands
// right below comparison, above the reports of the visit on show.
TEST_F(MainDlgTest, ProgressEntryShowsForAMemberWithTwoReadableVisits) {
    struct Case {
        const char* name;
        QString member; // empty: a guest
        int goodVisits;
        bool damagedVisit;
        bool shown;
    };
    const Case cases[] = {
        {"guest with visits", QString(), 3, false, false},
        {"member with none", "Anna", 0, false, false},
        {"one readable and one damaged", "Anna", 1, true, false},
        {"two readable and one damaged", "Anna", 2, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folderName = c.member.isEmpty() ? QStringLiteral("Guest") : c.member;
        QDir(DataPaths::memberReportFolder(f.app, folderName)).removeRecursively();
        for (int v = 0; v < c.goodVisits; ++v)
            saveVisit(f.app, folderName, 1 + v, 50);
        if (c.damagedVisit)
            f.dir.write("Reports/" + folderName + "/202405200000/info.ini", "damaged");
        std::optional<HandedOverMember> member;
        if (!c.member.isEmpty())
            member.emplace(c.member);

        CMainDlg main(0, QString(), services);
        CGdipButton* progress = button(main, kProgressMenu);
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->isVisibleTo(&main), c.shown);
        EXPECT_EQ(progress->labelText(), TextLookup::text("IDS_PROGRESS"));
        const QRect comparison = button(main, kComparisonMenu)->geometry();
        main.sendCompletion();
        const QRect below = comparison.translated(0, comparison.height() + 4);
        EXPECT_EQ(button(main, kSummaryMenu)->geometry(),
                  c.shown ? below.translated(0, comparison.height() + 4) : below);
        if (c.shown) {
            EXPECT_EQ(progress->geometry(), below);
        }
        f.app.m_resultsAvailable = 0;
    }
}

// Saving the member's second visit makes progress possible at once.
TEST_F(MainDlgTest, SavingTheSecondVisitShowsTheProgressEntry) {
    saveVisit(f.app, "Anna", 1, 50);
    HandedOverMember anna("Anna");
    CMainDlg main(0, QString(), services);
    main.sendCompletion();
    EXPECT_FALSE(button(main, kProgressMenu)->isVisibleTo(&main));
    main.summaryPanel()->OnSave();
    EXPECT_TRUE(button(main, kProgressMenu)->isVisibleTo(&main));
}

// A visit clicked on the progress page opens on the summary as one chosen in
// the history does; fresh results that were never saved are asked about
// first, and Cancel keeps them.
TEST_F(MainDlgTest, AVisitClickedOnTheProgressPageOpensOnTheSummary) {
    saveVisit(f.app, "Anna", 1, 41);
    saveVisit(f.app, "Anna", 9, 67);
    HandedOverMember anna("Anna");
    CMainDlg main(0, QString(), services);
    main.show();
    main.itemResults()[0].score = 12;
    main.sendCompletion(); // fresh, unsaved

    int charted = 0;
    const auto clickSecondVisit = [&](int answerButton) {
        onNextModal<CProgressDlg>([&](CProgressDlg* dlg) {
            charted = int(dlg->page()->series().visits.size());
            onNextModal<CMessageBoxDLg>([answerButton](CMessageBoxDLg* box) {
                box->findChild<CGdipButton*>(QString::number(answerButton))->click();
            });
            emit dlg->page()->visitClicked(QStringLiteral("202405091000"));
        });
        press(main, kProgressMenu);
    };

    clickSecondVisit(MessageBoxIds::kDecline); // Cancel
    EXPECT_EQ(charted, 2);
    EXPECT_EQ(main.summaryPanel()->fromHistory(), 0);
    EXPECT_EQ(main.summaryPanel()->scores()[0], 12);

    clickSecondVisit(MessageBoxIds::kConfirm); // Discard
    ASSERT_EQ(main.currentPanel(), main.summaryPanel());
    EXPECT_EQ(main.summaryPanel()->fromHistory(), 1);
    EXPECT_EQ(main.summaryPanel()->scores()[0], 67);
    EXPECT_EQ(main.selectedMenuId(), kSummaryMenu);
    EXPECT_TRUE(f.tips.isEmpty()) << f.tips.join('|').toStdString();

    // A stored visit on show is replaced without a question.
    onNextModal<CProgressDlg>(
        [](CProgressDlg* dlg) { emit dlg->page()->visitClicked(QStringLiteral("202405011000")); });
    press(main, kProgressMenu);
    EXPECT_EQ(main.summaryPanel()->scores()[0], 41);
}

TEST_F(MainDlgTest, DeviceChangesReachTheCapturePanel) {
    CMainDlg main(0, QString(), services);
    main.OnDeviceChange();
    EXPECT_EQ(main.previewPanel()->deviceChanges(), 1);
}

} // namespace
