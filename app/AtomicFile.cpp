/*
 * Replaces a file in one step. write puts the bytes in a hidden file beside the target, named
 * after it and the process id. It flushes the data, and syncs it when asked, then gives the new
 * file the target's permissions and renames it over the target. On any failure it removes the
 * temporary and reports the reason. isTemporaryName recognises such leftovers and removeStale
 * deletes them from a folder; a test hook can run just before the rename.
 */
#include "AtomicFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

// A function-local static, so the hook exists on first use whatever the order of static
// initialisation.
std::function<void()>& beforeRenameHook() {
    static std::function<void()> hook;
    return hook;
}

constexpr QLatin1String kTemporaryMark(".velatrix-new-");

bool setError(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

} // namespace

bool AtomicFile::write(const QString& path, const QByteArray& bytes, QString* error,
                       bool syncToDisk) {
    const QFileInfo target(path);
    // Same folder as the target, so the rename stays on one file system; "/d/Setup.ini" in process
    // 42 gives "/d/.Setup.ini.velatrix-new-42".
    const QString temporary =
        target.absolutePath() + QStringLiteral("/.") + target.fileName() +
        QStringLiteral(".velatrix-new-%1").arg(QCoreApplication::applicationPid());
    QFile out(temporary);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return setError(error, QStringLiteral("%1: %2").arg(path, out.errorString()));
    bool ok = out.write(bytes) == bytes.size() && out.flush() &&
              (!syncToDisk || ::fsync(out.handle()) == 0);
    const QString why = out.errorString();
    out.close();
    // A new target keeps the temporary's default permissions; an existing one keeps its own.
    if (ok && target.exists())
        ok = QFile::setPermissions(temporary, target.permissions());
    if (!ok) {
        QFile::remove(temporary);
        return setError(error, QStringLiteral("%1: %2").arg(path, why));
    }
    if (beforeRenameHook())
        beforeRenameHook()();
    // rename(2) replaces the target in one step; QFile::rename would refuse an
    // existing target.
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) !=
        0) {
        // errno is read at once, before the removal below can change it.
        const QString reason = QString::fromLocal8Bit(strerror(errno));
        QFile::remove(temporary);
        return setError(error, QStringLiteral("%1: %2").arg(path, reason));
    }
    return true;
}

bool AtomicFile::isTemporaryName(const QString& fileName) {
    // ".<name>.velatrix-new-<digits>", name not empty. Checked by hand: it runs
    // at every start, where a regular expression engine would be loaded and
    // compiled for this one test.
    if (!fileName.startsWith('.'))
        return false;
    const qsizetype mark = fileName.lastIndexOf(kTemporaryMark);
    // A mark at index 2 or later leaves at least one name character after the dot:
    // ".a.velatrix-new-7" has it at 2.
    if (mark < 2)
        return false;
    const QStringView digits = QStringView(fileName).mid(mark + kTemporaryMark.size());
    return !digits.isEmpty() &&
           std::all_of(digits.begin(), digits.end(), [](QChar c) { return c.isDigit(); });
}

int AtomicFile::removeStale(const QString& folder) {
    int removed = 0;
    // Hidden is needed because every temporary name starts with a dot.
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (isTemporaryName(name) && QFile::remove(folder + '/' + name))
            ++removed;
    }
    return removed;
}

void AtomicFile::setBeforeRenameHookForTesting(std::function<void()> hook) {
    beforeRenameHook() = std::move(hook);
}
