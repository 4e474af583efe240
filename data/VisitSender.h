#pragma once

#include "DataStore.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

// Sends the outbox's waiting visits to the salon's server without holding up
// the window: a server that does not answer costs a connect timeout, which a
// save or the start page must not wait for.
//
// sendWaiting() returns at once. A worker gets everything by value (the
// store, the data folder, the station id and the waiting entries), opens a
// connection of its own and sends each visit whole (VisitSync::sendVisit
// reads the visit's files and writes none). It hands back the entries the
// server committed by a queued call; this object then takes them out of the
// outbox, unless one was queued again meanwhile (a re-save, still to go), and
// emits sent() with how many visits still wait. A call during a send is
// answered by one more round after it.
//
// On the local files there is no outbox: sendWaiting() emits sent(0) later,
// through the event loop, like a send would.
//
// Threading: make, call and destroy on the GUI thread, which alone writes the
// outbox. The worker never waits for the GUI thread and holds nothing of this
// object, so it may be destroyed at any moment: a result that arrives after
// it is dropped, and its entries stay queued for the next send (the server
// keeps a visit once, however often it is sent). At exit the application
// waits for a send under way (the worker runs in the global thread pool).
class VisitSender : public QObject {
    Q_OBJECT
public:
    // dataFolder ends with "/" (the station's data folder).
    VisitSender(const DataStore& store, const QString& dataFolder, QObject* parent = nullptr);
    ~VisitSender() override;

    void sendWaiting();
    bool isSending() const { return m_sending; }

signals:
    // A send round ended; `waiting` visits are still in the outbox.
    void sent(int waiting);

private:
    void startRound();
    void finishRound(const QStringList& committed);

    DataStore m_store;
    QString m_dataFolder;
    bool m_sending = false;
    bool m_again = false;
    // The waiting entries sent in this round, with their outbox file's time.
    QHash<QString, QDateTime> m_queuedAt;
};
