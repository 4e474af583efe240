#include "MemberPictureExporter.h"

#include "AtomicFile.h"
#include "MemberListReader.h"

#include <QEventLoop>
#include <QFile>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QTimer>

// What one run shares between the owner thread and its worker.
struct MemberPictureExporter::Run {
    DataStore store;
    QString databasePath;
    QList<Job> jobs;
    std::atomic<bool> stopped{false};
    // Free places for pictures waiting to be written by the owner thread.
    QSemaphore places{kWaitingPictures};
};

namespace {

// How long the worker waits at a time for a free place before it looks at
// the stop flag again.
constexpr int kPlaceWaitMs = 50;

bool fileHolds(const QString& file, const QByteArray& bytes) {
    QFile f(file);
    if (f.size() != bytes.size() || !f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    return f.readAll() == bytes;
}

} // namespace

MemberPictureExporter::MemberPictureExporter(QObject* parent) : QObject(parent) {}

MemberPictureExporter::~MemberPictureExporter() {
    stop();
}

void MemberPictureExporter::start(const QString& databasePath, QList<Job> jobs) {
    start(DataStore::sqlite(), databasePath, std::move(jobs));
}

void MemberPictureExporter::start(const DataStore& store, const QString& databasePath,
                                  QList<Job> jobs) {
    retire();
    if (jobs.isEmpty())
        return;
    auto run = std::make_shared<Run>();
    run->store = store;
    run->databasePath = databasePath;
    run->jobs = std::move(jobs);
    m_run = run;
    m_busy = true;
    // The worker starts once the event loop is back: the screen that listed
    // fills its list first without sharing the machine, and a listing
    // replaced before that never starts one.
    QTimer::singleShot(0, this, [this, run] {
        if (run != m_run || m_thread)
            return;
        m_thread.reset(QThread::create(&MemberPictureExporter::work, run, this));
        m_thread->setObjectName(QStringLiteral("member-pictures"));
        m_thread->start();
    });
}

void MemberPictureExporter::retire() {
    if (m_run) {
        m_run->stopped = true;
        // Wakes a worker waiting for a place, so that it ends at once.
        m_run->places.release(kWaitingPictures);
    }
    if (m_thread) {
        QThread* worker = m_thread.release();
        m_retired.append(worker);
        connect(worker, &QThread::finished, this, [this, worker] {
            // stop() may have deleted it already.
            if (m_retired.removeOne(worker))
                worker->deleteLater();
        });
    }
    // Pictures still queued for this run find it ended and are dropped.
    m_run.reset();
    if (m_busy) {
        m_busy = false;
        emit done();
    }
}

void MemberPictureExporter::stop() {
    retire();
    for (QThread* worker : std::as_const(m_retired)) {
        worker->wait();
        delete worker;
    }
    m_retired.clear();
}

bool MemberPictureExporter::waitUntilDone(int timeoutMs) {
    if (!m_busy)
        return true;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(this, &MemberPictureExporter::done, &loop, &QEventLoop::quit);
    timeout.start(timeoutMs);
    loop.exec();
    return !m_busy;
}

void MemberPictureExporter::work(const std::shared_ptr<Run>& run, MemberPictureExporter* owner) {
    MemberListReader reader;
    if (reader.open(run->store, run->databasePath)) {
        // Files this run already sent a picture for: a namesake listed later
        // must replace it even when the file on disk still matches her picture.
        QSet<QString> sent;
        for (const Job& job : std::as_const(run->jobs)) {
            if (run->stopped)
                break;
            QByteArray bytes;
            // A row without a picture leaves an older file of that name alone;
            // a row that cannot be read now is written when she is selected.
            if (!reader.readPicture(job.number, bytes) || bytes.isEmpty())
                continue;
            if (!sent.contains(job.file) && fileHolds(job.file, bytes))
                continue;
            while (!run->places.tryAcquire(1, kPlaceWaitMs)) {
                if (run->stopped)
                    break;
            }
            if (run->stopped)
                break;
            sent.insert(job.file);
            QMetaObject::invokeMethod(
                owner, [owner, run, file = job.file, bytes] { owner->write(run, file, bytes); },
                Qt::QueuedConnection);
        }
        reader.close();
    }
    QMetaObject::invokeMethod(
        owner, [owner, run] { owner->finish(run); }, Qt::QueuedConnection);
}

void MemberPictureExporter::write(const std::shared_ptr<Run>& run, const QString& file,
                                  const QByteArray& bytes) {
    run->places.release();
    if (run != m_run || run->stopped)
        return;
    // The row keeps the picture: the file is a copy, not worth a disk wait.
    // A file that cannot be written is written again at her selection.
    if (AtomicFile::write(file, bytes, nullptr, false))
        ++m_written;
}

void MemberPictureExporter::finish(const std::shared_ptr<Run>& run) {
    if (run != m_run)
        return;
    // Every picture of the run was queued before this call, so all are written.
    if (m_thread) {
        m_thread->wait();
        m_thread.reset();
    }
    m_run.reset();
    m_busy = false;
    emit done();
}
