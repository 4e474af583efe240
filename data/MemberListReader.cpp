/*
 * Reads the member table on a connection registered under a name of its own. The source is either
 * an SQLite file opened through a URI or the salon's server opened through DataConnection. Each
 * public read wraps a single attempt in readAgainIfLost: fail() records the engine's message and,
 * for a server, whether the link dropped, and only then is the connection reopened and the read
 * tried once more. The reads fill a local list and move it into the caller's only on success, so a
 * failed read leaves the output unchanged.
 */
#include "MemberListReader.h"

#include "DataConnection.h"
#include "DatabaseOpener.h"
#include "SqlDialect.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <atomic>

namespace {

QString connectionNameFor(const void* reader) {
    // The object's address alone can repeat once an earlier reader is destroyed, so a process-wide
    // atomic counter keeps every name distinct.
    static std::atomic<int> counter{0};
    return QStringLiteral("velatrix-member-reader-%1-%2")
        .arg(quintptr(reader), 0, 16)
        .arg(++counter);
}

// The file as an SQLite URI with mode=rw: an existing file only, never
// created. Nothing is written through this connection; write access only lets
// the engine roll back what a killed writer left half done, as any reader must.
QString existingFileUri(const QString& path) {
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(QStringLiteral("mode=rw"));
    // Full encoding keeps characters such as spaces, '?' or '#' in the path from being read as URI
    // syntax.
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

MemberListReader::MemberListReader() = default;

MemberListReader::~MemberListReader() {
    close();
}

bool MemberListReader::open(const DataStore& store, const QString& path) {
    // A file store goes to the path overload; the server branch ignores path.
    if (!store.isServer())
        return open(path);
    close();
    m_lastError.clear();
    m_connectionName = connectionNameFor(this);
    if (!DataConnection::openServer(m_connectionName, store, &m_lastError)) {
        // Cleared so that a later close() returns at once, with no name left behind for a
        // connection that never opened.
        m_connectionName.clear();
        return false;
    }
    // Remembered so that readAgainIfLost can reopen the same server after a dropped link.
    m_store = store;
    return true;
}

bool MemberListReader::open(const QString& path) {
    close();
    m_lastError.clear();
    m_store = DataStore::sqlite();
    m_connectionName = connectionNameFor(this);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        db.setDatabaseName(existingFileUri(path));
        // QSQLITE_OPEN_URI makes the driver honour mode=rw, and the busy timeout makes a read wait
        // for another writer's lock instead of failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1")
                                 .arg(DataConnection::kBusyTimeoutMs));
        if (!db.open()) {
            m_lastError = DatabaseOpener::messageOf(db.lastError());
        } else {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("PRAGMA mmap_size=0"));
            if (!ok)
                m_lastError = DatabaseOpener::messageOf(q.lastError());
        }
    }
    if (!ok) {
        // The message names only the file, not its full path, followed by the engine's reason.
        const QString why = QFileInfo(path).fileName() + QStringLiteral(": ") + m_lastError;
        close();
        m_lastError = why;
    }
    return ok;
}

void MemberListReader::close() {
    if (m_connectionName.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    m_connectionName.clear();
}

std::optional<QSqlQuery> MemberListReader::startQuery() {
    m_lastError.clear();
    if (!isOpen()) {
        m_lastError = QStringLiteral("no database connection");
        return std::nullopt;
    }
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    // Forward-only lets the driver hand rows out one at a time without caching the whole result.
    q.setForwardOnly(true);
    return q;
}

bool MemberListReader::fail(const QSqlError& error) {
    // m_lost can only be set for a server store, so an SQLite error never leads to a reconnect.
    m_lost = m_store.isServer() && SqlDialect::isConnectionLost(error);
    m_lastError = DatabaseOpener::messageOf(error);
    return false;
}

bool MemberListReader::readAgainIfLost(const std::function<bool()>& read) {
    m_lost = false;
    // m_lost is reset first so that a loss left by an earlier read cannot trigger a retry.
    if (const bool ok = read(); ok || !m_lost)
        return ok;
    // The server restarted, or the network dropped: a read changes nothing,
    // so it is asked once more on a fresh connection under the same name.
    const DataStore store = m_store;
    // m_store is copied because open() closes and reassigns the reader's state. With a server
    // store, the empty path is never used. If the reopen fails, m_lastError holds the open error.
    return open(store, QString()) && read();
}

bool MemberListReader::readMembers(QList<MemberRecord>& members, const QString* name) {
    return readAgainIfLost([&] { return readMembersOnce(members, name); });
}

bool MemberListReader::readNames(QList<QPair<QString, QString>>& numbersAndNames) {
    return readAgainIfLost([&] { return readNamesOnce(numbersAndNames); });
}

bool MemberListReader::readPicture(const QString& number, QByteArray& bytes) {
    return readAgainIfLost([&] { return readPictureOnce(number, bytes); });
}

bool MemberListReader::readMembersOnce(QList<MemberRecord>& members, const QString* name) {
    std::optional<QSqlQuery> started = startQuery();
    if (!started)
        return false;
    QSqlQuery& q = *started;
    // Table order is the order "select * from info" returns: that of the rows'
    // ids, which a plain walk of the table follows anyway.
    const SqlDialect dialect(m_store.engine(), DataConnection::Kind::Members);
    // memberList(true) is the form filtered by the name bound below, and false lists every member.
    if (!q.prepare(dialect.memberList(name != nullptr)))
        return fail(q.lastError());
    if (name)
        q.addBindValue(*name);
    if (!q.exec())
        return fail(q.lastError());
    QList<MemberRecord> read;
    const auto field = [&q](int column) { return DataConnection::textOf(q.value(column)); };
    while (q.next()) {
        MemberRecord r;
        r.number = field(0);
        r.name = field(1);
        r.sex = field(2);
        r.age = field(3);
        r.birthday = field(4);
        r.phone = field(5);
        r.email = field(6);
        r.address = field(7);
        r.operatorName = field(8);
        r.remark = field(9);
        // Only server rows carry a row version, in column 10; for a file it stays at its default.
        if (dialect.isServer())
            r.rowVersion = q.value(10).toLongLong();
        read.append(std::move(r));
    }
    // next() returning false can mean an error as well as the end, so lastError is checked before
    // the rows are handed over.
    if (q.lastError().isValid())
        return fail(q.lastError());
    members = std::move(read);
    return true;
}

bool MemberListReader::readNamesOnce(QList<QPair<QString, QString>>& numbersAndNames) {
    std::optional<QSqlQuery> started = startQuery();
    if (!started)
        return false;
    QSqlQuery& q = *started;
    if (!q.exec(SqlDialect(m_store.engine(), DataConnection::Kind::Members).memberNames()))
        return fail(q.lastError());
    QList<QPair<QString, QString>> read;
    while (q.next())
        read.append({DataConnection::textOf(q.value(0)), DataConnection::textOf(q.value(1))});
    if (q.lastError().isValid())
        return fail(q.lastError());
    numbersAndNames = std::move(read);
    return true;
}

bool MemberListReader::readPictureOnce(const QString& number, QByteArray& bytes) {
    bytes.clear();
    std::optional<QSqlQuery> started = startQuery();
    if (!started)
        return false;
    QSqlQuery& q = *started;
    if (!q.prepare(SqlDialect(m_store.engine(), DataConnection::Kind::Members).memberPicture()))
        return fail(q.lastError());
    q.addBindValue(number);
    if (!q.exec())
        return fail(q.lastError());
    if (q.next()) {
        const QVariant value = q.value(0);
        // A NULL picture leaves the bytes empty, and no matching row also returns true with empty
        // bytes, so having no picture is not an error.
        if (!value.isNull())
            bytes = value.toByteArray();
    } else if (q.lastError().isValid()) {
        return fail(q.lastError());
    }
    return true;
}
