#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A real PostgreSQL server of the machine's packaged binaries, private to one
// test: its own cluster in a temporary folder, listening on a free port and on
// a socket inside that folder, stopped and removed when the object goes (also
// when the test fails part way, and by a watcher process when the test
// process dies without unwinding).
//
// The cluster holds database "salon" owned by role "station" (no superuser,
// no other rights), as a salon's server would. Passwords live only in the
// folder's ".pgpass"; "pg_service.conf" names two services, kService (the
// station's role) and kAdminService (the superuser, for checks and for
// damaging things on purpose). PGSERVICEFILE and PGPASSFILE point at them
// while the object lives, so the code under test and its child processes
// connect the way a salon's stations do.
//
// initdb refuses to run as root, so when the tests run as root the server
// runs as "nobody" (through setpriv) in folders handed over to that account.
//
// Threading: one test thread; construct it inside the test body (or a
// fixture's SetUp) and call skipReason() first.
class PostgresServer {
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Non-empty when the machine has no PostgreSQL server binaries: the test
    // is then skipped with this reason, never passed.
    QString skipReason() const { return m_skipReason; }
    // Non-empty when the binaries are there but the server did not come up.
    QString failure() const { return m_failure; }
    bool isRunning() const { return m_running; }

    // Stops the server (immediately, as a power cut would) and starts it
    // again on the same port and data.
    bool stop();
    bool start();

    // Runs SQL through psql on a service; the output rows, unaligned, one per
    // line. False with the error text in *output when psql fails.
    bool psql(const QString& sql, QString* output = nullptr,
              const QString& service = QString::fromLatin1(kAdminService)) const;

    // SQL on the stations' service, as a test's check: the output, and a
    // test failure naming psql's error when it fails.
    QString query(const QString& sql) const;
    // The "Setup.ini" of a station that keeps its data on this server.
    static QByteArray stationSettings() {
        return QByteArray("[database]\r\nkind=postgres\r\nservice=") + kService + "\r\n";
    }

    QString folder() const { return m_dir.path() + QLatin1Char('/'); }
    QString serviceFile() const { return folder() + QStringLiteral("pg_service.conf"); }
    QString passwordFile() const { return folder() + QStringLiteral(".pgpass"); }
    int port() const { return m_port; }

    // The folder of the packaged server binaries, or empty.
    static QString binaryFolder();

    static constexpr const char* kService = "velatrix-test";
    static constexpr const char* kAdminService = "velatrix-test-admin";
    static constexpr const char* kDatabase = "salon";
    static constexpr const char* kRole = "station";
    static constexpr const char* kPassword = "station-secret-7f3a";

private:
    bool run(const QString& program, const QStringList& arguments, QString* output) const;
    bool setUp();
    void writeClientFiles() const;
    void watchThisProcess() const;

    QTemporaryDir m_dir;
    QString m_bin;
    QString m_skipReason;
    QString m_failure;
    int m_port = 0;
    bool m_asNobody = false;
    bool m_running = false;
    QByteArray m_oldServiceFile;
    QByteArray m_oldPasswordFile;
    bool m_hadServiceFile = false;
    bool m_hadPasswordFile = false;
};

// Skips the test when the machine has no server binaries and fails it when
// the server would not start.
#define VELATRIX_NEED_POSTGRES(server)                                                             \
    do {                                                                                           \
        if (!(server).skipReason().isEmpty())                                                      \
            GTEST_SKIP() << (server).skipReason().toStdString();                                   \
        ASSERT_TRUE((server).isRunning()) << (server).failure().toStdString();                     \
    } while (false)
