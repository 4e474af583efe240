#pragma once

#include "DataStore.h"

#include <QString>
#include <QStringList>

// Visits on the salon's server, so that a visit saved on one station appears
// in the history of every station. The visit folders under "Reports" stay
// the working copy every screen reads; this class copies them to the server
// and back.
//
// Sending: a saved visit is first queued, as one small entry in the data
// folder's "Outbox" naming its folder (the visit itself is already whole in
// "Reports"), then sent: all its files in one transaction with the visit's
// row, so the server holds the whole visit or none of it. A visit is kept per
// member folder, stamp and station (an id kept in "Outbox/station"), with a
// digest of its files: sending it again (after a failed answer, at the next
// start) changes nothing, and a re-save of the same visit replaces it. The
// entry is removed only once the server has committed, so a server that goes
// away keeps the visit waiting, never lost and never stored twice.
//
// Fetching: before a history is listed, the member's visits that the server
// holds and this station lacks are written into her report folder (each into
// a staging folder first, then renamed into place, so a half-written visit
// never carries a stamp). A stamp that already has a folder here is left as
// it is.
//
// On the local files (no server) every call does nothing.
//
// Threading: an object belongs to the thread that made it (it owns its
// connection). Only the GUI thread queues, dequeues or fetches (those write
// files); sendVisit() writes none, so a worker may own one to send
// (VisitSender).
class VisitSync {
public:
    // dataFolder ends with "/" (the station's data folder).
    VisitSync(const DataStore& store, const QString& dataFolder);
    ~VisitSync();
    VisitSync(const VisitSync&) = delete;
    VisitSync& operator=(const VisitSync&) = delete;

    bool isServer() const { return m_store.isServer(); }

    // Queues the visit folder "Reports/<member>/<stamp>" for sending. False
    // (with lastError()) when the entry cannot be written.
    bool queue(const QString& visitFolder);
    // Sends every queued visit; the number still waiting afterwards.
    int sendWaiting();
    // The queued visits, as "<member folder>/<stamp>".
    QStringList waiting() const;
    // Removes one entry of waiting() from the outbox (its visit is on the server).
    void dequeue(const QString& entry);
    // The file of one waiting entry (its time tells a re-queued visit).
    QString entryFile(const QString& entry) const;
    // This station's id, made (and kept in the outbox) the first time.
    QString stationId();

    // Sends one visit folder now under the given station id, without the
    // outbox (a station's folders moved to the server). *added tells whether
    // the server did not hold it yet.
    bool sendVisit(const QString& visitFolder, const QString& station, bool* added);
    // The member folders the server holds visits of; empty (with lastError())
    // when it cannot be read.
    QStringList memberFolders();

    // Deletes every visit of the member folder from the server, and its
    // waiting entries: what erasing a member (or deleting her with her
    // folders) takes with it, so that no station fetches them back.
    bool removeMember(const QString& memberFolder);

    // Writes the member's visits missing here from the server into
    // memberReportFolder; the number written, -1 (with lastError()) when the
    // server could not be read.
    int fetchMissing(const QString& memberReportFolder);

    QString lastError() const { return m_lastError; }

    // Files larger than this are not part of a visit (the pictures are a few
    // hundred kilobytes each).
    static constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

private:
    bool connectOnce();
    void dropConnection();
    bool send(const QString& folder, const QString& member, const QString& stamp,
              const QString& station, bool* added);
    QString outbox() const { return m_dataFolder + QStringLiteral("Outbox/"); }
    QString reports() const { return m_dataFolder + QStringLiteral("Reports/"); }

    DataStore m_store;
    QString m_dataFolder;
    QString m_connectionName;
    QString m_station;
    QString m_lastError;
};
