#pragma once

#include "DataConnection.h"
#include "DataStore.h"

#include <QString>
#include <QStringList>

class QSqlError;

// The SQL that differs between the two stores, in one place; the database
// layer asks here and the screens never see either.
//
//   local file (SQLite)             server (PostgreSQL)
//   table "info" in each file       tables "members" and "products" in one database
//   the engine's hidden "rowid"     column "id" (bigserial)
//   no row version                  column "row_version", raised by every change
//   id of a new row: last insert    id of a new row: "returning id"
//
// A row is changed on the server only while it still has the version that was
// read (optimistic locking): a change another station stored in between makes
// the update match no row, and the layer reports it instead of overwriting it.
//
// Values are always bound; only identifiers of the program's own fixed tables
// and columns are written into the statements.
//
// Threading: a plain value.
class SqlDialect {
public:
    SqlDialect(DataStore::Engine engine, DataConnection::Kind kind);

    bool isServer() const { return m_engine == DataStore::Engine::Postgres; }
    QString table() const;
    QString rowIdColumn() const;

    // The rows of a query form: the row id first, then on the server the row
    // version, then the table's columns.
    QString selectRows(DataConnection::Query form) const;
    int leadingColumns() const { return isServer() ? 2 : 1; }

    // A new row with the given (quoted) columns, one bound value each; on the
    // server it returns the new row's id.
    QString insertRow(const QStringList& quotedColumns) const;
    // Sets the given "column = ?" parts on the row whose id is bound next, and
    // on the server only while its version is the one bound after the id.
    QString updateRow(const QStringList& sets) const;
    QString deleteRow() const;

    // The member list reader's statements: the text columns (and the row
    // version on the server) of every member or of one name, in table order;
    // number and name of everyone; one member's picture.
    QString memberList(bool byName) const;
    QString memberNames() const;
    QString memberPicture() const;

    // True when a statement failed on a unique index (a number stored meanwhile).
    static bool isUniqueViolation(const QSqlError& error);
    // True when a statement failed because the server's connection is gone
    // (the server stopped or restarted, the network dropped): a fresh
    // connection may well succeed where this one cannot.
    static bool isConnectionLost(const QSqlError& error);

private:
    DataStore::Engine m_engine;
    DataConnection::Kind m_kind;
};
