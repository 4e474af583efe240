/*
 * Starts a throwaway PostgreSQL cluster for one test and tears it down again. The constructor
 * saves the two libpq environment variables, finds the newest packaged binaries and calls setUp.
 * setUp runs initdb into the temporary folder, appends the port, socket and durability settings,
 * writes the service and password files and points the environment at them. It then starts the
 * server, launches a watcher and creates the role, database and schema rights through psql. initdb
 * and pg_ctl go through run, which wraps them in setpriv when the process is root. The destructor
 * stops the cluster and restores both variables, including unsetting them.
 */
#include "PostgresServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QVersionNumber>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The superuser's password: initdb reads it from a file, and clients read it from the .pgpass line
// written by writeClientFiles.
constexpr const char* kAdminPassword = "admin-secret-c41d";

// A port nobody listens on now: the kernel's pick for a socket bound to port 0.
int freePort() {
    // Returns 0 when socket, bind or getsockname fails.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// A short write counts as failure. Permissions are set only after close, on the finished file.
bool writeFile(const QString& path, const QByteArray& bytes, QFile::Permissions permissions) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();
    return file.setPermissions(permissions);
}

// Stops at the first chown that fails. It descends only into real directories, including hidden
// entries, and does not follow a symbolic link to a directory.
bool chownTree(const QString& path, uid_t uid, gid_t gid) {
    if (::chown(QFile::encodeName(path).constData(), uid, gid) != 0)
        return false;
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink())
        return true;
    const auto entries =
        QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : entries) {
        if (!chownTree(path + QLatin1Char('/') + name, uid, gid))
            return false;
    }
    return true;
}

} // namespace

// Each subfolder name is read as a version, and only folders holding both initdb and pg_ctl as
// executables count. Any parsed version beats the initial null one. The result ends in a slash, so
// callers append the program name directly.
QString PostgresServer::binaryFolder() {
    // Debian keeps each major version's server under its own folder; the newest wins.
    const QDir root(QStringLiteral("/usr/lib/postgresql"));
    QString best;
    QVersionNumber bestVersion;
    const auto versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& v : versions) {
        const QString bin = root.filePath(v) + QStringLiteral("/bin/");
        const QVersionNumber version = QVersionNumber::fromString(v);
        if (QFileInfo(bin + QStringLiteral("initdb")).isExecutable() &&
            QFileInfo(bin + QStringLiteral("pg_ctl")).isExecutable() && version > bestVersion) {
            best = bin;
            bestVersion = version;
        }
    }
    return best;
}

// The variables are saved first so the destructor can restore them even when construction stops
// early. Missing binaries set only m_skipReason; later problems set m_failure.
PostgresServer::PostgresServer() {
    m_hadServiceFile = qEnvironmentVariableIsSet("PGSERVICEFILE");
    m_hadPasswordFile = qEnvironmentVariableIsSet("PGPASSFILE");
    m_oldServiceFile = qgetenv("PGSERVICEFILE");
    m_oldPasswordFile = qgetenv("PGPASSFILE");
    m_bin = binaryFolder();
    if (m_bin.isEmpty()) {
        m_skipReason = QStringLiteral("no PostgreSQL server binaries (initdb, pg_ctl) under "
                                      "/usr/lib/postgresql; install the postgresql package");
        return;
    }
    if (!m_dir.isValid()) {
        m_failure = QStringLiteral("no temporary folder");
        return;
    }
    m_running = setUp();
}

// PG_VERSION exists only once initdb has run, so a cluster that was never created is not stopped.
// The immediate mode and -w make the stop quick and finished before the folder goes.
PostgresServer::~PostgresServer() {
    if (!m_bin.isEmpty() && QFileInfo::exists(folder() + QStringLiteral("data/PG_VERSION")))
        run(m_bin + QStringLiteral("pg_ctl"),
            {QStringLiteral("stop"), QStringLiteral("-D"), folder() + QStringLiteral("data"),
             QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w")},
            nullptr);
    if (m_hadServiceFile)
        qputenv("PGSERVICEFILE", m_oldServiceFile);
    else
        qunsetenv("PGSERVICEFILE");
    if (m_hadPasswordFile)
        qputenv("PGPASSFILE", m_oldPasswordFile);
    else
        qunsetenv("PGPASSFILE");
}

// Both output channels are merged into one text for error messages. Success needs the program to
// finish within 60 s, exit normally and return 0. After a timeout the call returns false, but
// output still holds what was read so far.
bool PostgresServer::run(const QString& program, const QStringList& arguments,
                         QString* output) const {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (m_asNobody) {
        // initdb and the server refuse root; setpriv drops to "nobody" for them.
        QStringList wrapped{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                            QStringLiteral("--clear-groups"), program};
        wrapped += arguments;
        process.start(QStringLiteral("setpriv"), wrapped);
    } else {
        process.start(program, arguments);
    }
    const bool finished = process.waitForFinished(60000);
    const QString text = QString::fromLocal8Bit(process.readAll());
    if (output)
        *output = text;
    return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void PostgresServer::writeClientFiles() const {
    const QString host = folder() + QStringLiteral("socket");
    // The .arg calls fill the lowest free markers: the first fills %1 and %2, the port fills %3,
    // and the last fills %4 to %6. Both services use the socket folder as host, which libpq reads
    // as a Unix socket directory because it starts with a slash.
    const QString service =
        QStringLiteral("[%1]\nhost=%2\nport=%3\ndbname=%4\nuser=%5\n\n"
                       "[%6]\nhost=%2\nport=%3\ndbname=postgres\nuser=postgres\n")
            .arg(QLatin1String(kService), host)
            .arg(m_port)
            .arg(QLatin1String(kDatabase), QLatin1String(kRole), QLatin1String(kAdminService));
    writeFile(serviceFile(), service.toUtf8(), QFile::ReadOwner | QFile::WriteOwner);
    // libpq ignores a password file that others may read.
    const QString passwords =
        QStringLiteral("*:%1:*:%2:%3\n*:%1:*:postgres:%4\n")
            .arg(m_port)
            .arg(QLatin1String(kRole), QLatin1String(kPassword), QLatin1String(kAdminPassword));
    writeFile(passwordFile(), passwords.toUtf8(), QFile::ReadOwner | QFile::WriteOwner);
    qputenv("PGSERVICEFILE", QFile::encodeName(serviceFile()));
    qputenv("PGPASSFILE", QFile::encodeName(passwordFile()));
}

bool PostgresServer::setUp() {
    // This decides for the whole object whether run and the watcher wrap commands in setpriv.
    m_asNobody = ::geteuid() == 0;
    m_port = freePort();
    const QString data = folder() + QStringLiteral("data");
    const QString socket = folder() + QStringLiteral("socket");
    const QString adminPasswordFile = folder() + QStringLiteral("admin-password");
    QDir().mkpath(data);
    QDir().mkpath(socket);
    // The password file goes to "nobody" with the folders below, so initdb can read it when
    // wrapped.
    writeFile(adminPasswordFile, QByteArray(kAdminPassword) + '\n',
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    if (m_asNobody) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) {
            m_failure = QStringLiteral("running as root and no account \"nobody\" to run the "
                                       "server as");
            return false;
        }
        // The server's account must pass through the test's folder and own its data.
        QFile::setPermissions(folder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ExeGroup | QFile::ExeOther);
        if (!chownTree(data, nobody->pw_uid, nobody->pw_gid) ||
            !chownTree(socket, nobody->pw_uid, nobody->pw_gid) ||
            !chownTree(adminPasswordFile, nobody->pw_uid, nobody->pw_gid)) {
            m_failure = QStringLiteral("cannot hand the server folders to \"nobody\"");
            return false;
        }
    }
    QString output;
    if (!run(m_bin + QStringLiteral("initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("postgres"),
              QStringLiteral("--pwfile=") + adminPasswordFile, QStringLiteral("-E"),
              QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync"),
              QStringLiteral("--auth=scram-sha-256")},
             &output)) {
        m_failure = QStringLiteral("initdb failed: ") + output;
        return false;
    }
    // After initdb only .pgpass keeps the superuser password.
    QFile::remove(adminPasswordFile);
    // A test server: no fsync (its data dies with the test anyway).
    QFile conf(data + QStringLiteral("/postgresql.conf"));
    if (!conf.open(QIODevice::Append)) {
        m_failure = QStringLiteral("cannot configure the server");
        return false;
    }
    // These lines are appended to postgresql.conf, so for a setting that appears twice the later
    // line wins.
    conf.write(QStringLiteral("listen_addresses = '127.0.0.1'\nport = %1\n"
                              "unix_socket_directories = '%2'\nfsync = off\n"
                              "synchronous_commit = off\nfull_page_writes = off\n")
                   .arg(m_port)
                   .arg(socket)
                   .toUtf8());
    conf.close();
    // The client files must exist before start, so the psql calls that follow find both services.
    writeClientFiles();
    if (!start())
        return false;
    // The watcher starts only once the server is up, so a failed start leaves no watcher behind.
    watchThisProcess();
    // One statement per call: psql runs the statements of one -c as one
    // transaction, and CREATE DATABASE refuses to run inside one.
    if (!psql(QStringLiteral("create role %1 login password '%2'")
                  .arg(QLatin1String(kRole), QLatin1String(kPassword)),
              &output) ||
        !psql(QStringLiteral("create database %1 owner %2")
                  .arg(QLatin1String(kDatabase), QLatin1String(kRole)),
              &output)) {
        m_failure = QStringLiteral("cannot create the salon's role and database: ") + output;
        return false;
    }
    // Only the owner may create tables in the database's public schema.
    if (!psql(QStringLiteral("revoke all on schema public from public; "
                             "grant all on schema public to %1;")
                  .arg(QLatin1String(kRole)),
              &output, QString())) {
        m_failure = QStringLiteral("cannot set the schema's rights: ") + output;
        return false;
    }
    return true;
}

// The sh script gets its arguments as $0 (this process id), $1 (pg_ctl), $2 (the data folder) and
// $3 (the temporary folder). It checks once a second with kill -0 until this process is gone, then
// stops the server and deletes the folder.
void PostgresServer::watchThisProcess() const {
    // A test that crashes never runs the destructor: a detached watcher stops
    // the server and removes its folder once this process is gone.
    const QString stop = (m_asNobody ? QStringLiteral("setpriv --reuid=nobody --regid=nogroup "
                                                      "--clear-groups ")
                                     : QString()) +
                         QStringLiteral("\"$1\" stop -D \"$2\" -m immediate");
    QProcess::startDetached(
        QStringLiteral("sh"),
        {QStringLiteral("-c"),
         QStringLiteral("while kill -0 \"$0\" 2>/dev/null; do sleep 1; done; ") + stop +
             QStringLiteral(" >/dev/null 2>&1; rm -rf \"$3\""),
         QString::number(QCoreApplication::applicationPid()), m_bin + QStringLiteral("pg_ctl"),
         folder() + QStringLiteral("data"), m_dir.path()});
}

// -w with -t 60 makes pg_ctl wait until the server accepts connections. The log sits in the socket
// folder, which "nobody" owns when running as root, and its text is added to m_failure when the
// start fails.
bool PostgresServer::start() {
    QString output;
    const bool ok =
        run(m_bin + QStringLiteral("pg_ctl"),
            {QStringLiteral("start"), QStringLiteral("-D"), folder() + QStringLiteral("data"),
             QStringLiteral("-l"), folder() + QStringLiteral("socket/server.log"),
             QStringLiteral("-w"), QStringLiteral("-t"), QStringLiteral("60")},
            &output);
    if (!ok) {
        QFile log(folder() + QStringLiteral("socket/server.log"));
        log.open(QIODevice::ReadOnly);
        m_failure =
            QStringLiteral("pg_ctl start failed: ") + output + QString::fromUtf8(log.readAll());
    }
    m_running = ok;
    return ok;
}

// m_running changes only when the stop succeeded, so a failed stop still reports the server as
// running.
bool PostgresServer::stop() {
    const bool ok =
        run(m_bin + QStringLiteral("pg_ctl"),
            {QStringLiteral("stop"), QStringLiteral("-D"), folder() + QStringLiteral("data"),
             QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w")},
            nullptr);
    if (ok)
        m_running = false;
    return ok;
}

// EXPECT_TRUE rather than ASSERT_TRUE, so the test goes on after a failed query, and the failure
// shows psql's error text.
QString PostgresServer::query(const QString& sql) const {
    QString out;
    EXPECT_TRUE(psql(sql, &out, QString::fromLatin1(kService))) << out.toStdString();
    return out;
}

// psql runs directly, not through run, and connects with the password from .pgpass. -X skips the
// user's psqlrc; -q, -A and -t print only unaligned rows; ON_ERROR_STOP makes any failing
// statement end psql with a non-zero exit.
bool PostgresServer::psql(const QString& sql, QString* output, const QString& service) const {
    // The admin service by default; an empty name means the salon's database as superuser.
    const QString conninfo = service.isEmpty()
                                 ? QStringLiteral("service=%1 dbname=%2")
                                       .arg(QLatin1String(kAdminService), QLatin1String(kDatabase))
                                 : QStringLiteral("service=") + service;
    QProcess process;
    process.start(QStringLiteral("psql"),
                  {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                   QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                   QStringLiteral("-d"), conninfo, QStringLiteral("-c"), sql});
    const bool finished = process.waitForFinished(60000);
    const QString out = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    const QString err = QString::fromUtf8(process.readAllStandardError()).trimmed();
    const bool ok =
        finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (output)
        *output = ok ? out : err + out;
    return ok;
}
