#include "DatabaseOpener.h"

#include "ServerSchema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <cstdio>

#include <atomic>

namespace {

const QString kDriver = QStringLiteral("QSQLITE");

// The file as an SQLite URI with mode=rw: the engine then opens an existing
// file only and never creates one in place of a missing database.
QString openUri(const QString& path) {
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=rw"));
    return url.toString(QUrl::FullyEncoded);
}

// Runs statements on a connection that exists only for this call.
bool runOnScratchConnection(const QString& file, const QStringList& statements, QString* error) {
    const QString name = DatabaseOpener::uniqueConnectionName();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, name);
        db.setDatabaseName(file);
        if (!db.open()) {
            if (error)
                *error = DatabaseOpener::messageOf(db.lastError());
        } else {
            ok = db.transaction();
            QSqlQuery q(db);
            for (const QString& s : statements) {
                if (!ok)
                    break;
                ok = q.exec(s);
            }
            if (ok)
                ok = db.commit();
            if (!ok && error)
                *error = DatabaseOpener::messageOf(q.lastError().isValid() ? q.lastError()
                                                                           : db.lastError());
            q = QSqlQuery();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

QString DatabaseOpener::uniqueConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("velatrix-data-%1").arg(++counter);
}

QString DatabaseOpener::messageOf(const QSqlError& error) {
    const QString engine = error.databaseText().trimmed();
    return engine.isEmpty() ? error.text().trimmed() : engine;
}

QStringList DatabaseOpener::schema(DataConnection::Kind kind) {
    if (kind == DataConnection::Kind::Members) {
        return {QStringLiteral("CREATE TABLE info (Number VARCHAR(255), Name VARCHAR(50), "
                               "Sex VARCHAR(50), Age VARCHAR(50), Birthday VARCHAR(50), "
                               "Phone VARCHAR(50), Email VARCHAR(50), Address VARCHAR(50), "
                               "Operator VARCHAR(50), Remark VARCHAR(255), Photo BLOB)"),
                QStringLiteral("CREATE UNIQUE INDEX Number ON info (Number ASC)")};
    }
    return {QStringLiteral("CREATE TABLE info (Number VARCHAR(255), Type TEXT, Name TEXT, "
                           "Model TEXT, Price TEXT, Function TEXT, Course TEXT, Photo BLOB)"),
            QStringLiteral("CREATE INDEX Number ON info (Number ASC)")};
}

bool DatabaseOpener::ensureFile(const QString& path, DataConnection::Kind kind, QString* error) {
    const QFileInfo target(path);
    // A 0-byte file is what some tools leave when they create or empty a
    // database; it holds nothing to lose, so it is built like a missing one.
    const auto emptyFile = [&path] {
        const QFileInfo now(path);
        return now.isFile() && !now.isSymLink() && now.size() == 0;
    };
    const bool replaceEmpty = emptyFile();
    if ((target.exists() || target.isSymLink()) && !replaceEmpty)
        return true;

    // Build the database under a private name in the same folder, then move it
    // into place without replacing anything: a file that appeared meanwhile
    // wins, and a half-built database never carries the real name.
    const QString scratch = target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                            QStringLiteral(".new-%1-%2")
                                .arg(QCoreApplication::applicationPid())
                                .arg(QDateTime::currentMSecsSinceEpoch());
    QString why;
    bool ok = runOnScratchConnection(scratch, schema(kind), &why);
    if (ok && replaceEmpty) {
        // Replaces the empty file only while it is still empty.
        if (!emptyFile() || ::rename(QFile::encodeName(scratch).constData(),
                                     QFile::encodeName(path).constData()) != 0)
            ok = QFileInfo(path).size() > 0;
    } else if (ok && !QFile::rename(scratch, path)) {
        ok = QFileInfo::exists(path);
        if (!ok)
            why = QStringLiteral("cannot create %1").arg(path);
    }
    QFile::remove(scratch);
    QFile::remove(scratch + QStringLiteral("-journal"));
    if (!ok && error)
        *error = why.isEmpty() ? QStringLiteral("cannot create %1").arg(path) : why;
    return ok;
}

bool DatabaseOpener::openFile(const QString& connectionName, const QString& path, QString* error) {
    bool ok = false;
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kDriver, connectionName);
        db.setDatabaseName(openUri(path));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1")
                                 .arg(DataConnection::kBusyTimeoutMs));
        if (!db.open()) {
            why = messageOf(db.lastError());
        } else {
            // A rollback journal with full sync: every commit reaches the disk
            // before it counts, and an interrupted write is rolled back on the
            // next open. Setting the journal mode also reads the file's header,
            // so a file that is no database fails here. Pages are read with
            // read calls, never through a memory map: an I/O error on a mapped
            // page (a failing disk, a file cut short under us) would kill the
            // process instead of failing the statement.
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("PRAGMA journal_mode=DELETE")) &&
                 q.exec(QStringLiteral("PRAGMA synchronous=FULL")) &&
                 q.exec(QStringLiteral("PRAGMA mmap_size=0"));
            if (!ok)
                why = messageOf(q.lastError());
        }
        if (!ok)
            db.close();
    }
    if (!ok) {
        QSqlDatabase::removeDatabase(connectionName);
        if (error)
            *error = why;
    }
    return ok;
}

bool DatabaseOpener::openServer(const QString& connectionName, const DataStore& store,
                                QString* error) {
    const QString prefix = QStringLiteral("service %1: ").arg(store.service());
    if (!store.problem().isEmpty()) {
        if (error)
            *error = store.problem();
        return false;
    }
    bool ok = false;
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
        // No host, database, user or password here: the service file names
        // them and libpq finds the password in its own password file.
        db.setConnectOptions(store.connectOptions());
        if (!db.open())
            why = messageOf(db.lastError());
        else
            ok = ServerSchema::ensureOnce(db, store.service(), &why);
        if (!ok)
            db.close();
    }
    if (!ok) {
        QSqlDatabase::removeDatabase(connectionName);
        if (error)
            *error = prefix + why;
    }
    return ok;
}
