// Peak memory of a whole visit through the capture panel and the analysis
// run: steady capture (a 64-frame burst per capture position) beside today's
// single-frame capture, each in a process of its own so that each peak
// (VmHWM in /proc/self/status) is its own. The camera is a thread delivering
// 640 x 480 noisy frames of one skin-like picture at 30 fps into the frame
// sinks, as a capture thread does. Target: steady at most 100 MB above single.
//
// Run: build/bench/capture/bench_steady_visit_memory [--runs N]
// (a child runs one visit: --visit single|steady)

#include "AnalysisRun.h"
#include "CPreviewDlg.h"
#include "CTessalyApp.h"
#include "CameraDevice.h"
#include "FrameSinks.h"
#include "IniFile.h"
#include "NoisyBurst.h"
#include "SyntheticSkin.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <opencv2/core.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

double peakMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

class BenchDevice : public CameraDevice {
public:
    int Open() override { return 0; }
    void SetLightMode(int) override {}
    bool isStreaming() const override { return true; }
};

class BenchCameras : public CameraSystem {
public:
    std::vector<DeviceEntry> EnumerateCameras() override {
        return {{QStringLiteral("vid_0c45&pid_6340"), QStringLiteral("bench"),
                 QStringLiteral("/dev/null"), QString()}};
    }
    std::unique_ptr<CameraDevice> createDevice(const DeviceEntry&, FrameSinks&) override {
        return std::make_unique<BenchDevice>();
    }
};

bool waitFor(const std::function<bool()>& condition, int ms) {
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// One visit: six captures, then the analysis run. Returns the exit status.
int runVisit(bool steady) {
    QTemporaryDir dir;
    CTessalyApp app(dir.path());
    IniFile::write(app.settingsFile(), QStringLiteral("setup"), QStringLiteral("SteadyCapture"),
                   steady ? QStringLiteral("1") : QStringLiteral("0"));
    FrameSinks sinks;
    BenchCameras cameras;
    ItemResults items = makeItemResults();
    CPreviewDlg::MainWindowCalls calls;
    calls.itemResults = [&]() -> ItemResults& { return items; };
    auto panel = std::make_unique<CPreviewDlg>(nullptr, CPreviewDlg::Cameras{&sinks, &cameras, {}},
                                               std::move(calls));
    panel->resize(1340, 850);
    QMetaObject::invokeMethod(panel->findChild<QTimer*>(QStringLiteral("timer14")), "timeout");

    // A ring of noisy frames, made before the camera starts so that making
    // them costs the camera thread nothing.
    std::vector<cv::Mat> ring;
    NoisyBurst noisy(syntheticSkin(640, 480, 7), 2.0, 11);
    for (int i = 0; i < 16; ++i)
        ring.push_back(noisy.next());
    std::atomic<bool> stop{false};
    std::thread camera([&] {
        for (std::size_t i = 0; !stop; ++i) {
            sinks.deliverFrame(ring[i % ring.size()]);
            std::this_thread::sleep_for(std::chrono::milliseconds(33));
        }
    });

    int status = 0;
    for (int slot = 1; slot <= 6 && status == 0; ++slot) {
        if (!waitFor(
                [&] { return !panel->burstUnderWay() && panel->sequence().nextSlot() == slot; },
                20000)) {
            status = 2;
            break;
        }
        QThread::msleep(100);
        panel->OnCapture();
        if (!waitFor([&] { return panel->sequence().nextSlot() == slot + 1; }, 20000))
            status = 3;
    }
    stop = true;
    camera.join();
    if (status != 0)
        return status;
    if (steady != panel->sequence().steady())
        return 4;

    panel->OnStartAnalysis();
    AnalysisRun run([](std::uint64_t, ItemResults) {}, std::chrono::milliseconds(0));
    std::optional<SlotBursts> bursts;
    if (steady)
        bursts = panel->sequence().bursts();
    if (run.start(items, GradedTextTable{}, std::move(bursts)) != AnalysisRun::Start::Started)
        return 5;
    run.waitForFinished();
    std::printf("%.1f\n", peakMiB());
    return 0;
}

double childPeak(const QString& self, const QString& mode) {
    QProcess child;
    child.start(self, {QStringLiteral("--visit"), mode});
    if (!child.waitForFinished(180000) || child.exitCode() != 0) {
        std::fprintf(stderr, "%s visit failed (exit %d)\n", qPrintable(mode), child.exitCode());
        return -1;
    }
    return child.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const qsizetype visit = args.indexOf(QStringLiteral("--visit"));
    if (visit >= 0 && visit + 1 < args.size())
        return runVisit(args[visit + 1] == QLatin1String("steady"));

    int runs = 3;
    const qsizetype runsAt = args.indexOf(QStringLiteral("--runs"));
    if (runsAt >= 0 && runsAt + 1 < args.size())
        runs = std::max(1, args[runsAt + 1].toInt());
    std::vector<double> single, steady;
    for (int i = 0; i < runs; ++i) {
        single.push_back(childPeak(args[0], QStringLiteral("single")));
        steady.push_back(childPeak(args[0], QStringLiteral("steady")));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double a = median(single);
    const double b = median(steady);
    std::printf("peak memory of a visit (median of %d runs each)\n", runs);
    std::printf("  single-frame visit (baseline): %7.1f MiB\n", a);
    std::printf("  steady visit:                  %7.1f MiB\n", b);
    std::printf("  steady above single:           %7.1f MiB (%.1f MB; target <= 100 MB)\n", b - a,
                (b - a) * 1.048576);
    return (a > 0 && b > 0) ? 0 : 1;
}
