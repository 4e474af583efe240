#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The program's tables on a PostgreSQL server, created and upgraded by the
// program itself. Table "velatrix_schema" holds the one version number; each
// version adds its statements to the one before:
//
//   1  members and products: id, the local files' columns (all text; pictures
//      as bytea), row_version; numbers unique
//   2  indexes for the search by name and by model
//   3  a notification on "velatrix_members" / "velatrix_products" after every
//      statement that changes the table, naming the station (ChangeWatch)
//   4  visits and their files (VisitSync)
//
// An upgrade runs in one transaction under a lock that every station takes
// first, so two stations starting at once upgrade once, and one that fails
// (a role without the right to create tables, a server that goes away) leaves
// the schema as it was. A server whose schema is newer than the program knows
// is refused: an older program could damage what it does not understand.
//
// Member and product numbers are unique on the server (a unique constraint):
// a station that takes a number another station stored at the same moment
// gets a unique violation and takes the next number. A server sequence was not
// used because the numbers keep the program's format (the local time of
// creation with milliseconds), which members see on their reports and the
// local files already hold; the constraint guards that format as it is.
//
// Threading: the thread that owns the connection.
class ServerSchema {
public:
    static constexpr int kVersion = 4;

    // The statements that bring version - 1 to version (1..kVersion).
    static QStringList upgradeTo(int version);

    // Brings the connection's database to `target` (normally kVersion) in one
    // transaction. False with *error when it cannot: the schema is then as it
    // was before the call.
    static bool ensure(QSqlDatabase db, QString* error, int target = kVersion);
    // The stored version; 0 when the program's tables are not there yet, -1
    // (with *error) when it cannot be read.
    static int versionOf(QSqlDatabase db, QString* error);

    // ensure() once per process and service: later connections to a service
    // already brought up to date skip the check.
    static bool ensureOnce(QSqlDatabase db, const QString& service, QString* error);
    // Forgets which services were checked (tests that change a schema behind
    // the program's back).
    static void forgetChecked();
};
