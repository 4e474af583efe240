#include "ChangeWatch.h"

#include <QSqlDatabase>
#include <QSqlDriver>

#include <atomic>

namespace {

QString watchConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("velatrix-watch-%1").arg(++counter);
}

} // namespace

ChangeWatch::ChangeWatch(const DataStore& store, DataConnection::Kind kind, QObject* parent)
    : QObject(parent), m_channel(channel(kind)) {
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &ChangeWatch::changed);
    if (!store.isServer())
        return;
    const QString name = watchConnectionName();
    // A watch that cannot listen leaves the lists as they are; the screens
    // still read them afresh whenever they open.
    if (!DataConnection::openServer(name, store, nullptr))
        return;
    QSqlDriver* driver = QSqlDatabase::database(name, false).driver();
    if (!driver->subscribeToNotification(m_channel)) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
        return;
    }
    connect(driver, &QSqlDriver::notification, this,
            [this](const QString& notice, QSqlDriver::NotificationSource, const QVariant& payload) {
                notified(notice, payload.toString());
            });
    m_connectionName = name;
}

ChangeWatch::~ChangeWatch() {
    if (m_connectionName.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen()) {
            db.driver()->unsubscribeFromNotification(m_channel);
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QString ChangeWatch::channel(DataConnection::Kind kind) {
    return kind == DataConnection::Kind::Members ? QStringLiteral("velatrix_members")
                                                 : QStringLiteral("velatrix_products");
}

void ChangeWatch::notified(const QString& name, const QString& payload) {
    if (name != m_channel || payload == DataStore::stationName())
        return;
    m_settle.start();
}
