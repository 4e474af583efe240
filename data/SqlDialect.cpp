/*
 * Builds the SQL text for the two stores. One is the local file's single table, info, keyed by
 * rowid; the other is the server's members or products table, keyed by id and carrying
 * row_version. Values are bound through ? placeholders, and whereOf supplies the filter for each
 * Query form. Two static checks classify a QSqlError, so callers can tell a duplicate number or a
 * lost connection from other failures.
 */
#include "SqlDialect.h"

#include <QSqlError>

namespace {

QString whereOf(DataConnection::Query form) {
    switch (form) {
    // All adds no clause; the return after the switch covers values outside the enum.
    case DataConnection::Query::All:
        return {};
    case DataConnection::Query::ByNumber:
        return QStringLiteral(" where Number = ?");
    case DataConnection::Query::ByName:
        return QStringLiteral(" where Name = ?");
    case DataConnection::Query::ByModel:
        return QStringLiteral(" where Model = ?");
    case DataConnection::Query::ByTypeAndName:
        // Two placeholders, bound type first, then name.
        return QStringLiteral(" where Type = ? and Name = ?");
    }
    return {};
}

// The server's columns in the order of the local files' table, so that a row
// reads the same from either store.
const QString kServerMemberColumns =
    QStringLiteral("number, name, sex, age, birthday, phone, email, address, operator, remark, "
                   "photo");
const QString kServerProductColumns =
    QStringLiteral("number, type, name, model, price, function, course, photo");
const QString kMemberTextColumns =
    QStringLiteral("Number, Name, Sex, Age, Birthday, Phone, Email, Address, Operator, Remark");

} // namespace

SqlDialect::SqlDialect(DataStore::Engine engine, DataConnection::Kind kind)
    : m_engine(engine), m_kind(kind) {}

QString SqlDialect::table() const {
    // The local table is named info whatever the kind.
    if (!isServer())
        return QStringLiteral("info");
    return m_kind == DataConnection::Kind::Members ? QStringLiteral("members")
                                                   : QStringLiteral("products");
}

QString SqlDialect::rowIdColumn() const {
    return isServer() ? QStringLiteral("id") : QStringLiteral("rowid");
}

QString SqlDialect::selectRows(DataConnection::Query form) const {
    if (!isServer())
        return QStringLiteral("select rowid, * from info") + whereOf(form);
    // Table order is the order rows were added, as the local files list them.
    const QString columns =
        m_kind == DataConnection::Kind::Members ? kServerMemberColumns : kServerProductColumns;
    // For products ByModel this gives "select id, row_version, number, type, name, model, price,
    // function, course, photo from products where Model = ? order by id". Unquoted Model matches
    // column model because PostgreSQL folds unquoted names to lower case.
    return QStringLiteral("select id, row_version, %1 from %2%3 order by id")
        .arg(columns, table(), whereOf(form));
}

QString SqlDialect::insertRow(const QStringList& quotedColumns) const {
    QString sql;
    if (quotedColumns.isEmpty()) {
        // With no columns, a row is still inserted, taking every column's default.
        sql = QStringLiteral("insert into %1 default values").arg(table());
    } else {
        sql = QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(table(), quotedColumns.join(QLatin1String(", ")),
                       QStringList(quotedColumns.size(), QStringLiteral("?"))
                           .join(QLatin1String(", ")));
    }
    // The server reports the new row's id in the insert's result.
    if (isServer())
        sql += QStringLiteral(" returning id");
    return sql;
}

QString SqlDialect::updateRow(const QStringList& sets) const {
    if (!isServer())
        return QStringLiteral("update info set %1 where rowid = ?")
            .arg(sets.join(QLatin1String(", ")));
    // The row_version condition makes the update touch no row when another station changed it
    // since the read. Values bind as the sets first, then the id, then the version that was read.
    return QStringLiteral("update %1 set %2, row_version = row_version + 1 "
                          "where id = ? and row_version = ?")
        .arg(table(), sets.join(QLatin1String(", ")));
}

QString SqlDialect::deleteRow() const {
    return QStringLiteral("delete from %1 where %2 = ?").arg(table(), rowIdColumn());
}

QString SqlDialect::memberList(bool byName) const {
    // The pictures are left out on purpose: a listing costs what the names cost.
    QString sql = QStringLiteral("select ") + kMemberTextColumns;
    if (isServer())
        sql += QStringLiteral(", row_version");
    sql += QStringLiteral(" from ") + table();
    if (byName)
        sql += QStringLiteral(" where Name = ?");
    // Ordering by the key lists rows in the order they were added, in both stores.
    return sql + QStringLiteral(" order by ") + rowIdColumn();
}

QString SqlDialect::memberNames() const {
    return QStringLiteral("select Number, Name from %1 order by %2").arg(table(), rowIdColumn());
}

QString SqlDialect::memberPicture() const {
    // limit 1 after ordering by the key picks the earliest row when several share a number.
    return QStringLiteral("select Photo from %1 where Number = ? order by %2 limit 1")
        .arg(table(), rowIdColumn());
}

bool SqlDialect::isUniqueViolation(const QSqlError& error) {
    // PostgreSQL's SQLSTATE for a unique violation, and SQLite's extended code.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("23505") || code == QLatin1String("2067") ||
           code == QLatin1String("1555");
}

bool SqlDialect::isConnectionLost(const QSqlError& error) {
    if (!error.isValid())
        return false;
    if (error.type() == QSqlError::ConnectionError)
        return true;
    // SQLSTATE class 08 (connection exception) and the server's own shutdown
    // codes; a connection that died before an answer carries no SQLSTATE at
    // all, only libpq's message.
    const QString code = error.nativeErrorCode();
    if (code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
        code == QLatin1String("57P02") || code == QLatin1String("57P03"))
        return true;
    static const char* const kLostTexts[] = {
        "server closed the connection",  "no connection to the server",
        "could not send data to server", "could not receive data from server",
        "connection to server was lost", "terminating connection",
        "SSL connection has been closed"};
    // The message may sit in either text, so both are searched, ignoring case.
    const QString text = error.databaseText() + QLatin1Char(' ') + error.driverText();
    for (const char* lost : kLostTexts) {
        if (text.contains(QLatin1String(lost), Qt::CaseInsensitive))
            return true;
    }
    return false;
}
