#pragma once

#include "DataConnection.h"
#include "DataStore.h"

#include <QString>

#include <functional>

// Moving a salon onto its server and back: a station's "UserData.mdb",
// "Product.mdb" and "Reports/" copied into the server's members, products and
// visits, and the server's rows written out again as those files and folders.
//
// Import is idempotent: a row whose number the server already holds is
// skipped (and said so), so running it twice adds nothing, and a run that was
// interrupted is finished by running it again. Every row goes over whole,
// its picture included; texts are copied as the program reads them.
//
// Export writes each file under a private name beside it and renames it into
// place only when every row is in: an older file of that name is replaced
// whole or not at all.
//
// Threading: a command-line tool's one thread.
class ServerTransfer {
public:
    // One line of what was done, for the operator.
    using Report = std::function<void(const QString& line)>;

    struct Counts {
        int copied = 0;
        int skipped = 0;
    };

    // Copies the databases of the data folder into the store's server.
    // False, with *error, when a database or the server cannot be read or
    // written; rows copied before stay (a second run skips them).
    static bool importStation(const QString& dataFolder, const DataStore& store,
                              const Report& report, QString* error);
    // Writes the server's members and products as "UserData.mdb" and
    // "Product.mdb", its visits into "Reports/", and an empty "Guests-Image/"
    // into outFolder (created when missing).
    static bool exportStation(const DataStore& store, const QString& outFolder,
                              const Report& report, QString* error);

    // Copies one table; counts go to *counts.
    static bool importTable(const QString& file, const DataStore& store, DataConnection::Kind kind,
                            const Report& report, Counts* counts, QString* error);
    static bool exportTable(const DataStore& store, DataConnection::Kind kind, const QString& file,
                            int* written, QString* error);

    // Sends every visit folder of the data folder's "Reports" (as station
    // kImportStation: a second run finds them there and skips them).
    static bool importVisits(const QString& dataFolder, const DataStore& store,
                             const Report& report, Counts* counts, QString* error);
    // Writes every visit on the server into outFolder's "Reports" (a visit
    // whose folder is there already is left as it is).
    static bool exportVisits(const DataStore& store, const QString& outFolder, int* written,
                             QString* error);

    // The station id under which imported visits are kept.
    static constexpr const char* kImportStation = "imported";

    // A text as one printable line: control characters as \n, \t or \xNN.
    static QString printable(const QString& text);
};
