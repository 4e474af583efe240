#include "DataStore.h"

#include "CTessalyApp.h"
#include "IniFile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>

DataStore DataStore::postgres(const QString& service) {
    DataStore store;
    store.m_engine = Engine::Postgres;
    store.m_service = service;
    if (service.isEmpty())
        store.m_problem = QStringLiteral("[database] kind=postgres needs service=NAME");
    else if (!isValidServiceName(service))
        store.m_problem = QStringLiteral("[database] service \"%1\" is not a service name "
                                         "(letters, digits, \"_\", \"-\" and \".\" only)")
                              .arg(service);
    return store;
}

DataStore DataStore::fromSettings(const QString& settingsFile) {
    if (!QFileInfo(settingsFile).isFile())
        return sqlite();
    const QString section = QStringLiteral("database");
    const QString kind = IniFile::read(settingsFile, section, QStringLiteral("kind")).trimmed();
    if (kind.isEmpty() || kind.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0)
        return sqlite();
    if (kind.compare(QLatin1String("postgres"), Qt::CaseInsensitive) == 0)
        return postgres(IniFile::read(settingsFile, section, QStringLiteral("service")).trimmed());
    DataStore store;
    store.m_engine = Engine::Postgres;
    store.m_problem =
        QStringLiteral("[database] kind=%1 is unknown (sqlite or postgres)").arg(kind);
    return store;
}

DataStore DataStore::of(const CTessalyApp& app) {
    return fromSettings(app.settingsFile());
}

bool DataStore::isValidServiceName(const QString& name) {
    if (name.isEmpty() || name.size() > 63)
        return false;
    for (const QChar c : name) {
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.');
        if (!plain)
            return false;
    }
    return true;
}

QString DataStore::connectOptions() const {
    // Qt's driver hands these to libpq as conninfo words (";" becomes a blank).
    // Statements run on the GUI thread: a network that silently drops the
    // server would otherwise hold one for as long as the system's TCP
    // retries last (many minutes). Unanswered data and a silent idle link
    // both end the connection within about ten seconds instead, and the next
    // operation reconnects.
    return QStringLiteral("service=%1;connect_timeout=%2;application_name=%3;"
                          "tcp_user_timeout=%4;keepalives=1;keepalives_idle=5;"
                          "keepalives_interval=2;keepalives_count=3")
        .arg(m_service)
        .arg(kConnectTimeoutSeconds)
        .arg(stationName())
        .arg(kUnansweredLimitSeconds * 1000);
}

QString DataStore::stationName() {
    // Only characters a conninfo word takes as they are; the server keeps 63.
    QString host;
    for (const QChar c : QSysInfo::machineHostName()) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            host += c;
        else if (c == QLatin1Char('-') || c == QLatin1Char('.'))
            host += c;
    }
    return QStringLiteral("velatrix-%1-%2")
        .arg(QCoreApplication::applicationPid())
        .arg(host)
        .left(63);
}
