#pragma once

#include "DataConnection.h"
#include "DataStore.h"

#include <QObject>
#include <QString>
#include <QTimer>

// Tells a screen that another station changed the members or products on the
// salon's server, so that its list can follow without the operator asking.
//
// The server's tables carry a trigger that sends a notification on channel
// "velatrix_members" or "velatrix_products" after every statement that
// changes them, with the sending connection's application name as payload
// (every connection carries its station's name, DataStore::stationName()). A watch listens
// on a connection of its own, drops what its own station sent (the screen
// already shows its own changes), and gathers a burst into one changed()
// after kSettleMs. On the local files it never fires: no other station
// shares them.
//
// Threading: GUI thread only; the notifications arrive through its event loop.
class ChangeWatch : public QObject {
    Q_OBJECT
public:
    ChangeWatch(const DataStore& store, DataConnection::Kind kind, QObject* parent = nullptr);
    ~ChangeWatch() override;

    // True while it listens (on the server, once the connection is open).
    bool isListening() const { return !m_connectionName.isEmpty(); }

    // The notification channel of a kind's table.
    static QString channel(DataConnection::Kind kind);

    static constexpr int kSettleMs = 150;

signals:
    void changed();

private:
    void notified(const QString& name, const QString& payload);

    QString m_connectionName;
    QString m_channel;
    QTimer m_settle;
};
