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
// A server that restarts drops the listening connection, and with it every
// notification until a new one listens. Every kCheckMs the watch asks its
// connection a trivial question; when the connection is gone (or the watch
// could not listen yet) it opens a fresh one, listens again and fires
// changed() once, since changes made meanwhile were not heard.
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
    static constexpr int kCheckMs = 3000;

    // Checks the connection now (what the timer does every kCheckMs).
    void checkConnection();

signals:
    void changed();

private:
    void notified(const QString& name, const QString& payload);
    bool listen();
    void stopListening(bool unsubscribe);

    QString m_connectionName;
    QString m_channel;
    QTimer m_settle;
    QTimer m_check;
    DataStore m_store;
};
