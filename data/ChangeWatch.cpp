/*
 * Keeps one dedicated server connection subscribed to a notification channel and turns
 * notifications sent by other stations into a single delayed changed() signal. listen opens the
 * connection and subscribes, stopListening releases it, and checkConnection probes it on the
 * m_check timer and listens again after a loss. m_connectionName is the shared state: empty means
 * not listening, and every path that drops the connection clears it. Both a foreign notification
 * and a successful relisten restart m_settle, so a burst of them yields one changed().
 */
#include "ChangeWatch.h"

#include "SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {

// Numbers start at 1 and grow with every call, so a relisten never reuses a name that QSqlDatabase
// still has registered.
QString watchConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("velatrix-watch-%1").arg(++counter);
}

} // namespace

ChangeWatch::ChangeWatch(const DataStore& store, DataConnection::Kind kind, QObject* parent)
    : QObject(parent), m_channel(channel(kind)), m_store(store) {
    // Single shot: each restart within kSettleMs pushes the one timeout back, so five
    // notifications 100 ms apart give a single changed() 150 ms after the last.
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &ChangeWatch::changed);
    // On local files no connection is opened and no check timer runs, so isListening stays false.
    if (!store.isServer())
        return;
    // A watch that cannot listen yet leaves the lists as they are; the screens
    // still read them afresh whenever they open, and the check tries again.
    listen();
    m_check.setInterval(kCheckMs);
    connect(&m_check, &QTimer::timeout, this, &ChangeWatch::checkConnection);
    m_check.start();
}

ChangeWatch::~ChangeWatch() {
    stopListening(true);
}

bool ChangeWatch::listen() {
    const QString name = watchConnectionName();
    if (!DataConnection::openServer(name, m_store, nullptr))
        return false;
    QSqlDriver* driver = QSqlDatabase::database(name, false).driver();
    // If the subscription fails, the connection just opened is closed and removed,
    // m_connectionName stays empty, and the next check tries again.
    if (!driver->subscribeToNotification(m_channel)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
        return false;
    }
    connect(driver, &QSqlDriver::notification, this,
            [this](const QString& notice, QSqlDriver::NotificationSource, const QVariant& payload) {
                // The payload arrives as text, which notified compares with this station's name.
                notified(notice, payload.toString());
            });
    m_connectionName = name;
    return true;
}

// checkConnection passes false once the connection was found lost, so no unsubscribe is sent over
// a dead connection; the destructor passes true.
void ChangeWatch::stopListening(bool unsubscribe) {
    if (m_connectionName.isEmpty())
        return;
    {
        // The inner scope ends this QSqlDatabase handle before removeDatabase, which expects no
        // copies of the connection to remain in use.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen()) {
            if (unsubscribe)
                db.driver()->unsubscribeFromNotification(m_channel);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

// Does nothing on local files. While listening, a successful probe or a failure other than a lost
// connection leaves everything as it is. A lost connection is dropped without unsubscribing; then,
// as when not yet listening, it listens again and on success fires changed() after kSettleMs.
void ChangeWatch::checkConnection() {
    if (!m_store.isServer())
        return;
    if (!m_connectionName.isEmpty()) {
        QSqlError error;
        {
            QSqlQuery probe(QSqlDatabase::database(m_connectionName, false));
            if (probe.exec(QStringLiteral("select 1")))
                return;
            error = probe.lastError();
        }
        if (!SqlDialect::isConnectionLost(error))
            return;
        stopListening(false);
    }
    // What other stations changed while nobody listened was not heard: the
    // screens read their lists again.
    if (listen())
        m_settle.start();
}

// Any kind other than Members maps to the products channel.
QString ChangeWatch::channel(DataConnection::Kind kind) {
    return kind == DataConnection::Kind::Members ? QStringLiteral("velatrix_members")
                                                 : QStringLiteral("velatrix_products");
}

// Ignores other channels and notices whose payload is this station's name; every other notice
// restarts the settle timer.
void ChangeWatch::notified(const QString& name, const QString& payload) {
    if (name != m_channel || payload == DataStore::stationName())
        return;
    m_settle.start();
}
