#pragma once

#include "DataConnection.h"
#include "DataStore.h"

#include <QString>
#include <QStringList>

class QSqlError;

// Everything that happens before a query can run: naming a Qt SQL connection,
// creating a missing database file, opening an existing file and opening the
// salon's server. DataConnection and the other readers of the database layer
// open their connections here and work on them themselves.
//
// A file is never replaced: ensureFile() creates a missing (or 0-byte) file
// and leaves any other one alone, damaged or not, and openFile() opens only an
// existing file, with SQLite's rollback journal and full sync.
//
// Every open function either leaves an open connection under the given name
// or, on failure, none at all (the name is then free again), with *error
// holding the engine's own message.
//
// Threading: the thread that will use the connection (Qt SQL connections
// belong to the thread that opened them); for the program that is the GUI
// thread.
class DatabaseOpener {
public:
    // A name no other connection of this process has: Qt SQL keeps connections
    // in a process-wide table by name, so two screens would otherwise share
    // (and close) one.
    static QString uniqueConnectionName();

    // The engine's own message of an error, else Qt's.
    static QString messageOf(const QSqlError& error);

    // The statements that make the empty database of a kind.
    static QStringList schema(DataConnection::Kind kind);

    // Creates the empty database of the given kind when no file exists at path
    // (built beside it and moved into place, so a half-made file never carries
    // the name), and also in place of an empty (0-byte) file, which holds no
    // data. Any other existing file is left untouched. True if the file exists
    // afterwards; otherwise *error, when given, tells why.
    static bool ensureFile(const QString& path, DataConnection::Kind kind, QString* error);

    // Opens a connection of the given name to the existing file at path.
    // Fails, without creating anything, when the file is missing, is not a
    // database or is locked by another program.
    static bool openFile(const QString& connectionName, const QString& path, QString* error);

    // Opens a connection of the given name to the store's server, its schema
    // brought up to date. The error names the service, never a password.
    static bool openServer(const QString& connectionName, const DataStore& store, QString* error);
};
