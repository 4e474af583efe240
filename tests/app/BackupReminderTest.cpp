/*
 * Checks BackupReminder::check against one fixed noon-UTC moment for each pairing of a Setup.ini
 * and a last-backup file written into a fresh data folder. The reminder is Off unless
 * backup_reminder_days is positive. With no readable backup time the state is Never. Otherwise the
 * whole days since the backup decide between UpToDate and Overdue.
 */
#include "BackupReminder.h"
#include "CTessalyApp.h"
#include "TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(BackupReminder, RemindsOnlyWhenAskedAndTheLastBackupIsOld) {
    using State = BackupReminder::State;
    const QDateTime now(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);
    struct Case {
        const char* setup;      // nullptr: no "Setup.ini"
        const char* lastBackup; // nullptr: never backed up
        State state;
        int days;
    };
    // Days are whole days, truncated: one second short of six days gives 5, and exactly seven days
    // gives 7, which already counts as Overdue at a setting of 7.
    const Case cases[] = {
        {nullptr, nullptr, State::Off, 0},
        {"[setup]\r\nlanguage=2\r\n", nullptr, State::Off, 0},
        {"[setup]\r\nbackup_reminder_days=0\r\n", nullptr, State::Off, 0},
        {"[setup]\r\nbackup_reminder_days=-3\r\n", nullptr, State::Off, 0},
        {"[setup]\r\nbackup_reminder_days=7\r\n", nullptr, State::Never, 0},
        {"[setup]\r\nbackup_reminder_days=7\r\n", "garbage", State::Never, 0},
        {"[setup]\r\nbackup_reminder_days=7\r\n", "2026-03-04T12:00:01Z", State::UpToDate, 5},
        {"[setup]\r\nbackup_reminder_days=7\r\n", "2026-03-03T12:00:00Z", State::Overdue, 7},
        {"[setup]\r\nbackup_reminder_days=7\r\n", "2025-12-10T08:00:00Z", State::Overdue, 90},
        // A clock set back after the backup: the backup counts as today's.
        {"[setup]\r\nbackup_reminder_days=7\r\n", "2026-04-01T00:00:00Z", State::UpToDate, 0},
    };
    for (const Case& c : cases) {
        TempProgramFolder program;
        TempProgramFolder data;
        if (c.setup)
            data.write("Setup.ini", c.setup);
        if (c.lastBackup)
            data.write(BackupReminder::kLastBackupFile,
                       QByteArray("[backup]\r\ntime=") + c.lastBackup + "\r\n");
        // Fresh program and data folders for each case, so no case can see another's files.
        CTessalyApp app(program.path(), data.path());
        const BackupReminder::Status status = BackupReminder::check(app, now);
        EXPECT_EQ(status.state, c.state)
            << (c.setup ? c.setup : "-") << " / " << (c.lastBackup ? c.lastBackup : "-");
        EXPECT_EQ(status.days, c.days) << (c.lastBackup ? c.lastBackup : "-");
    }
}

} // namespace
