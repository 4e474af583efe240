/*
 * Works out the reminder state from the configured day limit and the time the backup tool last
 * recorded.
 */
#include "BackupReminder.h"

#include "CTessalyApp.h"
#include "IniFile.h"

#include <algorithm>

BackupReminder::Status BackupReminder::check(const CTessalyApp& app, const QDateTime& now) {
    const int limit = IniFile::readInt(app.settingsFile(), QStringLiteral("setup"),
                                       QStringLiteral("backup_reminder_days"), 0);
    // A missing, zero or negative limit turns the reminder off.
    if (limit <= 0)
        return {};
    const QString stamp = IniFile::read(app.m_userDataFolder + QLatin1String(kLastBackupFile),
                                        QStringLiteral("backup"), QStringLiteral("time"));
    QDateTime last = QDateTime::fromString(stamp, Qt::ISODate);
    if (!last.isValid())
        return {State::Never, 0};
    // A clock set back after the backup counts as a backup made today.
    const qint64 days = std::max<qint64>(0, last.secsTo(now) / 86400);
    // Reaching the limit already counts as overdue: limit 7, 7 days gives Overdue.
    if (days < limit)
        return {State::UpToDate, static_cast<int>(days)};
    return {State::Overdue, static_cast<int>(days)};
}
