/*
 * Keeps an outbox of empty marker files, one per saved visit, whose hex names carry the member
 * folder and stamp, and sends each visit's files to the server's visits and visit_files tables in
 * one transaction keyed by member folder, stamp and station. Visits the server holds and this
 * station lacks come back into a member's report folder through a staging folder. One named
 * database connection is opened lazily by connectOnce(), reused by the object's queries, and
 * dropped in the destructor or after a lost connection. A digest over file names, sizes and bytes
 * lets a repeated send leave an unchanged visit alone and replace a changed one.
 */
#include "VisitSync.h"

#include "AtomicFile.h"
#include "DataConnection.h"
#include "DatabaseOpener.h"
#include "SqlDialect.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <atomic>
#include <cstdio>
#include <map>

namespace {

// QSqlDatabase registers connections by name for the whole process, so each object needs its own;
// the atomic counter keeps names distinct when workers on other threads make them at the same
// time.
QString syncConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("velatrix-visits-%1").arg(++counter);
}

// An outbox entry's file name: the member folder and stamp in hex, so that
// any folder name makes one plain file name and reads back exactly.
QString entryName(const QString& member, const QString& stamp) {
    // Example: member "m" and stamp "s" give the bytes 6d 0a 73, so the file is named "6d0a73".
    return QString::fromLatin1((member + QLatin1Char('\n') + stamp).toUtf8().toHex());
}

bool entryParts(const QString& fileName, QString* member, QString* stamp) {
    const QString text = QString::fromUtf8(QByteArray::fromHex(fileName.toLatin1()));
    const qsizetype cut = text.lastIndexOf(QLatin1Char('\n'));
    // The cut is at the last newline, so a member folder containing a newline still reads back
    // whole; a cut at 0 or none at all means an empty member or no separator, and the name is not
    // an entry.
    if (cut <= 0)
        return false;
    *member = text.left(cut);
    *stamp = text.mid(cut + 1);
    // An empty stamp, or a member with a slash, would not name one folder under Reports, so such a
    // file is not taken as an entry.
    return !stamp->isEmpty() && !member->contains(QLatin1Char('/'));
}

// The regular files of a visit folder by name; false when one cannot be read.
bool readVisitFiles(const QString& folder, std::map<QString, QByteArray>* files) {
    // Only files at the folder's top level are read; subfolders are not part of a visit.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo& info : entries) {
        // Symbolic links and files over kMaxFileBytes are skipped rather than failing the read, so
        // they are neither sent nor part of the digest.
        if (info.isSymLink() || info.size() > VisitSync::kMaxFileBytes)
            continue;
        QFile f(info.filePath());
        if (!f.open(QIODevice::ReadOnly))
            return false;
        (*files)[info.fileName()] = f.readAll();
    }
    // A missing folder lists no files and so reads without error; this check turns that case into
    // false, which send() then tells apart from an unreadable file.
    return QFileInfo(folder).isDir();
}

// The map runs in file-name order, so the digest does not depend on directory order; each file
// adds its name, a zero byte, its size in decimal, a zero byte and its bytes, so the boundaries
// between files are part of what is hashed.
QByteArray digestOf(const std::map<QString, QByteArray>& files) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const auto& [name, bytes] : files) {
        hash.addData(name.toUtf8());
        hash.addData(QByteArray(1, '\0'));
        hash.addData(QByteArray::number(bytes.size()));
        hash.addData(QByteArray(1, '\0'));
        hash.addData(bytes);
    }
    // Hex text, the form compared with the digest the server holds for the visit.
    return hash.result().toHex();
}

// A plain name of one level: what a member folder, a stamp or a file name of
// a visit may be when it comes from the server.
bool isPlainName(const QString& name) {
    // Rejects empty names, "." and "..", and any slash or NUL, so a value from the server cannot
    // lead out of the report folder or name the folder itself.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\0'));
}

} // namespace

VisitSync::VisitSync(const DataStore& store, const QString& dataFolder)
    : m_store(store), m_dataFolder(dataFolder) {}

VisitSync::~VisitSync() {
    dropConnection();
}

void VisitSync::dropConnection() {
    if (m_connectionName.isEmpty())
        return;
    {
        // The handle lives in its own scope and is released before removeDatabase, which expects
        // no handle of that connection to be in use.
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

// An open connection is reused; a registered one that has closed is removed so a fresh one is
// opened, and on failure m_connectionName stays empty while openServer gets m_lastError to write
// its reason into.
bool VisitSync::connectOnce() {
    if (!m_connectionName.isEmpty()) {
        if (QSqlDatabase::database(m_connectionName, false).isOpen())
            return true;
        QSqlDatabase::removeDatabase(m_connectionName);
        m_connectionName.clear();
    }
    // A new name each time, so the connection being replaced and the new one never share a name.
    const QString name = syncConnectionName();
    if (!DataConnection::openServer(name, m_store, &m_lastError))
        return false;
    m_connectionName = name;
    return true;
}

// Read once from Outbox/station and cached; when the file is absent or empty a new UUID is written
// atomically and kept only if that write succeeds, so a failed write returns an empty id, which
// the senders treat as nothing to send under.
QString VisitSync::stationId() {
    if (!m_station.isEmpty())
        return m_station;
    const QString file = outbox() + QStringLiteral("station");
    QFile f(file);
    if (f.open(QIODevice::ReadOnly))
        m_station = QString::fromLatin1(f.readAll()).trimmed();
    if (m_station.isEmpty()) {
        const QString fresh = QUuid::createUuid().toString(QUuid::WithoutBraces);
        QDir().mkpath(outbox());
        if (AtomicFile::write(file, fresh.toLatin1(), &m_lastError))
            m_station = fresh;
    }
    return m_station;
}

bool VisitSync::queue(const QString& visitFolder) {
    if (!isServer())
        return true;
    const QFileInfo visit(visitFolder);
    // For a folder "Reports/m/s" the member is "m", the parent folder's name, and the stamp is
    // "s".
    const QString member = visit.dir().dirName();
    const QString stamp = visit.fileName();
    // The entry is an empty file whose name alone carries the visit; queuing the same visit again
    // writes the same name once more.
    if (!QDir().mkpath(outbox()) ||
        !AtomicFile::write(outbox() + entryName(member, stamp), QByteArray(), &m_lastError)) {
        // When nothing set a reason (mkpath failed before the write was tried), the outbox path is
        // named instead.
        if (m_lastError.isEmpty())
            m_lastError = QStringLiteral("cannot write %1").arg(outbox());
        return false;
    }
    return true;
}

QStringList VisitSync::waiting() const {
    QStringList out;
    // The station id file, AtomicFile's temporary names and any name that does not decode to an
    // entry are skipped.
    const QStringList names = QDir(outbox()).entryList(QDir::Files);
    for (const QString& name : names) {
        QString member;
        QString stamp;
        if (name != QLatin1String("station") && !AtomicFile::isTemporaryName(name) &&
            entryParts(name, &member, &stamp))
            out << member + QLatin1Char('/') + stamp;
    }
    return out;
}

QString VisitSync::entryFile(const QString& entry) const {
    // The inverse of waiting(): split at the last slash, so "m/s" gives the file named
    // entryName("m", "s").
    const qsizetype cut = entry.lastIndexOf(QLatin1Char('/'));
    return outbox() + entryName(entry.left(cut), entry.mid(cut + 1));
}

void VisitSync::dequeue(const QString& entry) {
    QFile::remove(entryFile(entry));
}

// On the local files the queue's size is returned unsent; on the server each entry is sent in turn
// and its file removed only after send() has committed, so a failed one stays and is counted.
int VisitSync::sendWaiting() {
    const QStringList queued = waiting();
    if (!isServer() || queued.isEmpty())
        return int(queued.size());
    int left = 0;
    for (const QString& entry : queued) {
        const qsizetype cut = entry.lastIndexOf(QLatin1Char('/'));
        const QString member = entry.left(cut);
        const QString stamp = entry.mid(cut + 1);
        // Cached after the first call; an empty id leaves every entry waiting.
        const QString station = stationId();
        if (!station.isEmpty() &&
            send(reports() + member + QLatin1Char('/') + stamp, member, stamp, station, nullptr))
            QFile::remove(outbox() + entryName(member, stamp));
        else
            ++left;
    }
    return left;
}

bool VisitSync::sendVisit(const QString& visitFolder, const QString& station, bool* added) {
    const QFileInfo visit(visitFolder);
    // Member and stamp come from the folder's last two path parts, as in queue(), and the outbox
    // is not touched.
    return send(visitFolder, visit.dir().dirName(), visit.fileName(), station, added);
}

QStringList VisitSync::memberFolders() {
    if (!isServer() || !connectOnce())
        return {};
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    if (!q.exec(QStringLiteral("select distinct member_folder from visits order by 1"))) {
        m_lastError = DatabaseOpener::messageOf(q.lastError());
        return {};
    }
    QStringList out;
    while (q.next()) {
        const QString name = q.value(0).toString();
        // A name from the server that is not one plain level is dropped rather than returned.
        if (isPlainName(name))
            out << name;
    }
    return out;
}

bool VisitSync::send(const QString& folder, const QString& member, const QString& stamp,
                     const QString& station, bool* added) {
    // *added stays false on every failure and when the server already held the same digest.
    if (added)
        *added = false;
    std::map<QString, QByteArray> files;
    if (!readVisitFiles(folder, &files)) {
        // A visit deleted here before it was sent has nothing left to send.
        if (!QFileInfo::exists(folder))
            return true;
        m_lastError = QStringLiteral("cannot read %1").arg(folder);
        return false;
    }
    if (!connectOnce())
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    // The digest is taken from the files just read, the same set that is inserted below.
    const QByteArray digest = digestOf(files);
    bool ok = true;
    bool lost = false;
    // Each later step runs only while ok holds, so after the first failure no further statement is
    // tried; lost remembers whether a failure meant the connection is gone.
    const auto fail = [&](const QSqlError& error) {
        m_lastError = DatabaseOpener::messageOf(error);
        lost = lost || SqlDialect::isConnectionLost(error);
        ok = false;
    };
    if (!db.transaction())
        fail(db.lastError());
    QSqlQuery q(db);
    if (ok) {
        // "for update" locks an existing row until commit, so a concurrent send of the same visit
        // waits for this one before comparing or deleting it.
        q.prepare(QStringLiteral("select digest from visits where member_folder = ? and "
                                 "stamp = ? and station = ? for update"));
        q.addBindValue(member);
        q.addBindValue(stamp);
        q.addBindValue(station);
        if (!q.exec())
            fail(q.lastError());
    }
    bool stored = false;
    if (ok && q.next()) {
        // Already there: the same visit is done, a re-save replaces it.
        stored = q.value(0).toByteArray() == digest;
        if (!stored) {
            // Delete and insert share one transaction, so no other reader sees the visit gone
            // between them.
            q.prepare(QStringLiteral(
                "delete from visits where member_folder = ? and stamp = ? and station = ?"));
            q.addBindValue(member);
            q.addBindValue(stamp);
            q.addBindValue(station);
            if (!q.exec())
                fail(q.lastError());
        }
    }
    if (ok && !stored) {
        // The visit row goes in before its files, one insert per file in name order; the loop
        // stops at the first failed insert.
        q.prepare(QStringLiteral("insert into visits (member_folder, stamp, station, digest) "
                                 "values (?, ?, ?, ?)"));
        q.addBindValue(member);
        q.addBindValue(stamp);
        q.addBindValue(station);
        q.addBindValue(digest);
        if (!q.exec())
            fail(q.lastError());
        for (auto it = files.cbegin(); ok && it != files.cend(); ++it) {
            q.prepare(QStringLiteral("insert into visit_files (member_folder, stamp, station, "
                                     "file, bytes) values (?, ?, ?, ?, ?)"));
            q.addBindValue(member);
            q.addBindValue(stamp);
            q.addBindValue(station);
            q.addBindValue(it->first);
            q.addBindValue(it->second);
            if (!q.exec())
                fail(q.lastError());
        }
    }
    // The query is released before commit or rollback, so no statement of this connection stays
    // active across them.
    q = QSqlQuery();
    if (ok && !db.commit())
        fail(db.lastError());
    // Example: a first send or a changed visit gives *added true; resending an unchanged one
    // commits with *added false.
    if (ok && added)
        *added = !stored;
    if (!ok) {
        db.rollback();
        // A lost connection (the server restarted) is opened afresh at the
        // next send; the driver still calls the dead one open.
        if (lost || !db.isOpen() || !db.isValid()) {
            // The local handle is cleared first so that dropConnection removes the connection with
            // no copy of it still held here.
            db = QSqlDatabase();
            dropConnection();
        }
    }
    return ok;
}

bool VisitSync::removeMember(const QString& memberFolder) {
    if (!isServer())
        return true;
    // Outbox entries go first, even when the server then cannot be reached, so a failed call still
    // leaves no entry of the member to send back.
    const QStringList queued = waiting();
    for (const QString& entry : queued) {
        const qsizetype cut = entry.lastIndexOf(QLatin1Char('/'));
        if (entry.left(cut) == memberFolder)
            QFile::remove(outbox() + entryName(memberFolder, entry.mid(cut + 1)));
    }
    if (!connectOnce())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    q.prepare(QStringLiteral("delete from visits where member_folder = ?"));
    q.addBindValue(memberFolder);
    if (!q.exec()) {
        m_lastError = DatabaseOpener::messageOf(q.lastError());
        return false;
    }
    return true;
}

int VisitSync::fetchMissing(const QString& memberReportFolder) {
    if (!isServer())
        return 0;
    if (!connectOnce())
        return -1;
    // The server keys visits by the last part of memberReportFolder, the member's folder name.
    const QString member = QDir(memberReportFolder).dirName();
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("select stamp, station from visits where member_folder = ? "
                             "order by stamp, saved_at"));
    q.addBindValue(member);
    if (!q.exec()) {
        m_lastError = DatabaseOpener::messageOf(q.lastError());
        return -1;
    }
    std::map<QString, QString> missing; // stamp -> the station whose visit comes
    while (q.next()) {
        const QString stamp = q.value(0).toString();
        // A stamp already present here, as file or folder, is left as it is, and a stamp that is
        // not a plain name is never written.
        if (isPlainName(stamp) && !QFileInfo::exists(memberReportFolder + QLatin1Char('/') + stamp))
            missing.emplace(stamp, q.value(1).toString());
    }
    int written = 0;
    for (const auto& [stamp, station] : missing) {
        q.prepare(QStringLiteral("select file, bytes from visit_files where member_folder = ? "
                                 "and stamp = ? and station = ?"));
        q.addBindValue(member);
        q.addBindValue(stamp);
        q.addBindValue(station);
        if (!q.exec()) {
            m_lastError = DatabaseOpener::messageOf(q.lastError());
            return -1;
        }
        // The staging name starts with a dot and carries the time in milliseconds, so a retry of
        // the same stamp does not reuse a leftover folder.
        const QString staging =
            memberReportFolder +
            QStringLiteral("/.fetch-%1-%2").arg(stamp).arg(QDateTime::currentMSecsSinceEpoch());
        bool ok = QDir().mkpath(staging);
        while (ok && q.next()) {
            const QString file = q.value(0).toString();
            // A file name that is not plain is skipped; the visit is still written without it.
            if (!isPlainName(file))
                continue;
            ok = AtomicFile::write(staging + QLatin1Char('/') + file, q.value(1).toByteArray(),
                                   &m_lastError);
        }
        const QString target = memberReportFolder + QLatin1Char('/') + stamp;
        // The rename puts the whole visit in place in one step; on any failure the staging folder
        // is removed and the next stamp is tried, so one failed visit neither stops the rest nor
        // counts as written.
        if (ok && !QDir().rename(staging, target))
            ok = false;
        if (!ok) {
            QDir(staging).removeRecursively();
            continue;
        }
        ++written;
    }
    // Only a failed query gives -1; visits that could not be written are simply not counted.
    return written;
}
