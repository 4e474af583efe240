#include "StationBackup.h"

#include "BackupReminder.h"
#include "DataFolder.h"
#include "IniFile.h"
#include "VelatrixVersion.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace {

bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

QString withSlash(QString folder) {
    if (!folder.endsWith('/'))
        folder += '/';
    return folder;
}

bool isDatabase(const QString& entry) {
    return entry.endsWith(QLatin1String(".mdb"));
}

// GNU tar is part of every Debian system; it writes and reads the archive, we
// decide what goes in and what may come out. The C locale keeps its listing
// free of translated texts.
bool runTar(const QStringList& args, QString* output, QString* error) {
    QProcess tar;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    tar.setProcessEnvironment(env);
    tar.start(QStringLiteral("tar"), args);
    if (!tar.waitForStarted())
        return fail(error, QStringLiteral("cannot run tar: %1").arg(tar.errorString()));
    tar.closeWriteChannel();
    if (!tar.waitForFinished(-1))
        return fail(error, QStringLiteral("tar did not finish: %1").arg(tar.errorString()));
    if (output)
        *output = QString::fromLocal8Bit(tar.readAllStandardOutput());
    // Status 1 is GNU tar's "a file changed while it was read": a picture the
    // running program replaced meanwhile; the archive holds one whole version
    // of it, because the program replaces files by renaming.
    if (tar.exitStatus() != QProcess::NormalExit || tar.exitCode() > 1)
        return fail(error, QStringLiteral("tar failed: %1")
                               .arg(QString::fromLocal8Bit(tar.readAllStandardError()).trimmed()));
    return true;
}

bool syncFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// May this archive member be unpacked? Only the station's own entries, never
// an absolute path or a step upwards.
bool allowedMember(QString name) {
    if (name.startsWith(QLatin1String("./")))
        name = name.mid(2);
    while (name.endsWith('/'))
        name.chop(1);
    if (name.isEmpty() || name.startsWith('/'))
        return false;
    if (name.split('/').contains(QLatin1String("..")))
        return false;
    if (name == QLatin1String(StationBackup::kManifest) || name == QLatin1String("PreSetting"))
        return true;
    for (const QString& entry : DataFolder::changeableEntries()) {
        if (name == entry || name.startsWith(entry + '/'))
            return true;
    }
    return false;
}

bool folderHoldsFile(const QString& folder) {
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    return it.hasNext();
}

} // namespace

bool StationBackup::snapshotDatabase(const QString& source, const QString& target, QString* error) {
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    QString why;
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        why = QString::fromUtf8(sqlite3_errmsg(from));
    } else if (sqlite3_open_v2(QFile::encodeName(target).constData(), &to,
                               SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        why = QString::fromUtf8(sqlite3_errmsg(to));
    } else if (sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main")) {
        // All pages in one step: the source stays read-locked for the whole
        // copy, so a member saved meanwhile is in the copy entirely or not at
        // all. A writer holding the lock makes the step busy; wait for it.
        int rc = SQLITE_OK;
        for (int attempt = 0; attempt < 600; ++attempt) {
            rc = sqlite3_backup_step(backup, -1);
            if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                break;
            QThread::msleep(50);
        }
        sqlite3_backup_finish(backup);
        if (rc != SQLITE_DONE)
            why = QString::fromUtf8(sqlite3_errstr(rc));
    } else {
        why = QString::fromUtf8(sqlite3_errmsg(to));
    }
    sqlite3_close(from);
    sqlite3_close(to);
    if (!why.isEmpty()) {
        QFile::remove(target);
        return fail(error, QStringLiteral("%1: %2").arg(source, why));
    }
    return true;
}

QString StationBackup::checkDatabase(const QString& path) {
    sqlite3* db = nullptr;
    QString result;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        result = QString::fromUtf8(sqlite3_errmsg(db));
    } else {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr) != SQLITE_OK) {
            result = QString::fromUtf8(sqlite3_errmsg(db));
        } else {
            result =
                sqlite3_step(st) == SQLITE_ROW
                    ? QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                    : QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(st);
        if (result == QLatin1String("ok") &&
            sqlite3_prepare_v2(db, "SELECT count(*) FROM info", -1, &st, nullptr) != SQLITE_OK)
            result = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

bool StationBackup::create(const QString& dataFolder, const QString& tarPath, QString* error) {
    const QString data = withSlash(dataFolder);
    const QFileInfo out(tarPath);
    QTemporaryDir staging(out.absolutePath() + QStringLiteral("/.velatrix-backup-XXXXXX"));
    if (!staging.isValid())
        return fail(error, QStringLiteral("%1: %2").arg(out.absolutePath(), staging.errorString()));

    QStringList fromStaging{QLatin1String(kManifest)};
    QStringList fromData;
    for (const QString& entry : DataFolder::changeableEntries()) {
        if (!QFileInfo::exists(data + entry))
            continue;
        if (isDatabase(entry)) {
            if (!snapshotDatabase(data + entry, staging.filePath(entry), error))
                return false;
            const QString check = checkDatabase(staging.filePath(entry));
            if (check != QLatin1String("ok"))
                return fail(error, QStringLiteral("%1: %2").arg(data + entry, check));
            fromStaging << entry;
        } else {
            fromData << entry;
        }
    }
    if (fromStaging.size() == 1 && fromData.isEmpty())
        return fail(error, QStringLiteral("%1 holds no station data").arg(data));

    const QString stamp = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    if (!IniFile::writeMany(staging.filePath(QLatin1String(kManifest)), QStringLiteral("backup"),
                            {{QStringLiteral("time"), stamp},
                             {QStringLiteral("version"), QStringLiteral(VELATRIX_VERSION)},
                             {QStringLiteral("from"), data}},
                            error))
        return false;

    // The archive grows under a private name and takes its own name only when
    // whole and on the disk.
    const QString part = staging.filePath(QStringLiteral("archive.part"));
    // Linked folders (pictures moved to a bigger disk) go in with what they
    // hold: a backup of the link alone would restore nothing. Half-written
    // replacements of the running program stay out.
    QStringList args{QStringLiteral("-cf"),
                     part,
                     QStringLiteral("--dereference"),
                     QStringLiteral("--exclude=.*.velatrix-new-*"),
                     QStringLiteral("-C"),
                     staging.path()};
    args << fromStaging;
    if (!fromData.isEmpty())
        args << QStringLiteral("-C") << data << fromData;
    if (!runTar(args, nullptr, error))
        return false;
    if (!syncFile(part))
        return fail(error, QStringLiteral("%1: cannot be written to the disk").arg(tarPath));
    if (::rename(QFile::encodeName(part).constData(),
                 QFile::encodeName(out.absoluteFilePath()).constData()) != 0)
        return fail(error,
                    QStringLiteral("%1: %2").arg(tarPath, QString::fromLocal8Bit(strerror(errno))));
    // The start page's reminder counts from here.
    IniFile::write(data + QLatin1String(BackupReminder::kLastBackupFile), QStringLiteral("backup"),
                   QStringLiteral("time"), stamp);
    return true;
}

bool StationBackup::holdsStation(const QString& dataFolder) {
    const QString data = withSlash(dataFolder);
    for (const QString& entry : DataFolder::changeableEntries()) {
        const QFileInfo info(data + entry);
        if (info.isFile() || (info.isDir() && folderHoldsFile(info.filePath())))
            return true;
    }
    return false;
}

bool StationBackup::restore(const QString& tarPath, const QString& dataFolder, bool force,
                            QString* error) {
    const QString data = withSlash(dataFolder);
    if (!QFileInfo(tarPath).isFile())
        return fail(error, QStringLiteral("%1: no such file").arg(tarPath));
    if (!force && holdsStation(data))
        return fail(error, QStringLiteral("%1 already holds a station; add --force to replace it "
                                          "with the backup")
                               .arg(data));

    QString listing;
    QString verbose;
    if (!runTar({QStringLiteral("-tf"), tarPath}, &listing, error) ||
        !runTar({QStringLiteral("-tvf"), tarPath}, &verbose, error))
        return false;
    // Plain files and folders only: a link could make a later write land
    // outside the data folder.
    for (const QString& line : verbose.split('\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith('-') && !line.startsWith('d'))
            return fail(error, QStringLiteral("%1: holds a link or special file (%2)")
                                   .arg(tarPath, line.trimmed()));
    }
    for (const QString& name : listing.split('\n', Qt::SkipEmptyParts)) {
        if (!allowedMember(name))
            return fail(
                error,
                QStringLiteral("%1: is no station backup (it holds \"%2\")").arg(tarPath, name));
    }

    if (!QDir().mkpath(data))
        return fail(error, QStringLiteral("%1: cannot be created").arg(data));
    // Unpacked inside the data folder, so that every entry moves into place by
    // a rename on the same file system.
    QTemporaryDir staging(data + QStringLiteral(".restore-XXXXXX"));
    if (!staging.isValid())
        return fail(error, QStringLiteral("%1: %2").arg(data, staging.errorString()));
    if (!runTar({QStringLiteral("-xf"), tarPath, QStringLiteral("-C"), staging.path(),
                 QStringLiteral("--no-same-owner")},
                nullptr, error))
        return false;
    const QString unpacked = withSlash(staging.path());
    if (!QFileInfo(unpacked + QLatin1String(kManifest)).isFile())
        return fail(error, QStringLiteral("%1: is no station backup").arg(tarPath));
    for (const QString& entry : DataFolder::changeableEntries()) {
        if (!isDatabase(entry) || !QFileInfo::exists(unpacked + entry))
            continue;
        const QString check = checkDatabase(unpacked + entry);
        if (check != QLatin1String("ok"))
            return fail(error,
                        QStringLiteral("%1: %2 in the backup: %3").arg(tarPath, entry, check));
    }

    // Swap entry by entry; the old ones wait aside until every new one is in.
    const QString aside = unpacked + QStringLiteral(".previous/");
    std::vector<std::pair<QString, QString>> moves; // done renames, to undo on failure
    auto move = [&moves](const QString& from, const QString& to) {
        QDir().mkpath(QFileInfo(to).absolutePath());
        if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            return false;
        moves.emplace_back(from, to);
        return true;
    };
    bool ok = true;
    QString failed;
    for (const QString& entry : DataFolder::changeableEntries()) {
        if (QFileInfo::exists(data + entry) && !move(data + entry, aside + entry)) {
            ok = false;
            failed = data + entry;
            break;
        }
        if (QFileInfo::exists(unpacked + entry) && !move(unpacked + entry, data + entry)) {
            ok = false;
            failed = data + entry;
            break;
        }
    }
    if (!ok) {
        const QString reason = QString::fromLocal8Bit(strerror(errno));
        for (auto it = moves.rbegin(); it != moves.rend(); ++it)
            ::rename(QFile::encodeName(it->second).constData(),
                     QFile::encodeName(it->first).constData());
        return fail(error, QStringLiteral("%1: %2; the station is unchanged").arg(failed, reason));
    }
    // Everything in place: the old entries go with the staging folder.
    return true;
}
