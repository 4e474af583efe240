#pragma once

#include <QString>

class CTessalyApp;

// Which store a station keeps its members and products in, as "Setup.ini"
// chooses it in section [database]:
//
//   (no section) or kind=sqlite   the files "UserData.mdb" and "Product.mdb"
//                                 in the data folder, as always
//   kind=postgres, service=NAME   a PostgreSQL server, reached through the
//                                 libpq service NAME ("pg_service.conf", the
//                                 password in ".pgpass", or the PGSERVICEFILE /
//                                 PGPASSFILE environment)
//
// No password is ever read from "Setup.ini": libpq finds it by its own
// conventions, so it appears in no file, log or tip of the program.
//
// A [database] section that names no usable store (an unknown kind, a server
// without a service, a service name libpq would read as more than one option)
// is a problem(), never a silent fall-back to the local files: a station that
// quietly kept its own files would split the salon's members again.
//
// Threading: a plain value; read it on the GUI thread and hand it to workers
// by value.
class DataStore {
public:
    enum class Engine { Sqlite, Postgres };

    DataStore() = default;
    static DataStore sqlite() { return {}; }
    static DataStore postgres(const QString& service);

    // The store "Setup.ini" at settingsFile chooses; the local files when the
    // file or its [database] section is missing.
    static DataStore fromSettings(const QString& settingsFile);
    // The station's store (its data folder's "Setup.ini").
    static DataStore of(const CTessalyApp& app);

    Engine engine() const { return m_engine; }
    bool isServer() const { return m_engine == Engine::Postgres; }
    QString service() const { return m_service; }
    // Why the settings name no usable store; empty when they do.
    QString problem() const { return m_problem; }

    // The Qt SQL connect options for the server: the service, a bounded wait
    // for a server that does not answer, and this station's name.
    QString connectOptions() const;

    // This running program among the salon's stations ("velatrix-<pid>-<host>",
    // at most 63 characters): the server's application name of its
    // connections, by which a station knows its own change notifications.
    static QString stationName();

    // True for a service name that libpq takes as one word.
    static bool isValidServiceName(const QString& name);

    bool operator==(const DataStore&) const = default;

    // Seconds a station waits for the server before it reports it away.
    static constexpr int kConnectTimeoutSeconds = 5;
    // How long data sent to the server may stay unanswered before the
    // connection counts as lost.
    static constexpr int kUnansweredLimitSeconds = 10;

private:
    Engine m_engine = Engine::Sqlite;
    QString m_service;
    QString m_problem;
};
