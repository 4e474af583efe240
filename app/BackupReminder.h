#pragma once

#include <QDateTime>

class CTessalyApp;

// Whether the start page reminds the operator to back up the station: only
// when "Setup.ini" asks for it ([setup] backup_reminder_days, a number of days;
// 0 or missing turns the reminder off) and the last backup recorded by the
// backup tool is older than that, or there has been none.
//
// Threading: reads two small files; GUI thread.
class BackupReminder {
public:
    // Written by the backup tool in the data folder after each backup:
    // [backup] time = ISO 8601 UTC. Kept out of "Setup.ini" so that the tool
    // never races the program's own settings saves.
    static constexpr const char* kLastBackupFile = "LastBackup.ini";

    enum class State { Off, UpToDate, Never, Overdue };
    struct Status {
        State state = State::Off;
        int days = 0; // whole days since the last backup, for Overdue
    };

    static Status check(const CTessalyApp& app, const QDateTime& now);
};
