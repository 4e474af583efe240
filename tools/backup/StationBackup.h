#pragma once

#include <QString>
#include <QStringList>

// A station's whole changeable state (DataFolder::changeableEntries) in one tar
// file, and back.
//
// create() may run while the program runs: each database is copied through
// SQLite's online backup, which reads it inside one read transaction, so the
// copy is a state the database really had; the folders are archived after it.
// restore() must not run while the program runs (the caller holds the
// program's single-instance name); it unpacks beside the data folder, checks
// the archive, and then swaps each entry in by renaming, so an interrupted
// restore leaves either the old entry or the new one.
//
// Threading: one thread; it writes files, so in a command-line tool only.
class StationBackup {
public:
    // The file at the archive's root that names it as a station backup.
    static constexpr const char* kManifest = "velatrix-backup.ini";

    // Writes the archive to tarPath (replaced whole or not at all) and records
    // the time for the start page's reminder (BackupReminder). False, with
    // *error, when nothing usable was written.
    static bool create(const QString& dataFolder, const QString& tarPath, QString* error);

    // True when the data folder already holds a station: a database, the
    // settings, or any visit or picture.
    static bool holdsStation(const QString& dataFolder);

    // Replaces the data folder's entries with the archive's. Refuses (false,
    // *error) an archive that is no station backup, holds anything but the
    // station's entries or a link, or whose databases do not open; and a data
    // folder that holdsStation() unless force.
    static bool restore(const QString& tarPath, const QString& dataFolder, bool force,
                        QString* error);

    // Copies one SQLite database through the online backup API. Public for the
    // consistency test.
    static bool snapshotDatabase(const QString& source, const QString& target, QString* error);
    // "ok" when the file is an SQLite database with an "info" table that
    // passes SQLite's quick check, else the reason.
    static QString checkDatabase(const QString& path);
};
