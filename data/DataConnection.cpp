/*
 * Wraps one named QSqlDatabase connection, to a local SQLite file or to a server, as a cursor over
 * one select with pending field edits. OpenQuery records the query form and values, and runQuery
 * executes them forward-only; readNext then moves m_row along, and MoveFirst or MoveLast run the
 * select again because the result cannot go back. Edits to a new row from AddNew, or to the
 * current row, collect in m_pending through SetField and the picture methods, and Update writes
 * them as one insert or update and then refreshes m_row. On the server a lost connection sets
 * m_lost, ensureOpen replaces it outside a transaction, and reads, updates of existing rows and
 * deletes are tried once more.
 */
#include "DataConnection.h"

#include "AtomicFile.h"
#include "DatabaseOpener.h"
#include "SqlDialect.h"
#include "ValueText.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>

namespace {

// Number of placeholders the form's select takes: none for All, two for ByTypeAndName, one for
// every other form. runQuery binds m_value1 and then m_value2 in that order.
int boundValueCount(DataConnection::Query form) {
    switch (form) {
    case DataConnection::Query::All:
        return 0;
    case DataConnection::Query::ByTypeAndName:
        return 2;
    default:
        return 1;
    }
}

// Doubles every double quote and wraps the whole name in double quotes, so ab"c becomes "ab""c".
QString quotedIdentifier(const QString& name) {
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

DataConnection::DataConnection() = default;

DataConnection::~DataConnection() {
    Disconnect();
}

QStringList DataConnection::schema(Kind kind) {
    return DatabaseOpener::schema(kind);
}

bool DataConnection::EnsureFile(const QString& path, Kind kind, QString* error) {
    return DatabaseOpener::ensureFile(path, kind, error);
}

// Opens a local file under a new connection name after releasing any previous one, so the object
// holds one connection at most. m_kind is left as it was; the three-argument Connect sets it.
bool DataConnection::Connect(const QString& path) {
    Disconnect();
    m_lastError.clear();
    m_path = path;
    m_store = DataStore::sqlite();
    m_connectionName = DatabaseOpener::uniqueConnectionName();
    QString why;
    m_connected = DatabaseOpener::openFile(m_connectionName, path, &why);
    if (!m_connected) {
        m_connectionName.clear();
        // The message names the file, so that the operator knows which one to rescue.
        return fail(QFileInfo(path).fileName() + QStringLiteral(": ") + why);
    }
    return true;
}

// Opens a server connection under the caller's name without touching this object's state;
// ChangeWatch uses it for its own listening connection.
bool DataConnection::openServer(const QString& connectionName, const DataStore& store,
                                QString* error) {
    return DatabaseOpener::openServer(connectionName, store, error);
}

// Local stores go through the path overload. On the server the path is cleared, and m_store and
// m_kind are replaced only after the open succeeded, so a failed open keeps the previous store.
bool DataConnection::Connect(const DataStore& store, Kind kind, const QString& path) {
    if (!store.isServer()) {
        const bool ok = Connect(path);
        m_kind = kind;
        return ok;
    }
    Disconnect();
    m_lastError.clear();
    m_path.clear();
    m_connectionName = DatabaseOpener::uniqueConnectionName();
    QString why;
    m_connected = openServer(m_connectionName, store, &why);
    if (!m_connected) {
        m_connectionName.clear();
        return fail(why);
    }
    m_store = store;
    m_kind = kind;
    return true;
}

bool DataConnection::isConnected() const {
    return m_connected;
}

// Clears m_inTransaction without calling Rollback.
void DataConnection::Disconnect() {
    CloseQuery();
    releaseConnection();
    m_connected = false;
    m_lost = false;
    m_inTransaction = false;
}

// The handle lives in its own scope so that no copy of it is alive when removeDatabase runs.
void DataConnection::releaseConnection() {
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

// Always returns false, so callers can return fail(...) directly.
bool DataConnection::fail(const QString& message) {
    m_lastError = message;
    return false;
}

// Only a server error can mark the connection lost; a local file error is reported but never leads
// to a reopen.
bool DataConnection::failFrom(const QSqlError& error) {
    if (m_store.isServer() && SqlDialect::isConnectionLost(error))
        m_lost = true;
    return fail(DatabaseOpener::messageOf(error));
}

// When a result was open, m_query is left holding an empty query on the new connection, so later
// checks on m_query still pass; the row and position fields are not touched.
bool DataConnection::reopen() {
    // The old connection is dead: its statement goes with it, and a fresh one
    // to the same service takes its place under a new name.
    const bool hadQuery = m_query.has_value();
    m_query.reset();
    releaseConnection();
    const QString name = DatabaseOpener::uniqueConnectionName();
    if (QString why; !openServer(name, m_store, &why))
        return fail(why); // still lost: the next operation tries again
    m_connectionName = name;
    m_lost = false;
    if (hadQuery)
        m_query.emplace(QSqlDatabase::database(m_connectionName, false));
    return true;
}

bool DataConnection::ensureOpen() {
    // Inside a transaction the lost connection stays until Rollback(): a
    // fresh one would commit only the writes that came after the loss.
    return !m_lost || m_inTransaction || reopen();
}

// Used before a server insert outside a transaction. A probe failure that is a loss gets one fresh
// connection; any other failure returns false with its message kept in m_lastError.
bool DataConnection::checkAlive() {
    QSqlError error;
    {
        QSqlQuery probe(QSqlDatabase::database(m_connectionName, false));
        if (probe.exec(QStringLiteral("select 1")))
            return true;
        error = probe.lastError();
    }
    failFrom(error);
    return m_lost && reopen();
}

// Stores the form and values so that MoveFirst and MoveLast can run the same select again.
bool DataConnection::OpenQuery(Query form, const QString& value1, const QString& value2) {
    CloseQuery();
    m_lastError.clear();
    if (!m_connected)
        return fail(QStringLiteral("no database connection"));
    m_form = form;
    m_value1 = value1;
    m_value2 = value2;
    return runQuery();
}

// mayReopen limits the retry to one, because the recursive call passes false.
bool DataConnection::runQuery(bool mayReopen) {
    m_query.reset();
    m_row = QSqlRecord();
    m_rowId = -1;
    m_rowIndex = -1;
    m_position = Position::BeforeFirst;
    m_moreRows = false;
    if (!ensureOpen())
        return false;

    // Held in an optional so that it can be destroyed before failFrom, before the connection it
    // uses is replaced.
    std::optional<QSqlQuery> started(std::in_place,
                                     QSqlDatabase::database(m_connectionName, false));
    QSqlQuery& q = *started;
    // Forward only: the driver then keeps one row in memory, not the result.
    q.setForwardOnly(true);
    const SqlDialect dialect(m_store.engine(), m_kind);
    bool ok = q.prepare(dialect.selectRows(m_form));
    if (ok) {
        const int count = boundValueCount(m_form);
        if (count >= 1)
            q.addBindValue(m_value1);
        if (count >= 2)
            q.addBindValue(m_value2);
        ok = q.exec();
    }
    if (!ok) {
        const QSqlError error = q.lastError();
        started.reset(); // the connection may be replaced below
        failFrom(error);
        // A read changes nothing, so a server that restarted meanwhile is
        // asked once more on a fresh connection.
        if (mayReopen && m_lost && !m_inTransaction)
            return runQuery(false);
        return false;
    }

    m_columns.clear();
    const QSqlRecord fields = q.record();
    // Columns before dialect.leadingColumns() are left out of m_columns, so SetField cannot
    // address them. readNext takes the id from column 0, and RowVersion takes the version from
    // column 1.
    for (int i = dialect.leadingColumns(); i < fields.count(); ++i)
        m_columns << fields.fieldName(i);
    m_query = std::move(q);
    m_moreRows = true;
    // Moves onto the first row; for an empty result the cursor ends AfterLast with m_rowIndex -1,
    // so AtStart and AtEnd are both true.
    return readNext();
}

bool DataConnection::readNext() {
    // m_moreRows stays false once finishRead has run, so next() is never asked again on a finished
    // statement.
    if (m_moreRows && m_query->next()) {
        m_row = m_query->record();
        m_rowId = m_row.value(0).toLongLong();
        ++m_rowIndex;
        m_position = Position::OnRow;
        return true;
    }
    // Only an engine error while rows remained counts as a failure; a normal end returns true with
    // the cursor AfterLast.
    const bool engineFailed = m_moreRows && m_query->lastError().isValid();
    const QSqlError error = engineFailed ? m_query->lastError() : QSqlError();
    finishRead();
    m_row = QSqlRecord();
    m_rowId = -1;
    m_position = Position::AfterLast;
    return engineFailed ? failFrom(error) : true;
}

bool DataConnection::finishRead() {
    // A read statement left open would keep the file's read lock and delay the
    // commit of our own writes until it finished.
    if (m_query)
        m_query->finish();
    m_moreRows = false;
    return true;
}

// Also drops pending edits and an unsaved AddNew.
void DataConnection::CloseQuery() {
    m_query.reset();
    m_row = QSqlRecord();
    m_rowId = -1;
    m_rowIndex = -1;
    m_position = Position::BeforeFirst;
    m_moreRows = false;
    m_newRow = false;
    m_pending.clear();
}

// An empty result counts as both at the start and at the end.
bool DataConnection::AtStart() const {
    return m_position == Position::BeforeFirst ||
           (m_position == Position::AfterLast && m_rowIndex < 0);
}

bool DataConnection::AtEnd() const {
    return m_position == Position::AfterLast;
}

// Standing on the first row with no new row costs nothing. Otherwise the select runs again from
// the beginning, and pending edits are lost.
bool DataConnection::MoveFirst() {
    if (!m_query)
        return fail(QStringLiteral("no open result"));
    if (m_position == Position::OnRow && m_rowIndex == 0 && !m_newRow)
        return true;
    m_newRow = false;
    m_pending.clear();
    return runQuery();
}

bool DataConnection::MoveNext() {
    if (!m_query)
        return fail(QStringLiteral("no open result"));
    m_newRow = false;
    m_pending.clear();
    if (m_position == Position::AfterLast)
        return true;
    return readNext();
}

// Walks forward to the end and then restores the last row it saw. For three rows, it ends OnRow
// with m_rowIndex 2 although the statement is already finished, so a following MoveNext reads
// nothing and moves AfterLast.
bool DataConnection::MoveLast() {
    if (!m_query)
        return fail(QStringLiteral("no open result"));
    m_newRow = false;
    m_pending.clear();
    if (m_position == Position::AfterLast) {
        if (m_rowIndex < 0)
            return true; // empty result
        // Already past the last row: the forward-only result cannot go back, so it is read again
        // from the start.
        if (!runQuery())
            return false;
    }
    QSqlRecord last;
    qint64 lastId = -1;
    int lastIndex = -1;
    while (m_position != Position::AfterLast) {
        if (m_position == Position::OnRow) {
            last = m_row;
            lastId = m_rowId;
            lastIndex = m_rowIndex;
        }
        if (!readNext())
            return false;
    }
    if (lastIndex >= 0) {
        m_row = last;
        m_rowId = lastId;
        m_rowIndex = lastIndex;
        m_position = Position::OnRow;
    }
    return true;
}

bool DataConnection::knowsColumn(const QString& column) const {
    return m_columns.contains(column, Qt::CaseInsensitive);
}

// Returns the column as the result spells it, or an empty string when the result lacks it; Update
// uses this to skip unknown names.
QString DataConnection::columnName(const QString& column) const {
    for (const QString& c : m_columns) {
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            return c;
    }
    return {};
}

// Returns 0 on local files, away from a row and on a new row; otherwise it returns column 1 of the
// stored row.
qint64 DataConnection::RowVersion() const {
    if (!m_store.isServer() || m_position != Position::OnRow || m_newRow)
        return 0;
    return m_row.value(1).toLongLong();
}

// Pending edits win over the stored row and are matched without regard to case; a new row has no
// stored values, so an unedited column reads as null.
QVariant DataConnection::currentValue(const QString& column) const {
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    if (m_position != Position::OnRow || m_newRow)
        return {};
    return m_row.value(column);
}

QString DataConnection::FieldText(const QString& column) const {
    return textOf(currentValue(column));
}

QString DataConnection::textOf(const QVariant& value) {
    return ValueText::of(value);
}

// Returns false with m_lastError untouched when the row holds no picture.
bool DataConnection::ExportPicture(const QString& target) {
    const QVariant value = currentValue(QStringLiteral("Photo"));
    const QByteArray bytes = value.isNull() ? QByteArray() : value.toByteArray();
    if (bytes.isEmpty())
        return false; // no picture: an older file of that name stays as it is

    QFile file(target);
    // Listing re-exports every picture; most files already hold them.
    if (file.size() == bytes.size() && file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        const bool same = file.readAll() == bytes;
        file.close();
        if (same)
            return true;
    }
    // Replaced whole: a kill part way leaves the old picture, never half a new
    // one. The row keeps the picture, so the file is not worth a disk wait
    // per member on every listing.
    QString why;
    if (!AtomicFile::write(target, bytes, &why, false))
        return fail(why);
    return true;
}

// Reads in kPictureBlock chunks until a short or empty block; a file whose size is an exact
// multiple of the block size ends on the empty read. The bytes only reach the table with Update.
bool DataConnection::ImportPicture(const QString& source) {
    if (!m_newRow && m_position != Position::OnRow)
        return fail(QStringLiteral("no current row"));
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1: %2").arg(source, file.errorString()));
    QByteArray bytes;
    for (;;) {
        const QByteArray block = file.read(kPictureBlock);
        if (block.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                return fail(QStringLiteral("%1: %2").arg(source, file.errorString()));
            break;
        }
        bytes += block;
        if (block.size() < kPictureBlock)
            break;
    }
    // Binding a QByteArray stores a blob, also when it is empty.
    m_pending.insert(QStringLiteral("Photo"), bytes);
    return true;
}

QByteArray DataConnection::PictureBytes() const {
    const QVariant value = currentValue(QStringLiteral("Photo"));
    return value.isNull() ? QByteArray() : value.toByteArray();
}

void DataConnection::SetPictureBytes(const QByteArray& bytes) {
    m_pending.insert(QStringLiteral("Photo"), bytes);
}

// At most two attempts: the second happens only after the first failed on a lost connection, which
// ensureOpen then replaces.
bool DataConnection::Begin() {
    // Nothing is written yet, so a lost connection is replaced and asked again.
    for (int attempt = 0; attempt < 2 && ensureOpen(); ++attempt) {
        QSqlError error;
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            if (db.transaction()) {
                m_inTransaction = true;
                return true;
            }
            error = db.lastError();
        }
        if (!failFrom(error) && !m_lost)
            return false;
    }
    return false;
}

// If the commit fails, the transaction stays marked open unless the connection was lost, so the
// caller still has to call Rollback.
bool DataConnection::Commit() {
    finishRead();
    QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    if (db.commit()) {
        m_inTransaction = false;
        return true;
    }
    failFrom(db.lastError());
    // A transaction whose connection is gone is gone with it.
    if (m_lost)
        m_inTransaction = false;
    return false;
}

// Clears the flag whatever the rollback returns, which lets ensureOpen replace a lost connection
// afterwards.
void DataConnection::Rollback() {
    finishRead();
    if (!m_connectionName.isEmpty())
        QSqlDatabase::database(m_connectionName, false).rollback();
    m_inTransaction = false;
}

// Only starts collecting values. Nothing is written until Update, and any move or CloseQuery drops
// the new row.
bool DataConnection::AddNew() {
    if (!m_query)
        return fail(QStringLiteral("no open result"));
    m_newRow = true;
    m_pending.clear();
    return true;
}

// Stores the value under the result's own spelling of the column, so a later SetField with
// different case replaces it.
bool DataConnection::SetField(const QString& column, const QString& text) {
    if (!m_newRow && m_position != Position::OnRow)
        return fail(QStringLiteral("no current row"));
    for (const QString& c : std::as_const(m_columns)) {
        if (c.compare(column, Qt::CaseInsensitive) == 0) {
            m_pending.insert(c, text);
            return true;
        }
    }
    return fail(QStringLiteral("no column %1").arg(column));
}

// An existing row with no edits returns true without touching the database; a new row is inserted
// even when it has no values.
bool DataConnection::Update() {
    if (!m_query)
        return fail(QStringLiteral("no open result"));
    if (!m_newRow && m_position != Position::OnRow)
        return fail(QStringLiteral("no current row"));
    if (!m_newRow && m_pending.isEmpty())
        return true;

    finishRead();
    m_changedElsewhere = false;
    m_duplicate = false;
    const SqlDialect dialect(m_store.engine(), m_kind);
    QStringList columns;
    QVariantList values;
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
        // "Photo" comes from ImportPicture; every other name was checked by
        // SetField. The table's own spelling counts: the server's names are
        // quoted, so their case matters there.
        const QString column = columnName(it.key());
        if (column.isEmpty())
            continue;
        columns << column;
        values << it.value();
    }

    QStringList quoted;
    for (const QString& c : std::as_const(columns))
        quoted << quotedIdentifier(c);
    QString sql;
    if (m_newRow) {
        sql = dialect.insertRow(quoted);
    } else {
        QStringList sets;
        for (const QString& c : std::as_const(quoted))
            sets << c + QStringLiteral(" = ?");
        sql = dialect.updateRow(sets);
    }
    // Read before m_row changes; it is 0 on local files and for a new row.
    const qint64 readVersion = RowVersion();
    // An insert is never sent twice (its lost answer may have been its commit),
    // so an idle connection that died is found first. A change carries the
    // version read (a replay of a stored one changes nothing): it is resent.
    bool ok = ensureOpen() && (!m_newRow || !dialect.isServer() || m_inTransaction || checkAlive());
    std::optional<QSqlQuery> started;
    // A second attempt happens only for an existing row outside a transaction, after the
    // connection was lost and replaced.
    for (int attempt = 0; ok && attempt < 2; ++attempt) {
        started.emplace(QSqlDatabase::database(m_connectionName, false));
        QSqlQuery& q = *started;
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant& v : std::as_const(values))
                q.addBindValue(v);
            if (!m_newRow) {
                q.addBindValue(m_rowId);
                if (dialect.isServer())
                    q.addBindValue(readVersion);
            }
            ok = q.exec();
        }
        if (ok)
            break;
        const QSqlError error = q.lastError();
        started.reset();
        // m_duplicate keeps the result of the last failed attempt, so the caller can tell a
        // unique-key clash from other failures.
        m_duplicate = SqlDialect::isUniqueViolation(error);
        failFrom(error);
        ok = attempt == 0 && !m_newRow && !m_inTransaction && m_lost && ensureOpen();
    }
    if (!ok) {
        // A failed write drops the new row and the pending edits; the stored row stays as read.
        m_newRow = false;
        m_pending.clear();
        return false;
    }
    QSqlQuery& q = *started;
    if (!m_newRow && dialect.isServer() && q.numRowsAffected() == 0) {
        // The row no longer has the version read: another station changed
        // (or deleted) it since. Nothing was written.
        m_changedElsewhere = true;
        m_pending.clear();
        return fail(QStringLiteral("changed on another station meanwhile"));
    }

    // The stored row stays current, as written.
    qint64 id = m_rowId;
    // On the server the insert returns the new id as a result row; elsewhere lastInsertId supplies
    // it.
    if (m_newRow)
        id = dialect.isServer() && q.next() ? q.value(0).toLongLong()
                                            : q.lastInsertId().toLongLong();
    if (m_newRow) {
        // The new row is rebuilt locally as the id, then version 1 on the server, then every
        // result column as a null string, with the pending values laid over it.
        QSqlRecord row;
        row.append(QSqlField(QStringLiteral("rowid"), QMetaType(QMetaType::LongLong)));
        row.setValue(0, id);
        if (dialect.isServer()) {
            row.append(QSqlField(QStringLiteral("row_version"), QMetaType(QMetaType::LongLong)));
            row.setValue(1, 1);
        }
        for (const QString& c : std::as_const(m_columns))
            row.append(QSqlField(c, QMetaType(QMetaType::QString)));
        m_row = row;
        // An insert into an empty result gives the row index 0.
        m_rowIndex = std::max(m_rowIndex, 0);
    } else if (dialect.isServer()) {
        // Sets the stored version one higher than the version read, so the next Update of this row
        // sends that value.
        m_row.setValue(1, readVersion + 1);
    }
    for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it)
        m_row.setValue(it.key(), it.value());
    m_rowId = id;
    m_position = Position::OnRow;
    m_newRow = false;
    m_pending.clear();
    return true;
}

// Deletes by m_rowId. Afterwards the cursor stands AfterLast with the statement finished, so
// MoveFirst is needed to see the remaining rows.
bool DataConnection::DeleteCurrent() {
    if (!m_query || m_newRow || m_position != Position::OnRow)
        return fail(QStringLiteral("no current row"));
    finishRead();
    // A delete by id, resent on a fresh connection, still deletes one row.
    bool ok = ensureOpen();
    for (int attempt = 0; ok && attempt < 2; ++attempt) {
        QSqlError error;
        {
            QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
            ok = q.prepare(SqlDialect(m_store.engine(), m_kind).deleteRow());
            if (ok) {
                q.addBindValue(m_rowId);
                ok = q.exec();
            }
            if (ok)
                break;
            error = q.lastError();
        }
        failFrom(error);
        // Tried once more, on a fresh connection, only outside a transaction and only after a lost
        // connection.
        ok = attempt == 0 && !m_inTransaction && m_lost && ensureOpen();
    }
    if (!ok)
        return false;
    m_row = QSqlRecord();
    m_rowId = -1;
    m_position = Position::AfterLast;
    return true;
}
