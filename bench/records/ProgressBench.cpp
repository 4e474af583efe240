// The progress page over a member with 200 stored visits. Target: listing the
// visits (each visit's "info.ini" only, never a picture) and drawing the whole
// page within 150 ms, reported beside the baseline of reading the same 200
// files with nothing else, measured in the same run.
//
//   cmake --build build --target bench_progress && build/bench/records/bench_progress
#include "CProgressPage.h"
#include "CTessalyApp.h"
#include "SharedFonts.h"
#include "TextLookup.h"
#include "VisitSeries.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kVisits = 200;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<CTessalyApp> app;
    QString member;

    Fixture() {
        const QString built = QStringLiteral(VELATRIX_BENCH_PROGRAM_DIR) + '/';
        QDir().mkpath(dir.path() + QStringLiteral("/Language"));
        for (const QString& f : QDir(built + "Language").entryList(QDir::Files))
            QFile::copy(built + "Language/" + f, dir.path() + "/Language/" + f);
        app = std::make_unique<CTessalyApp>(dir.path() + '/');
        TextLookup::chooseLanguageFile(2);
        SharedFonts::rebuild(2);
        member = dir.path() + QStringLiteral("/Reports/Anna");
        // Visit files as the program stores them, with their texts, the ± and
        // the capture section, a few days apart.
        QDateTime when(QDate(2018, 1, 1), QTime(10, 0));
        for (int v = 0; v < kVisits; ++v) {
            when = when.addDays(3 + v % 11);
            const QString folder = member + '/' + when.toString(QStringLiteral("yyyyMMddHHmm"));
            QDir().mkpath(folder);
            QByteArray info;
            for (int i = 0; i < 9; ++i)
                info += "[" + QByteArray::number(i) +
                        "]\r\nscore=" + QByteArray::number(40 + (v * 7 + i * 13) % 55) +
                        "\r\nspread=" + QByteArray::number(1 + (v + i) % 5) +
                        "\r\nresult=" + QByteArray(180, 'r') +
                        "\r\nsuggestion=" + QByteArray(400, 's') + "\r\n";
            info += "[suggestion]\r\nsuggestion=" + QByteArray(600, 'a') +
                    "\r\n[expert]\r\nexpert=" + QByteArray(300, 'e') +
                    "\r\n[products]\r\nproducts=Hydrating cream;Night mask;\r\n"
                    "[capture]\r\nmode=steady\r\ncamera=" +
                    QByteArray(v % 5 ? "usb" : "wifi") + "\r\nframes=64\r\n";
            QFile file(folder + QStringLiteral("/info.ini"));
            if (!file.open(QIODevice::WriteOnly) || file.write(info) != info.size())
                std::abort();
        }
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ListAndDrawProgress(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        VisitSeries::Series series = VisitSeries::read(f.member);
        if (series.visits.size() != kVisits)
            state.SkipWithError("visits missing");
        const CProgressPage page(std::move(series), QStringLiteral("Anna"));
        const QImage picture = page.render();
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_ListAndDrawProgress)->Unit(benchmark::kMillisecond)->Iterations(20);

// The same folders listed and the same 200 files read whole, nothing parsed or drawn.
void BM_Baseline_Read200InfoFiles(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        qint64 bytes = 0;
        const QStringList names = QDir(f.member).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& name : names) {
            QFile file(f.member + '/' + name + QStringLiteral("/info.ini"));
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll().size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_Baseline_Read200InfoFiles)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
