/*
 * Deletes a member's database row, then the picture file and folders that MemberFiles judged hers
 * alone. Every path still on disk afterwards goes into the result, and the work does not stop at
 * the first one that failed.
 */
#include "MemberErase.h"

#include "FolderTree.h"
#include "MemberRecord.h"
#include "MemberTable.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Counts a dangling symbolic link as still present, because exists() follows the link and reports
// false for it.
bool present(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

MemberErase::Result MemberErase::run(MemberTable& table, const MemberRecord& record,
                                     const MemberFiles& files) {
    Result r;
    r.result = table.removeRowOnly(record);
    if (r.result != DataResult::Ok)
        return r;
    const QString picture = files.ownPictureFile();
    // A failed remove is reported only if the file is still there, so one that was already gone
    // counts as deleted.
    if (!picture.isEmpty() && !QFile::remove(picture) && present(picture))
        r.left << picture;
    if (!files.reportFolderShared()) {
        FolderTree::remove(files.reportFolder());
        if (present(files.reportFolder()))
            r.left << files.reportFolder();
        // Her visits on the salon's server go too, or another station's
        // history would bring them back.
        if (!table.removeServerVisits(files.reportFolder()))
            r.left << files.reportFolder() + QStringLiteral(" (server)");
    }
    if (!files.pictureFolderShared()) {
        FolderTree::remove(files.pictureFolder());
        if (present(files.pictureFolder()))
            r.left << files.pictureFolder();
    }
    return r;
}
