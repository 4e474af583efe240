#include "VisitSender.h"

#include "VisitSync.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include <cstdio>

namespace {

struct SendResult {
    QStringList committed;
    QString firstError; // why the first visit that did not go failed
};

// Runs on a pool thread: only its own copies and its own connection.
SendResult sendOnWorker(const DataStore& store, const QString& dataFolder, const QString& station,
                        const QStringList& entries) {
    SendResult result;
    VisitSync sync(store, dataFolder);
    for (const QString& entry : entries) {
        if (sync.sendVisit(dataFolder + QStringLiteral("Reports/") + entry, station, nullptr))
            result.committed << entry;
        else if (result.firstError.isEmpty())
            result.firstError = entry + QStringLiteral(": ") + sync.lastError();
    }
    return result;
}

} // namespace

VisitSender::VisitSender(const DataStore& store, const QString& dataFolder, QObject* parent)
    : QObject(parent), m_store(store), m_dataFolder(dataFolder) {}

VisitSender::~VisitSender() = default;

void VisitSender::sendWaiting() {
    if (m_sending) {
        m_again = true;
        return;
    }
    startRound();
}

void VisitSender::startRound() {
    m_sending = true;
    m_again = false;
    m_queuedAt.clear();
    QStringList entries;
    QString station;
    if (m_store.isServer()) {
        VisitSync outbox(m_store, m_dataFolder);
        entries = outbox.waiting();
        for (const QString& entry : std::as_const(entries))
            m_queuedAt.insert(entry, QFileInfo(outbox.entryFile(entry)).lastModified());
        // Made here, once: the id is a file in the outbox, which only this thread writes.
        if (!entries.isEmpty())
            station = outbox.stationId();
    }
    QPointer<VisitSender> self(this);
    if (entries.isEmpty() || station.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [this] { finishRound({}); }, Qt::QueuedConnection);
        return;
    }
    QThreadPool::globalInstance()->start(
        [self, store = m_store, folder = m_dataFolder, station, entries]() mutable {
            const SendResult result = sendOnWorker(store, folder, station, entries);
            QCoreApplication* app = QCoreApplication::instance();
            if (!app)
                return;
            // Delivered on the GUI thread, where alone the pointer is looked at.
            QMetaObject::invokeMethod(
                app,
                [self = std::move(self), result, waited = entries.size()] {
                    // For whoever looks after the station: the start page only
                    // counts what waits; the reason is here.
                    if (const qsizetype left = waited - result.committed.size(); left > 0)
                        std::fprintf(stderr,
                                     "velatrix: %d visit(s) could not be sent to the salon's "
                                     "server and wait in Outbox (%s)\n",
                                     int(left), qPrintable(result.firstError));
                    if (self)
                        self->finishRound(result.committed);
                },
                Qt::QueuedConnection);
        });
}

void VisitSender::finishRound(const QStringList& committed) {
    VisitSync outbox(m_store, m_dataFolder);
    for (const QString& entry : committed) {
        // Queued again since it was read (a re-save): the new files still go.
        const QFileInfo file(outbox.entryFile(entry));
        if (file.exists() && file.lastModified() == m_queuedAt.value(entry))
            outbox.dequeue(entry);
    }
    m_sending = false;
    if (m_again) {
        startRound();
        return;
    }
    emit sent(m_store.isServer() ? int(outbox.waiting().size()) : 0);
}
