/*
 * Works out a member's picture file, report folder and picture folder from DataPaths. It decides,
 * by comparing cleaned absolute paths, which of them coincide with the guests' folders or with
 * another member's. The listing methods then return nothing for a shared place, so export, erase
 * and the file count all skip it the same way.
 */
#include "MemberFiles.h"

#include "DataPaths.h"
#include "SafeFileName.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

bool samePath(const QString& a, const QString& b) {
    // cleanPath removes dotted and doubled separators; symbolic links are not resolved in either
    // path before the comparison.
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

// Every entry but folders inside `folder`, hidden ones too, without following
// a symbolic link anywhere.
QStringList filesIn(const QString& folder) {
    QStringList files;
    const QFileInfo top(folder);
    // A linked or missing top folder gives an empty list rather than a walk into some other place.
    if (top.isSymLink() || !top.isDir())
        return files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // Links to folders are listed as entries, and the iterator does not descend into them
        // because FollowSymlinks is not given.
        if (entry.isSymLink() || !entry.isDir())
            files << entry.filePath();
    }
    files.sort();
    return files;
}

} // namespace

MemberFiles MemberFiles::find(const CTessalyApp& app, const QString& name,
                              const QStringList& otherNames) {
    MemberFiles f;
    f.m_pictureFile = DataPaths::memberPictureFile(app, name);
    f.m_reportFolder = DataPaths::memberReportFolder(app, name);
    f.m_pictureFolder = DataPaths::memberPictureFolder(app, name);
    // The guest comparison needs no name check, so it is made for every member before the loop.
    f.m_reportFolderShared = samePath(f.m_reportFolder, DataPaths::guestReportFolder(app));
    f.m_pictureFolderShared = samePath(f.m_pictureFolder, DataPaths::guestPictureFolder(app));
    // A folder or file is shared only when the other name maps to the same
    // component under the current or the older mapping; the paths (which look
    // at the disk) are compared for those few names only.
    const QStringList own{SafeFileName::fromName(name), SafeFileName::legacyFromName(name)};
    for (const QString& other : otherNames) {
        if (!own.contains(SafeFileName::fromName(other)) &&
            !own.contains(SafeFileName::legacyFromName(other)))
            continue;
        // The flags only ever turn on: once one matching name shares a place, later names cannot
        // clear it.
        f.m_pictureFileShared = f.m_pictureFileShared ||
                                samePath(f.m_pictureFile, DataPaths::memberPictureFile(app, other));
        f.m_reportFolderShared =
            f.m_reportFolderShared ||
            samePath(f.m_reportFolder, DataPaths::memberReportFolder(app, other));
        f.m_pictureFolderShared =
            f.m_pictureFolderShared ||
            samePath(f.m_pictureFolder, DataPaths::memberPictureFolder(app, other));
    }
    return f;
}

QStringList MemberFiles::visitFolders() const {
    QStringList visits;
    const QFileInfo top(m_reportFolder);
    // Only direct sub-folders count as visits, in name order; linked sub-folders are left out.
    if (m_reportFolderShared || top.isSymLink() || !top.isDir())
        return visits;
    const QFileInfoList entries =
        QDir(m_reportFolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!entry.isSymLink())
            visits << entry.filePath();
    }
    return visits;
}

QStringList MemberFiles::reportFiles() const {
    return m_reportFolderShared ? QStringList() : filesIn(m_reportFolder);
}

QStringList MemberFiles::savedPictureFiles() const {
    return m_pictureFolderShared ? QStringList() : filesIn(m_pictureFolder);
}

QString MemberFiles::ownPictureFile() const {
    const QFileInfo info(m_pictureFile);
    // A dangling link still counts as her file, so an erase removes the link itself.
    if (m_pictureFileShared || (!info.exists() && !info.isSymLink()))
        return {};
    return m_pictureFile;
}

int MemberFiles::fileCount() const {
    // Each call walks both folders again, so the count reflects the disk at the moment of the
    // call.
    return int(reportFiles().size() + savedPictureFiles().size()) +
           (ownPictureFile().isEmpty() ? 0 : 1);
}
