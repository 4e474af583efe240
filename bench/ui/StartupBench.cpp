// Cold start of the program to its visible start page, beside a blank Qt dialog
// of the same size started the same way (a fresh process on a private X
// server, polled with xwininfo until its window is mapped). The start page
// appears 500 ms after the background by design; the program's figure is
// reported without that wait, so the two numbers compare the work done.
//
// Beside the times, each run reads the process once its last window has
// appeared and settled (kSettleMs later, so that both have painted): the shared
// objects it has mapped (/proc/PID/maps) and its peak resident memory (VmHWM in
// /proc/PID/status). Read the moment a window is mapped, a blank dialog has not
// painted yet and the comparison would favour it. The run ends with the
// medians side by side and their ratios, the start-up budget the README records.
#include "XvfbDisplay.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

constexpr int kDesignedWaitMs = 500;
constexpr int kRuns = 10;
constexpr int kSettleMs = 500;

XvfbDisplay* display = nullptr;
QString programFolder;
QString selfPath;
QString screenWindow; // geometry text of a window covering the Xvfb screen

struct Start {
    double firstWindow = -1; // seconds to the first window
    double lastWindow = -1;  // seconds to the 1360 x 760 window
    int sharedObjects = 0;
    double peakMiB = 0;
};

struct Samples {
    std::vector<double> firstWindow, lastWindow, sharedObjects, peakMiB;
    void add(const Start& s) {
        firstWindow.push_back(s.firstWindow * 1000);
        lastWindow.push_back(s.lastWindow * 1000);
        sharedObjects.push_back(s.sharedObjects);
        peakMiB.push_back(s.peakMiB);
    }
};
Samples blankSamples;
Samples programSamples;

double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Distinct shared object files mapped into the process.
int sharedObjectsOf(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return 0;
    QSet<QByteArray> files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const int slash = line.indexOf('/');
        if (slash < 0)
            continue;
        const QByteArray path = line.mid(slash);
        if (path.endsWith(".so") || path.contains(".so."))
            files.insert(path);
    }
    return int(files.size());
}

double peakMiBOf(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

// Starts a process and polls the display until firstPattern and then
// lastPattern appear in its window tree.
Start startOnce(const QString& program, const QStringList& arguments, const QString& firstPattern,
                const QString& lastPattern) {
    QProcess process;
    process.setProcessEnvironment(display->environment());
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    Start s;
    while (clock.elapsed() < 20000 && process.state() != QProcess::NotRunning) {
        const QString tree = display->windowTree();
        const double now = double(clock.nsecsElapsed()) / 1e9;
        if (s.firstWindow < 0 && tree.contains(firstPattern))
            s.firstWindow = now;
        if (s.firstWindow >= 0 && tree.contains(lastPattern)) {
            s.lastWindow = now;
            QThread::msleep(kSettleMs);
            s.sharedObjects = sharedObjectsOf(process.processId());
            s.peakMiB = peakMiBOf(process.processId());
            break;
        }
        QThread::msleep(2);
    }
    process.kill();
    process.waitForFinished(5000);
    return s;
}

void blankQtDialog(benchmark::State& state) {
    for (auto _ : state) {
        const Start s = startOnce(selfPath, {QStringLiteral("--blank-dialog")},
                                  QStringLiteral("1360x760+"), QStringLiteral("1360x760+"));
        if (s.lastWindow < 0) {
            state.SkipWithError("the blank dialog did not appear");
            return;
        }
        blankSamples.add(s);
        state.SetIterationTime(s.lastWindow);
    }
    state.counters["sharedObjects"] = median(blankSamples.sharedObjects);
    state.counters["peakMiB"] = median(blankSamples.peakMiB);
}

void programStartPageWithoutDesignedWait(benchmark::State& state) {
    for (auto _ : state) {
        const Start s = startOnce(programFolder + QStringLiteral("velatrix"), {}, screenWindow,
                                  QStringLiteral("1360x760+"));
        if (s.lastWindow < 0) {
            state.SkipWithError("the start page did not appear");
            return;
        }
        programSamples.add(s);
        state.SetIterationTime(s.lastWindow - kDesignedWaitMs / 1000.0);
    }
    state.counters["firstWindowMs"] = median(programSamples.firstWindow);
    state.counters["sharedObjects"] = median(programSamples.sharedObjects);
    state.counters["peakMiB"] = median(programSamples.peakMiB);
}

void printSummary() {
    if (blankSamples.lastWindow.empty() || programSamples.lastWindow.empty())
        return;
    const double blank = median(blankSamples.lastWindow);
    const double first = median(programSamples.firstWindow);
    const double page = median(programSamples.lastWindow) - kDesignedWaitMs;
    const double blankSo = median(blankSamples.sharedObjects);
    const double programSo = median(programSamples.sharedObjects);
    const double blankMiB = median(blankSamples.peakMiB);
    const double programMiB = median(programSamples.peakMiB);
    std::printf("\nStart-up beside a blank Qt dialog, medians of %d runs each, same display:\n",
                kRuns);
    std::printf("  %-40s %8.1f ms  %8.1f ms  %5.2fx\n", "first window", first, blank,
                first / blank);
    std::printf("  %-40s %8.1f ms  %8.1f ms  %5.2fx\n", "start page (designed 500 ms taken off)",
                page, blank, page / blank);
    std::printf("  %-40s %8.0f     %8.0f     %5.2fx\n", "shared objects mapped at the page",
                programSo, blankSo, programSo / blankSo);
    std::printf("  %-40s %8.1f MiB %8.1f MiB %5.2fx\n", "peak memory at the page", programMiB,
                blankMiB, programMiB / blankMiB);
    std::printf("  (columns: program, blank dialog, ratio; the goal is at most 1.5x)\n");
}

int showBlankDialog(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setFixedSize(1360, 760);
    dialog.show();
    return app.exec();
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--blank-dialog")
        return showBlankDialog(argc, argv);

    QCoreApplication app(argc, argv);
    selfPath = QCoreApplication::applicationFilePath();
    // A copy of the built program folder: the program creates its folders
    // beside itself, and the built one stays untouched.
    QTemporaryDir copy;
    std::filesystem::copy(VELATRIX_PROGRAM_DIR, copy.path().toStdString(),
                          std::filesystem::copy_options::recursive);
    programFolder = copy.path() + '/';
    XvfbDisplay xvfb;
    if (!xvfb.running()) {
        fputs("no private X server (is Xvfb installed?)\n", stderr);
        return 1;
    }
    display = &xvfb;
    // The background covers the screen XvfbDisplay starts (1600 x 900).
    screenWindow = QStringLiteral("1600x900+0+0");

    benchmark::RegisterBenchmark("startup/blankQtDialog", blankQtDialog)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kRuns);
    benchmark::RegisterBenchmark("startup/startPageWithoutDesignedWait",
                                 programStartPageWithoutDesignedWait)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(kRuns);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    return 0;
}
