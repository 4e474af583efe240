// The start page's own share of the start-up: constructing the background and
// the start page and painting each once, in one process and offscreen, beside
// a blank dialog of the same size constructed and painted the same way. The
// libraries are loaded before the first iteration, so only the page's work is
// timed: `build/bench/ui/bench_startpage`.
#include "CBKDlg.h"
#include "CStartPageDlg.h"
#include "CTessalyApp.h"
#include "ProgramStartup.h"
#include "VelatrixResources.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void paintOnce(QWidget& widget) {
    QImage target(widget.size(), QImage::Format_RGB32);
    QPainter painter(&target);
    widget.render(&painter);
}

void blankDialogConstructAndPaint(benchmark::State& state) {
    for (auto _ : state) {
        QDialog dialog;
        dialog.resize(CStartPageDlg::kWidth, CStartPageDlg::kHeight);
        paintOnce(dialog);
    }
}

void startPageConstructAndPaint(benchmark::State& state) {
    for (auto _ : state) {
        CStartPageDlg page;
        paintOnce(page);
    }
}

void backgroundConstructAndPaint(benchmark::State& state) {
    for (auto _ : state) {
        CBKDlg background;
        paintOnce(background);
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ProgramStartup::registerFontSubstitutes();
    velatrixInitResources();
    // The built program folder is only read; the data folder is a scratch one.
    QTemporaryDir data;
    CTessalyApp state(QStringLiteral(VELATRIX_PROGRAM_DIR), data.path());
    benchmark::RegisterBenchmark("startPage/blankDialog", blankDialogConstructAndPaint)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("startPage/background", backgroundConstructAndPaint)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("startPage/startPage", startPageConstructAndPaint)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
