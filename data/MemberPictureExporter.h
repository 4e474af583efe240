#pragma once

#include "DataStore.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

class QThread;

// Mirrors listed members' pictures from the database into their files
// ("PreSetting/member_image/<name>.bmp") in the background, so that listing
// waits for no picture and every listed member's file still appears.
//
// A worker thread reads each picture and compares it with the file on disk;
// only a picture that differs travels back, by a queued call, to the thread
// that owns the exporter, which writes the file (replaced whole, AtomicFile).
// At most a few pictures wait there at a time, so a first listing of a large
// salon never holds its gigabyte of pictures in memory. Within one run the
// member listed last wins a file that namesakes share, as a listing always did.
//
// start() ends the previous run first: a picture read by an earlier run is
// never written after a later run began (the later listing, and any change
// stored before it, is what the files must show).
//
// Threading: created, started, stopped and destroyed on the GUI thread, whose
// event loop receives the pictures to write. The worker thread reads the
// database through its own connection and files only; it writes nothing, and
// holds the database's read lock only while it reads one picture. It runs at
// normal priority on purpose: an idle-priority worker starved by a busy
// machine would hold that lock, and stop() would wait for it, for as long as
// the machine stays busy.
class MemberPictureExporter : public QObject {
    Q_OBJECT
public:
    struct Job {
        QString number; // the member's row
        QString file;   // her picture file
    };

    explicit MemberPictureExporter(QObject* parent = nullptr);
    ~MemberPictureExporter() override;

    // Mirrors the pictures of `jobs`, in order, from the database at
    // databasePath, from the moment this thread's event loop runs again. An
    // earlier run ends first without being waited for: its worker only reads,
    // and nothing it read is written any more.
    void start(const QString& databasePath, QList<Job> jobs);
    // The same from the store's server (the file at databasePath for the
    // local store); the worker opens its own connection.
    void start(const DataStore& store, const QString& databasePath, QList<Job> jobs);
    // Ends the current run and waits until no worker reads the database any
    // more (call it before writing the database); pictures not yet written
    // are not written.
    void stop();
    // True while a run reads pictures or has some waiting to be written.
    bool isBusy() const { return m_busy; }
    // Runs the event loop until the current run has written everything (true)
    // or timeoutMs passed (false).
    bool waitUntilDone(int timeoutMs);

    // Pictures written by the runs so far (files that already held their
    // picture are not counted).
    int writtenCount() const { return m_written; }

    // How many pictures may wait for the owner thread at once.
    static constexpr int kWaitingPictures = 4;

signals:
    void done();

private:
    struct Run;
    static void work(const std::shared_ptr<Run>& run, MemberPictureExporter* owner);
    void write(const std::shared_ptr<Run>& run, const QString& file, const QByteArray& bytes);
    void finish(const std::shared_ptr<Run>& run);
    // Ends the current run; its worker is left to finish on its own.
    void retire();

    std::shared_ptr<Run> m_run;
    std::unique_ptr<QThread> m_thread;
    QList<QThread*> m_retired; // workers of ended runs that may still be reading
    bool m_busy = false;
    int m_written = 0;
};
