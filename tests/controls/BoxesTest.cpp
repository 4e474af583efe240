/*
 * Tests the confirmation box, the loading box and the shared font sizes with gtest under Qt. Modal
 * boxes are driven from inside their own event loop: a zero-delay single-shot timer is queued
 * before Ask or exec, fires on the loop's first pass, finds the box, acts on it and records what
 * it saw, and the assertions run once the loop has returned. The loading-box fixture writes a
 * language file and a GIF resource into a temporary program folder before any box is built.
 * SharedFonts is process-wide state, so tests that change its language rebuild it back to 0.
 */
#include "CGdipButton.h"
#include "CLoadingDlg.h"
#include "CMessageBoxDLg.h"
#include "CPictureEx.h"
#include "CTessalyApp.h"
#include "FixtureResources.h"
#include "GifWriter.h"
#include "MessageBoxIds.h"
#include "SharedFonts.h"
#include "TempProgramFolder.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Runs the confirmation routine and acts on the box once it is up.
int answer(const std::function<void(CMessageBoxDLg*)>& act) {
    // Queued before Ask enters its modal loop; the zero delay makes it run on that loop's first
    // pass, when the new box is the active modal widget.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<CMessageBoxDLg*>(QApplication::activeModalWidget());
        // An ASSERT inside a void lambda returns only from the lambda, not from the test.
        ASSERT_NE(box, nullptr);
        act(box);
    });
    // Ask blocks until the box closes and returns the answer the cases compare: 1 or 2.
    return CMessageBoxDLg::Ask("Exit the program?", "OK", "Cancel");
}

// Each case opens a fresh box through answer, so six boxes open and close one after another, and
// each way of closing is checked on its own.
TEST(MessageBox, AnswersOneForConfirmingAndTwoForEverythingElse) {
    const struct {
        const char* name;
        std::function<void(CMessageBoxDLg*)> act;
        int expected;
    } cases[] = {
        {"first button",
         [](CMessageBoxDLg* b) {
             // Buttons are found by an object name that is their id number turned into a string.
             QTest::mouseClick(b->findChild<QWidget*>(QString::number(MessageBoxIds::kConfirm)),
                               Qt::LeftButton);
         },
         1},
        {"second button",
         [](CMessageBoxDLg* b) {
             QTest::mouseClick(b->findChild<QWidget*>(QString::number(MessageBoxIds::kDecline)),
                               Qt::LeftButton);
         },
         2},
        {"Enter", [](CMessageBoxDLg* b) { QTest::keyClick(b, Qt::Key_Return); }, 1},
        {"keypad Enter", [](CMessageBoxDLg* b) { QTest::keyClick(b, Qt::Key_Enter); }, 1},
        {"Escape", [](CMessageBoxDLg* b) { QTest::keyClick(b, Qt::Key_Escape); }, 2},
        {"close", [](CMessageBoxDLg* b) { b->close(); }, 2},
    };
    // Every iteration must close its box, or the next Ask would open over it and find the wrong
    // modal widget.
    for (const auto& c : cases)
        EXPECT_EQ(answer(c.act), c.expected) << c.name;
    // With all six cases done no modal widget may remain, so every way of answering really ends
    // the box.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the box is gone";
}

TEST(MessageBox, LabelsGoOnTheirButtonsWithTheirColours) {
    // Fonts are set to language 0 before the box is built; the expected 30 px text height matches
    // the message height for language 0 in the SharedFonts table below.
    SharedFonts::rebuild(0);
    CMessageBoxDLg box("Delete?", "OK", "Cancel");
    auto* ok = box.findChild<CGdipButton*>(QString::number(MessageBoxIds::kConfirm));
    auto* cancel = box.findChild<CGdipButton*>(QString::number(MessageBoxIds::kDecline));
    ASSERT_TRUE(ok && cancel);
    EXPECT_EQ(ok->labelText(), "OK");
    EXPECT_EQ(ok->labelColour(), QColor(Qt::white));
    EXPECT_EQ(cancel->labelText(), "Cancel");
    EXPECT_EQ(cancel->labelColour(), QColor(80, 80, 80));
    // The confirming button's x is larger than the declining one's, so it is placed to the right.
    EXPECT_GT(ok->x(), cancel->x()) << "the confirming button is on the right";
    EXPECT_NEAR(QFontMetricsF(box.findChild<QLabel*>(QString::number(MessageBoxIds::kText))->font())
                    .height(),
                30, 1.0);
}

// Members are built in declaration order, so folder exists before app is given its path; the
// constructor body then writes the language file and resource the box will read.
class LoadingBox : public ::testing::Test {
protected:
    LoadingBox() : app(folder.path()) {
        folder.write("Language/English.ini", "[Setting]\nIDS_ANALYSISING=Analysing\n");
        app.m_languageFile = folder.file("Language/English.ini");
        app.m_languageIndex = 2;
        // A two-frame 30 x 30 GIF stored as resource 362, so the box has an animation to play.
        resources.addData(362, "GIF",
                          GifWriter::write(QSize(30, 30),
                                           {qRgb(244, 244, 244), qRgb(247, 111, 137)}, 0,
                                           {{QRect(0, 0, 30, 30), {}, 1, 20, 2, -1},
                                            {QRect(5, 5, 20, 20), {}, 0, 20, 2, -1}}));
        // A fixed owner position lets the box's placement be checked against the owner's frame.
        owner.setGeometry(100, 50, 1360, 760);
    }

    TempProgramFolder folder;
    CTessalyApp app;
    FixtureResources resources;
    QWidget owner;
};

TEST_F(LoadingBox, DotsCycleAndOnlyTheCompletionClosesIt) {
    CLoadingDlg box(&owner);
    QStringList seen;
    bool stillOpenAfterEscape = false;
    bool animated = false;
    QRect placed;
    // Everything is checked inside the modal loop, because exec does not return until the box
    // ends.
    QTimer::singleShot(0, [&] {
        placed = box.geometry();
        animated = box.animation()->isPlaying();
        seen << box.progressText();
        // Five ticks give six texts: the dots run 0, 1, 2, 3 and wrap back to 0, a cycle of four.
        for (int i = 0; i < 5; ++i) {
            box.OnDotTimer();
            seen << box.progressText();
        }
        // Neither Escape nor close may end the box; only the completion posted below does.
        QTest::keyClick(&box, Qt::Key_Escape);
        box.close();
        stillOpenAfterEscape = box.isVisible();
        // PostCancel is what lets exec return after this lambda finishes.
        box.PostCancel();
    });
    box.exec();

    // (446, 90) from the owner's window corner, frame included.
    EXPECT_EQ(placed.topLeft() - owner.frameGeometry().topLeft(), QPoint(446, 90));
    // The box takes a fixed 640 x 480 size regardless of the 1360 x 760 owner.
    EXPECT_EQ(placed.size(), QSize(640, 480));
    EXPECT_TRUE(animated);
    EXPECT_EQ(seen, QStringList({"Analysing", "Analysing.", "Analysing..", "Analysing...",
                                 "Analysing", "Analysing."}));
    EXPECT_TRUE(stillOpenAfterEscape);
    EXPECT_FALSE(box.isVisible());
    // Ending the box also stops its animation.
    EXPECT_FALSE(box.animation()->isPlaying());

    // The owner keeps the box; the next run starts again without dots.
    QString next;
    // The same box is run a second time; its text starts over without dots, and OnCancel ends this
    // run directly.
    QTimer::singleShot(0, [&] {
        next = box.progressText();
        box.OnCancel();
    });
    box.exec();
    EXPECT_EQ(next, "Analysing");
}

// Languages 0, 1 and -1 share one set of heights; only language 2 uses smaller title, label and
// message fonts.
TEST(SharedFonts, HeightsByLanguage) {
    const struct {
        int language;
        SharedFonts::Heights h;
    } cases[] = {
        {0, {40, 30, 24, 30, 22, 30}},
        {1, {40, 30, 24, 30, 22, 30}},
        {-1, {40, 30, 24, 30, 22, 30}},
        {2, {28, 30, 20, 28, 22, 30}},
    };
    for (const auto& c : cases) {
        SharedFonts::rebuild(c.language);
        EXPECT_EQ(SharedFonts::language(), c.language);
        EXPECT_NEAR(QFontMetricsF(SharedFonts::mainTitle()).height(), c.h.mainTitle, 1.0);
        EXPECT_NEAR(QFontMetricsF(SharedFonts::title()).height(), c.h.title, 1.0);
        EXPECT_NEAR(QFontMetricsF(SharedFonts::label()).height(), c.h.label, 1.0);
        EXPECT_NEAR(QFontMetricsF(SharedFonts::message()).height(), c.h.message, 1.0);
        EXPECT_NEAR(QFontMetricsF(SharedFonts::text()).height(), c.h.text, 1.0);
        EXPECT_NEAR(QFontMetricsF(SharedFonts::score()).height(), c.h.score, 1.0);
        // The label font stays normal weight in every language.
        EXPECT_EQ(SharedFonts::label().weight(), QFont::Normal);
    }
    // Restores language 0 for tests that build boxes after this one.
    SharedFonts::rebuild(0);
}

} // namespace
