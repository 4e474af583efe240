// velatrix-camsim run as its own process, read through the real network
// capture: what staff and the end-to-end tests rely on.

#include "CNetCameraCapture.h"
#include "TempProgramFolder.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <opencv2/imgcodecs.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <mutex>
#include <set>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The simulator is run from the built program folder, not from the temporary one.
QString camsim() {
    return TempProgramFolder::builtProgramFolder() + "velatrix-camsim";
}

TEST(CamsimTool, ServesTheDemoPicturesUntilAskedToStop) {
    const QString demo = TempProgramFolder::builtProgramFolder() + "demo";
    // The demo folder is expected to hold exactly six JPEG pictures.
    ASSERT_EQ(QDir(demo).entryList({"*.jpg"}).size(), 6);

    QProcess process;
    // Port 0 lets the simulator pick free ports; the banner it prints gives the stream and control
    // ports, which the expression below captures as groups 1 and 2.
    process.start(camsim(), {"--address", "127.0.0.1", "--port", "0", "--control-port", "0",
                             "--fps", "20", demo});
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(process.waitForReadyRead(10000));
    const QString banner = QString::fromUtf8(process.readAllStandardOutput());
    const QRegularExpression ports(R"(:(\d+)/\?\.mjpg, control port (\d+))");
    const auto match = ports.match(banner);
    ASSERT_TRUE(match.hasMatch()) << banner.toStdString();

    std::mutex mutex;
    int frames = 0;
    cv::Size size;
    CNetCameraCapture::Options options;
    options.address = "127.0.0.1";
    options.streamPort = match.captured(1).toInt();
    options.controlPort = match.captured(2).toInt();
    CNetCameraCapture camera(options, {{},
                                       [&](const cv::Mat& frame) {
                                           // The callback runs on the capture's thread, so the
                                           // mutex guards frames and size, which the polling loop
                                           // also reads.
                                           std::lock_guard lock(mutex);
                                           ++frames;
                                           size = frame.size();
                                       },
                                       {}});
    camera.start();
    const auto end = std::chrono::steady_clock::now() + 10s;
    // Polls every 20 ms until eight frames arrive or 10 s pass; on timeout the loop just ends, and
    // EXPECT_GE reports the shortfall.
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (frames >= 8 || std::chrono::steady_clock::now() > end)
                break;
        }
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(camera.isControlConnected());
    camera.stop();
    {
        std::lock_guard lock(mutex);
        EXPECT_GE(frames, 8);
        EXPECT_EQ(size, cv::Size(640, 480));
    }

    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    // After SIGTERM the simulator is expected to end normally with status 0.
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

// Like a camera held on one spot, the simulator shows one picture until Enter
// is pressed in its terminal or the hold time ends, then the next one.
TEST(CamsimTool, ShowsOnePictureUntilEnterOrTheHoldTime) {
    TempProgramFolder folder;
    QDir().mkpath(folder.file("skins"));
    // Two plain pictures told apart by their blue channel.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(cv::imwrite(folder.file(QStringLiteral("skins/%1.jpg").arg(i)).toStdString(),
                                cv::Mat(480, 640, CV_8UC3, cv::Scalar(40 + 160 * i, 90, 90))));
    struct Case {
        const char* name;
        QStringList extra;
        bool pressEnter;
    };
    // The Enter case sets no hold time and relies on the keypress; the hold case sets 3 s and
    // presses nothing.
    const Case cases[] = {{"Enter", {}, true}, {"hold", {"--hold", "3"}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess process;
        process.start(camsim(), QStringList{"--address", "127.0.0.1", "--port", "0",
                                            "--control-port", "0", "--fps", "20"} +
                                    c.extra + QStringList{folder.file("skins")});
        ASSERT_TRUE(process.waitForStarted());
        ASSERT_TRUE(process.waitForReadyRead(10000));
        const auto match = QRegularExpression(R"(:(\d+)/\?\.mjpg, control port (\d+))")
                               .match(QString::fromUtf8(process.readAllStandardOutput()));
        ASSERT_TRUE(match.hasMatch());

        std::mutex mutex;
        std::vector<int> shown; // 0 or 1 per frame, in order
        CNetCameraCapture::Options options;
        options.address = "127.0.0.1";
        options.streamPort = match.captured(1).toInt();
        options.controlPort = match.captured(2).toInt();
        CNetCameraCapture camera(options,
                                 {{},
                                  [&](const cv::Mat& frame) {
                                      std::lock_guard lock(mutex);
                                      // The blue channel is 40 in picture 0 and 40 + 160 = 200 in
                                      // picture 1, so the threshold of 120 tells them apart with
                                      // room for JPEG error.
                                      shown.push_back(frame.at<cv::Vec3b>(240, 320)[0] > 120);
                                  },
                                  {}});
        camera.start();
        // Returns done() on leaving, so a timeout after 15 s yields false.
        auto waitFor = [&](auto done) {
            const auto end = std::chrono::steady_clock::now() + 15s;
            for (;;) {
                {
                    std::lock_guard lock(mutex);
                    if (done() || std::chrono::steady_clock::now() > end)
                        return done();
                }
                std::this_thread::sleep_for(20ms);
            }
        };
        EXPECT_TRUE(waitFor([&] { return shown.size() >= 6; }));
        if (c.pressEnter) {
            {
                std::lock_guard lock(mutex);
                // Before Enter every frame so far must show picture 0.
                EXPECT_EQ(std::count(shown.begin(), shown.end(), 1), 0) << "no Enter, no change";
            }
            process.write("\n");
            ASSERT_TRUE(process.waitForBytesWritten(5000));
        }
        // Waits until the newest frame shows picture 1.
        EXPECT_TRUE(waitFor([&] { return !shown.empty() && shown.back() == 1; }));
        camera.stop();
        {
            std::lock_guard lock(mutex);
            const auto firstOfSecond = std::find(shown.begin(), shown.end(), 1);
            // At least six frames of picture 0 must come before the first frame of picture 1.
            EXPECT_GE(firstOfSecond - shown.begin(), 6) << "the first picture is held";
            EXPECT_TRUE(std::all_of(shown.begin(), firstOfSecond, [](int v) { return v == 0; }));
        }
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(process.exitCode(), 0);
    }
}

// The first frames a camsim run serves, through the real network capture.
std::vector<cv::Mat> servedFrames(const QStringList& args, std::size_t count) {
    QProcess process;
    process.start(camsim(), QStringList{"--address", "127.0.0.1", "--port", "0", "--control-port",
                                        "0", "--fps", "30"} +
                                args);
    // EXPECT rather than ASSERT, since this helper returns a value; without a banner it returns no
    // frames, and the callers' size checks then fail.
    EXPECT_TRUE(process.waitForStarted());
    EXPECT_TRUE(process.waitForReadyRead(10000));
    const auto match = QRegularExpression(R"(:(\d+)/\?\.mjpg, control port (\d+))")
                           .match(QString::fromUtf8(process.readAllStandardOutput()));
    std::vector<cv::Mat> frames;
    if (!match.hasMatch())
        return frames;
    std::mutex mutex;
    CNetCameraCapture::Options options;
    options.address = "127.0.0.1";
    options.streamPort = match.captured(1).toInt();
    options.controlPort = match.captured(2).toInt();
    CNetCameraCapture camera(options, {{},
                                       [&](const cv::Mat& frame) {
                                           std::lock_guard lock(mutex);
                                           // Only the first count frames are kept, cloned so each
                                           // stored Mat owns its pixels.
                                           if (frames.size() < count)
                                               frames.push_back(frame.clone());
                                       },
                                       {}});
    camera.start();
    const auto end = std::chrono::steady_clock::now() + 15s;
    for (;;) {
        {
            std::lock_guard lock(mutex);
            if (frames.size() >= count || std::chrono::steady_clock::now() > end)
                break;
        }
        std::this_thread::sleep_for(20ms);
    }
    camera.stop();
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    EXPECT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 0);
    std::lock_guard lock(mutex);
    return frames;
}

// Where the dark bar of the test picture starts on the middle row.
int barEdge(const cv::Mat& frame) {
    // Scans the middle row from the left for the first pixel whose green value is under 64; the
    // bar is 10 and the background 128, so 64 lies between them. Returns -1 when there is no such
    // pixel.
    for (int x = 0; x < frame.cols; ++x) {
        if (frame.at<cv::Vec3b>(frame.rows / 2, x)[1] < 64)
            return x;
    }
    return -1;
}

// Fresh noise on every frame, the same noise in every run, and with --shake a
// shift that changes from frame to frame within its limit.
TEST(CamsimTool, NoiseIsFreshPerFrameRepeatablePerRunAndShakeMovesThePicture) {
    TempProgramFolder folder;
    cv::Mat picture(480, 640, CV_8UC3, cv::Scalar(128, 128, 128));
    // The grey picture has a dark bar in columns 300 to 339, so an unshaken frame has its edge at
    // 300.
    picture.colRange(300, 340).setTo(cv::Scalar(10, 10, 10));
    ASSERT_TRUE(cv::imwrite(folder.file("grey.png").toStdString(), picture));
    const QStringList noisy{"--noise", "2", folder.file("grey.png")};

    const std::vector<cv::Mat> first = servedFrames(noisy, 6);
    ASSERT_EQ(first.size(), 6u);
    // This square lies well away from the bar, so only noise varies inside it.
    const cv::Rect flat(20, 20, 200, 200);
    for (std::size_t k = 0; k < first.size(); ++k) {
        SCOPED_TRACE(k);
        cv::Scalar mean, deviation;
        cv::meanStdDev(first[k](flat), mean, deviation);
        EXPECT_NEAR(mean[1], 128.0, 0.5) << "the noise has no bias";
        // With --noise 2 the spread must stay between 0.7 and 3.0 after JPEG encoding.
        EXPECT_GT(deviation[1], 0.7) << "noise survives the JPEG";
        EXPECT_LT(deviation[1], 3.0);
        EXPECT_EQ(barEdge(first[k]), 300) << "no shake asked for";
        if (k > 0) {
            cv::Mat diff;
            cv::absdiff(first[k](flat), first[k - 1](flat), diff);
            // A mean absolute difference over 0.5 between consecutive frames shows that each frame
            // has its own noise.
            EXPECT_GT(cv::mean(diff)[1], 0.5) << "each frame has its own noise";
        }
    }
    const std::vector<cv::Mat> again = servedFrames(noisy, 1);
    ASSERT_EQ(again.size(), 1u);
    // A largest pixel difference of 0 means frame 0 of a second run is identical to frame 0 of the
    // first.
    EXPECT_EQ(cv::norm(first[0], again[0], cv::NORM_INF), 0.0) << "frame 0 is frame 0 in every run";

    const std::vector<cv::Mat> shaken =
        servedFrames({"--noise", "2", "--shake", "4", folder.file("grey.png")}, 8);
    ASSERT_EQ(shaken.size(), 8u);
    std::set<int> edges;
    for (const cv::Mat& frame : shaken) {
        const int edge = barEdge(frame);
        EXPECT_GE(edge, 296);
        EXPECT_LE(edge, 304);
        edges.insert(edge);
    }
    // At least three distinct edges among eight frames show that the shift changes from frame to
    // frame.
    EXPECT_GE(edges.size(), 3u) << "the shift changes from frame to frame";
}

TEST(CamsimTool, RefusesBadArgumentsAndEmptySources) {
    TempProgramFolder folder;
    folder.write("notes/readme.txt", "no pictures here");
    folder.write("broken/skin.jpg", "not a jpeg");
    struct Case {
        QStringList args;
        int status;
    };
    // Status 2 is expected for bad arguments and status 1 for sources with no usable picture: a
    // folder without pictures, a broken JPEG and a missing file.
    const Case cases[] = {
        {{}, 2},
        {{"--fps", "0", folder.path()}, 2},
        {{"--hold", "0", folder.path()}, 2},
        {{"--port", "99999", folder.path()}, 2},
        {{"--bogus", folder.path()}, 2},
        {{"--noise", "-1", folder.path()}, 2},
        {{"--noise", "2", "--shake", "1.5", folder.path()}, 2},
        {{folder.file("notes")}, 1},
        {{folder.file("broken")}, 1},
        {{folder.file("missing.jpg")}, 1},
    };
    for (const Case& c : cases) {
        QProcess process;
        process.start(camsim(), c.args);
        // The simulator must exit on its own within 10 s in every case.
        ASSERT_TRUE(process.waitForFinished(10000)) << c.args.join(' ').toStdString();
        EXPECT_EQ(process.exitCode(), c.status) << c.args.join(' ').toStdString();
    }
}

} // namespace
