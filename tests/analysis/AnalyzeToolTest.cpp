// The command-line analyser, run as a separate process the way integrators use it.

#include "AnalysisRun.h"
#include "BurstReducer.h"
#include "NoisyBurst.h"
#include "SkinItem.h"
#include "SteadyScoring.h"
#include "SyntheticSkin.h"
#include "TempProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>

namespace {

// status is the process exit code, or -1 when the process did not exit normally.
struct Outcome {
    int status;
    QString out;
    QString err;
};

// Runs the built tool as its own process, waits up to 60 seconds, and reads all of stdout and
// stderr after it ends.
Outcome analyze(const QStringList& args) {
    QProcess process;
    process.start(TempProgramFolder::builtProgramFolder() + "velatrix-analyze", args);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

class AnalyzeTool : public ::testing::Test {
protected:
    // Writes image into the temporary folder, fails the test if the write fails, and returns the
    // file's path.
    QString picture(const QString& name, const cv::Mat& image) {
        const QString path = m_folder.file(name);
        EXPECT_TRUE(cv::imwrite(path.toStdString(), image));
        return path;
    }
    TempProgramFolder m_folder;
};

TEST_F(AnalyzeTool, PrintsTheAnalysisScoreAndWritesTheResultLosslessly) {
    const cv::Mat image = syntheticSkin(640, 480, 5);
    const QString input = picture("skin.png", image);
    for (const SkinItem& item : kSkinItems) {
        cv::Mat expected;
        // The in-process score and picture that the tool's output must match exactly. A NORM_INF
        // of 0 means every pixel is equal, which a PNG round trip keeps.
        const int score = item.analysis(image, expected, false);
        const QString out = m_folder.file(QString("r%1.png").arg(item.index));
        const Outcome o = analyze({QString::number(item.index), input, "--result", out});
        EXPECT_EQ(o.status, 0) << o.err.toStdString();
        EXPECT_EQ(o.out, QString("%1\n").arg(score));
        const cv::Mat written = cv::imread(out.toStdString(), cv::IMREAD_COLOR);
        ASSERT_FALSE(written.empty());
        EXPECT_EQ(cv::norm(written, expected, cv::NORM_INF), 0) << item.index;

        cv::Mat liveExpected;
        item.analysis(image, liveExpected, true);
        // With --live the tool prints 0 but still writes the live-mode picture.
        const Outcome live =
            analyze({QString::number(item.index), "--live", input, "--result", out});
        EXPECT_EQ(live.out, "0\n");
        EXPECT_EQ(
            cv::norm(cv::imread(out.toStdString(), cv::IMREAD_COLOR), liveExpected, cv::NORM_INF),
            0);
    }
}

TEST_F(AnalyzeTool, RunPrintsTheEightScoresInItemOrder) {
    std::array<cv::Mat, kCaptureSlotCount> captures;
    QStringList args{"run"};
    for (int i = 0; i < kCaptureSlotCount; ++i) {
        captures[static_cast<std::size_t>(i)] = syntheticSkin(640, 480, 60 + i);
        args << picture(QString("s%1.png").arg(i + 1), captures[static_cast<std::size_t>(i)]);
    }
    ItemResults items = makeItemResults();
    fillDetectionImages(items, captures);
    // An empty text table is enough here, because texts play no part in the scores the tool
    // prints.
    ASSERT_TRUE(scoreItems(items, GradedTextTable{}));
    QStringList scores;
    for (const ItemResult& r : items) {
        scores << QString::number(r.score);
    }
    const Outcome o = analyze(args);
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, scores.join(' ') + "\n");
}

TEST_F(AnalyzeTool, BadInputExitsWith2AndOneLine) {
    const QString good = picture("good.png", syntheticSkin(64, 48, 1));
    const QString tiny = picture("tiny.png", syntheticSkin(7, 20, 1));
    m_folder.write("empty.png", QByteArray());
    m_folder.write("text.png", QByteArray("not a picture\n"));
    // cut.png holds only the first 200 bytes of a valid PNG.
    m_folder.write("cut.png", [&] {
        QFile f(good);
        f.open(QIODevice::ReadOnly);
        return f.read(200);
    }());
    const QString empty = m_folder.file("empty.png");
    const QString text = m_folder.file("text.png");
    const QString cut = m_folder.file("cut.png");
    const QString missing = m_folder.file("missing.png");
    // Each case must exit with 2, print nothing on stdout, and print exactly one stderr line
    // prefixed with the program name. The cases cover a missing item or input, items 8 and -1, a
    // non-number, missing, empty, text, truncated, 7 x 20 and folder inputs, an extra argument,
    // --result with no path, with .jpg, or in a missing folder, an unknown option, and run with
    // five or seven pictures.
    const QStringList cases[] = {
        {},
        {"8", good},
        {"-1", good},
        {"x", good},
        {"1"},
        {"1", missing},
        {"1", empty},
        {"1", text},
        {"1", cut},
        {"1", tiny},
        {"1", m_folder.path()},
        {"1", good, good},
        {"1", good, "--result"},
        {"1", good, "--result", m_folder.file("out.jpg")},
        {"1", good, "--result", m_folder.file("no/such/folder/out.png")},
        {"1", good, "--fast"},
        {"run", good, good, good, good, good},
        {"run", good, good, good, good, good, missing},
    };
    for (const QStringList& args : cases) {
        const Outcome o = analyze(args);
        EXPECT_EQ(o.status, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(o.out.isEmpty()) << args.join(' ').toStdString();
        EXPECT_TRUE(o.err.startsWith("velatrix-analyze: ")) << o.err.toStdString();
        EXPECT_EQ(o.err.count('\n'), 1) << o.err.toStdString();
    }
}

// Writes count noisy frames of clean into folder (PNG, lossless, named so that
// name order is frame order) and returns the folder.
QString writeBurst(const TempProgramFolder& home, const QString& folder, const cv::Mat& clean,
                   int count, std::uint64_t seed, double slideFrom = -1) {
    QDir().mkpath(home.file(folder));
    // The same clean picture, noise level and seed reproduce the same frames. This lets the steady
    // test rebuild each burst in-process.
    NoisyBurst burst(clean, 2.0, seed);
    for (int i = 0; i < count; ++i) {
        // Every frame from index slideFrom on is shifted 12 in x and y. The default -1 never
        // shifts.
        const double slide = slideFrom >= 0 && i >= slideFrom ? 12.0 : 0.0;
        // Zero-padded to three digits, so frame007 sorts before frame010.
        const QString name =
            home.file(QString("%1/frame%2.png").arg(folder).arg(i, 3, 10, QChar('0')));
        EXPECT_TRUE(cv::imwrite(name.toStdString(), burst.next(slide, slide)));
    }
    return home.file(folder);
}

TEST_F(AnalyzeTool, SteadyReducesSixBurstFoldersAndPrintsScoresAndSpreads) {
    // Slot 6 (pores) has an odd count, slot 2 more than a full burst, and a
    // file that is not a frame lies among the frames of slot 1.
    const int counts[kCaptureSlotCount] = {20, 70, 16, 33, 17, 45};
    QStringList args{"steady"};
    std::array<cv::Mat, kCaptureSlotCount> clean;
    for (int slot = 0; slot < kCaptureSlotCount; ++slot) {
        clean[static_cast<std::size_t>(slot)] = syntheticSkin(128, 96, 70 + slot);
        args << writeBurst(m_folder, QString("f%1").arg(slot + 1),
                           clean[static_cast<std::size_t>(slot)], counts[slot], 500 + slot);
    }
    // A non-frame file among the frames of slot 1, which the tool must skip.
    m_folder.write("f1/notes.txt", "not a frame");

    // The same reduction in this process, from the same frames.
    SlotBursts bursts;
    for (int slot = 0; slot < kCaptureSlotCount; ++slot) {
        // Slots are numbered from 1 here, while the arrays are indexed from 0.
        BurstReducer reducer(BurstReducer::itemsOfSlot(slot + 1));
        NoisyBurst burst(clean[static_cast<std::size_t>(slot)], 2.0, 500 + slot);
        for (int i = 0; i < counts[slot]; ++i) {
            reducer.addFrame(burst.next());
        }
        bursts[static_cast<std::size_t>(slot)] = reducer.result();
    }
    ItemResults items = makeItemResults();
    fillDetectionImages(items, burstPictures(bursts));
    ItemSpreads spreads{};
    ASSERT_TRUE(scoreSteadyItems(items, bursts, GradedTextTable{}, spreads));
    QStringList scores;
    QStringList widths;
    for (int i = 0; i < kSkinItemCount; ++i) {
        scores << QString::number(items[static_cast<std::size_t>(i)].score);
        widths << QString::number(spreads[static_cast<std::size_t>(i)]);
        EXPECT_GE(spreads[static_cast<std::size_t>(i)], kMinSpread) << i;
    }
    // Pores takes the score reduced from slot 6's burst.
    EXPECT_EQ(items[kPores].score, bursts[5].scores[kPores]);

    const Outcome o = analyze(args);
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    // Two lines: the eight scores in item order, then the eight spreads.
    EXPECT_EQ(o.out, scores.join(' ') + "\n" + widths.join(' ') + "\n");
}

TEST_F(AnalyzeTool, SteadyRefusesAShortOrMovedBurstWith2AndOneLine) {
    const cv::Mat skin = syntheticSkin(128, 96, 4);
    // 16 frames is accepted as a burst, while the 15-frame burst below is refused as too few.
    const QString good = writeBurst(m_folder, "good", skin, 16, 1);
    const QString shortBurst = writeBurst(m_folder, "short", skin, 15, 2);
    // Frames from index 10 on are shifted, which the tool must report as camera movement.
    const QString moved = writeBurst(m_folder, "moved", skin, 30, 3, 10);
    const QString empty = writeBurst(m_folder, "empty", skin, 0, 4);
    const QString broken = writeBurst(m_folder, "broken", skin, 20, 5);
    // Replaces frame 7 of an otherwise good burst with text.
    m_folder.write("broken/frame007.png", "not a picture");
    const struct {
        QString folder;
        QString says;
    } cases[] = {{shortBurst, "too few frames"},
                 {moved, "camera moved"},
                 {empty, "too few frames"},
                 {broken, "not a readable picture"},
                 {m_folder.file("missing"), "no such burst folder"}};
    for (const auto& c : cases) {
        // The bad folder at slot 6, so five good ones were reduced before it.
        const Outcome o = analyze({"steady", good, good, good, good, good, c.folder});
        EXPECT_EQ(o.status, 2) << c.folder.toStdString();
        EXPECT_TRUE(o.out.isEmpty()) << o.out.toStdString();
        EXPECT_TRUE(o.err.startsWith("velatrix-analyze: ")) << o.err.toStdString();
        EXPECT_TRUE(o.err.contains(c.says)) << o.err.toStdString();
        EXPECT_EQ(o.err.count('\n'), 1) << o.err.toStdString();
    }
    // Five folders instead of six is refused with one line.
    const Outcome five = analyze({"steady", good, good, good, good, good});
    EXPECT_EQ(five.status, 2);
    EXPECT_EQ(five.err.count('\n'), 1);
}

TEST_F(AnalyzeTool, Help) {
    const Outcome o = analyze({"--help"});
    // --help counts as success and prints the usage text on stdout.
    EXPECT_EQ(o.status, 0);
    EXPECT_TRUE(o.out.startsWith("Usage: velatrix-analyze ITEM INPUT"));
}

} // namespace
