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
#include <thread>

using namespace std::chrono_literals;

namespace {

QString camsim() {
    return TempProgramFolder::builtProgramFolder() + "velatrix-camsim";
}

TEST(CamsimTool, ServesTheDemoPicturesUntilAskedToStop) {
    const QString demo = TempProgramFolder::builtProgramFolder() + "demo";
    ASSERT_EQ(QDir(demo).entryList({"*.jpg"}).size(), 6);

    QProcess process;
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
                                           std::lock_guard lock(mutex);
                                           ++frames;
                                           size = frame.size();
                                       },
                                       {}});
    camera.start();
    const auto end = std::chrono::steady_clock::now() + 10s;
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
                                      shown.push_back(frame.at<cv::Vec3b>(240, 320)[0] > 120);
                                  },
                                  {}});
        camera.start();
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
                EXPECT_EQ(std::count(shown.begin(), shown.end(), 1), 0) << "no Enter, no change";
            }
            process.write("\n");
            ASSERT_TRUE(process.waitForBytesWritten(5000));
        }
        EXPECT_TRUE(waitFor([&] { return !shown.empty() && shown.back() == 1; }));
        camera.stop();
        {
            std::lock_guard lock(mutex);
            const auto firstOfSecond = std::find(shown.begin(), shown.end(), 1);
            EXPECT_GE(firstOfSecond - shown.begin(), 6) << "the first picture is held";
            EXPECT_TRUE(std::all_of(shown.begin(), firstOfSecond, [](int v) { return v == 0; }));
        }
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        ASSERT_TRUE(process.waitForFinished(5000));
        EXPECT_EQ(process.exitCode(), 0);
    }
}

TEST(CamsimTool, RefusesBadArgumentsAndEmptySources) {
    TempProgramFolder folder;
    folder.write("notes/readme.txt", "no pictures here");
    folder.write("broken/skin.jpg", "not a jpeg");
    struct Case {
        QStringList args;
        int status;
    };
    const Case cases[] = {
        {{}, 2},
        {{"--fps", "0", folder.path()}, 2},
        {{"--hold", "0", folder.path()}, 2},
        {{"--port", "99999", folder.path()}, 2},
        {{"--bogus", folder.path()}, 2},
        {{folder.file("notes")}, 1},
        {{folder.file("broken")}, 1},
        {{folder.file("missing.jpg")}, 1},
    };
    for (const Case& c : cases) {
        QProcess process;
        process.start(camsim(), c.args);
        ASSERT_TRUE(process.waitForFinished(10000)) << c.args.join(' ').toStdString();
        EXPECT_EQ(process.exitCode(), c.status) << c.args.join(' ').toStdString();
    }
}

} // namespace
