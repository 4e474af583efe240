// Members on the salon's PostgreSQL server at salon scale: 10,000 members,
// each with a 16 KB picture, on a private server of the machine's packages
// started for the run. Targets: listing through the server within 1.5 times
// psql reading the same columns (psql is measured first, in the same run, and
// the listing prints its goal beside its time); the member screen's first
// list within 1 s; an add within 50 ms; a visit (sixteen pictures) sent within
// 300 ms, beside the same files written to the local disk.
//
// Build and run by hand:
//   cmake --build build --target bench_server && build/bench/data/bench_server
#include "AtomicFile.h"
#include "CMyListCtrl.h"
#include "CTessalyApp.h"
#include "CUserDataDlg.h"
#include "DataConnection.h"
#include "MemberTable.h"
#include "PostgresServer.h"
#include "ServerSchema.h"
#include "TempProgramFolder.h"
#include "VisitSync.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

constexpr int kMembers = 10000;
constexpr int kPictureBytes = 16 * 1024;

// Each member's picture: bytes that do not compress, as a photograph's do not.
QByteArray picture(int seed) {
    QByteArray bytes(kPictureBytes, Qt::Uninitialized);
    quint32 x = 2463534242u + static_cast<quint32>(seed);
    for (int i = 0; i < kPictureBytes; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = static_cast<char>(x & 0xFF);
    }
    return bytes;
}

// The server, a station's folder choosing it, and the filled member table,
// made once per process.
class ServerSalon {
public:
    static ServerSalon& get() {
        static ServerSalon salon;
        return salon;
    }

    CTessalyApp& app() { return *m_app; }
    PostgresServer& server() { return m_server; }

private:
    ServerSalon() : m_folder({"Language"}) {
        if (!m_server.isRunning())
            qFatal("no server: %s%s", qPrintable(m_server.skipReason()),
                   qPrintable(m_server.failure()));
        m_folder.write("Setup.ini", QByteArray("[database]\r\nkind=postgres\r\nservice=") +
                                        PostgresServer::kService + "\r\n");
        m_app = std::make_unique<CTessalyApp>(m_folder.path());
        m_app->m_languageFile = m_folder.file(QStringLiteral("Language/English.ini"));
        fill();
    }

    void fill() {
        const QString name = QStringLiteral("bench-fill");
        QString error;
        if (!DataConnection::openServer(name, DataStore::postgres(PostgresServer::kService),
                                        &error))
            qFatal("%s", qPrintable(error));
        {
            QSqlDatabase db = QSqlDatabase::database(name);
            db.transaction();
            QSqlQuery q(db);
            q.prepare(QStringLiteral(
                "insert into members (number, name, sex, age, birthday, phone, email, address, "
                "operator, remark, photo) values (?, ?, '1', '30', '1990/01/01', "
                "'13800000000', 'member@example.com', 'Rose Street', 'Lin', 'regular', ?)"));
            for (int i = 0; i < kMembers; ++i) {
                q.addBindValue(QStringLiteral("2024%1").arg(i, 12, 10, QLatin1Char('0')));
                q.addBindValue(QStringLiteral("Member %1").arg(i, 5, 10, QLatin1Char('0')));
                q.addBindValue(picture(i));
                if (!q.exec())
                    qFatal("%s", qPrintable(q.lastError().text()));
            }
            q = QSqlQuery();
            db.commit();
            QSqlQuery(db).exec(QStringLiteral("vacuum analyze members"));
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }

    PostgresServer m_server;
    TempProgramFolder m_folder;
    std::unique_ptr<CTessalyApp> m_app;
};

double g_psqlMedianMs = 0;

void reportGoal(benchmark::State& state, double factor) {
    if (g_psqlMedianMs > 0)
        state.counters["goal_ms"] = factor * g_psqlMedianMs;
}

// The baseline: psql, started fresh each time, reading the columns a listing reads.
void BM_PsqlReadsMemberColumns(benchmark::State& state) {
    ServerSalon::get();
    std::vector<double> times;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        QProcess psql;
        psql.setStandardOutputFile(QProcess::nullDevice());
        psql.start(QStringLiteral("psql"),
                   {QStringLiteral("-X"), QStringLiteral("-A"), QStringLiteral("-t"),
                    QStringLiteral("-d"), QStringLiteral("service=") + PostgresServer::kService,
                    QStringLiteral("-c"),
                    QStringLiteral("select Number, Name, Sex, Age, Birthday, Phone, Email, "
                                   "Address, Operator, Remark, row_version from members "
                                   "order by id")});
        if (!psql.waitForFinished(600000) || psql.exitCode() != 0) {
            state.SkipWithError("psql failed");
            break;
        }
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count());
    }
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        g_psqlMedianMs = times[times.size() / 2];
    }
}
BENCHMARK(BM_PsqlReadsMemberColumns)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

// The same columns listed by the program: a fresh open (connection and
// schema check) and the listing, as a station does when member management opens.
void BM_ListAllMembersFromServer(benchmark::State& state) {
    ServerSalon& salon = ServerSalon::get();
    QList<MemberRecord> members;
    for (auto _ : state) {
        ServerSchema::forgetChecked();
        MemberTable table(salon.app());
        if (!table.open() || table.listAll(members) != DataResult::Ok)
            state.SkipWithError("listing failed");
        benchmark::DoNotOptimize(members.size());
        table.close();
    }
    state.counters["members"] = static_cast<double>(members.size());
    reportGoal(state, 1.5);
}
BENCHMARK(BM_ListAllMembersFromServer)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();

// What the operator waits for: member management opening with its full list.
void BM_MemberScreenFirstListFromServer(benchmark::State& state) {
    ServerSalon::get();
    int lines = 0;
    for (auto _ : state) {
        ServerSchema::forgetChecked();
        MemberRecord current;
        CUserDataDlg screen(current);
        lines = screen.list()->GetItemCount();
        state.PauseTiming();
        screen.table().close();
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
    state.counters["goal_ms"] = 1000;
}
BENCHMARK(BM_MemberScreenFirstListFromServer)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

void BM_AddMemberOnServer(benchmark::State& state) {
    ServerSalon& salon = ServerSalon::get();
    MemberTable table(salon.app());
    table.open();
    int i = 0;
    for (auto _ : state) {
        MemberRecord r;
        r.name = QStringLiteral("Added %1").arg(i++);
        if (table.add(r) != DataResult::Ok)
            state.SkipWithError("add failed");
    }
    state.counters["goal_ms"] = 50;
}
BENCHMARK(BM_AddMemberOnServer)->Unit(benchmark::kMillisecond)->Iterations(50);

// A visit as the report store leaves it: the visit file and sixteen pictures
// of about 150 KB each.
void writeVisit(const QString& folder, int seed) {
    QDir().mkpath(folder);
    QFile info(folder + QStringLiteral("/info.ini"));
    info.open(QIODevice::WriteOnly);
    info.write(QByteArray("[0]\r\nscore=") + QByteArray::number(seed) + "\r\n");
    for (int i = 0; i < 16; ++i) {
        QFile f(folder + QStringLiteral("/%1.jpg").arg(i));
        f.open(QIODevice::WriteOnly);
        for (int k = 0; k < 9; ++k)
            f.write(picture(seed * 100 + i * 10 + k));
    }
}

// The baseline: the same files written to this station's disk, each replaced
// whole and flushed, as the local save does.
void BM_VisitFilesWrittenLocally(benchmark::State& state) {
    QTemporaryDir dir;
    writeVisit(dir.path() + QStringLiteral("/source"), 1);
    const QDir source(dir.path() + QStringLiteral("/source"));
    const QStringList names = source.entryList(QDir::Files);
    int n = 0;
    for (auto _ : state) {
        const QString target = dir.path() + QStringLiteral("/copy%1/").arg(n++);
        QDir().mkpath(target);
        for (const QString& name : names) {
            QFile f(source.filePath(name));
            f.open(QIODevice::ReadOnly);
            AtomicFile::write(target + name, f.readAll());
        }
    }
    state.counters["goal_ms"] = 300;
}
BENCHMARK(BM_VisitFilesWrittenLocally)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->UseRealTime();

// A saved visit sent to the server: queued, read back and stored in one
// transaction.
void BM_VisitSentToServer(benchmark::State& state) {
    ServerSalon::get();
    QTemporaryDir station;
    const QString data = station.path() + QLatin1Char('/');
    VisitSync sync(DataStore::postgres(PostgresServer::kService), data);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString visit =
            data + QStringLiteral("Reports/Bench/2026121310%1").arg(n, 2, 10, QLatin1Char('0'));
        writeVisit(visit, n++);
        state.ResumeTiming();
        if (!sync.queue(visit) || sync.sendWaiting() != 0)
            state.SkipWithError("the visit was not sent");
    }
    state.counters["goal_ms"] = 300;
}
BENCHMARK(BM_VisitSentToServer)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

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
