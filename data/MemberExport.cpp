/*
 * Builds a member's export in a hidden temporary folder inside the chosen parent. It writes her
 * record and README as text files and her picture bytes, and copies her unshared visit and
 * saved-picture files. The folder is then renamed to a free name made from her name and number.
 * Each step returns at its first error with result.error set, and the QTemporaryDir deletes the
 * staging folder on that return. The counter tallies every file written, both by the put lambda
 * and by copyTree.
 */
#include "MemberExport.h"

#include "MemberFiles.h"
#include "SafeFileName.h"
#include "TextLookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// UTF-8 with a byte-order mark and CR LF: readable in the editors of every
// desktop the customer may open it on.
QByteArray textFileBytes(const QString& text) {
    QString crlf = text;
    // The texts from recordText and readmeText use bare line feeds, and each one becomes CR LF
    // here.
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return QByteArray("\xEF\xBB\xBF") + crlf.toUtf8();
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error) {
    // The mkpath result is not checked; a missing folder shows up as the open failure below, with
    // its path in *error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write or a failed flush counts as failure too, so a full disk is not taken for
    // success.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush()) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

// Hidden entries are half-made saves (staging folders, temporary files) and
// never part of what was kept about her.
bool isHiddenPath(const QString& relative) {
    // SkipEmptyParts ignores doubled or trailing slashes. For example, "visit1/.part/a.jpg" is
    // hidden because of its second part, while "a.b/c" is not.
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::any_of(parts.cbegin(), parts.cend(),
                       [](const QString& p) { return p.startsWith(QLatin1Char('.')); });
}

// Copies the regular files of `files` (all inside `root`) to the same
// relative places under `target`.
bool copyTree(const QString& root, const QStringList& files, const QString& target, int& count,
              QString* error) {
    const QDir base(root);
    for (const QString& file : files) {
        const QFileInfo info(file);
        const QString relative = base.relativeFilePath(file);
        // MemberFiles lists links and hidden entries as well, so they are filtered out here;
        // skipped entries add nothing to the count.
        if (info.isSymLink() || !info.isFile() || isHiddenPath(relative))
            continue;
        const QString to = target + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(to).absolutePath());
        QFile source(file);
        // QFile::copy refuses to overwrite an existing target, so any clash inside the staging
        // folder ends the export with the source path and the reason.
        if (!source.copy(to)) {
            *error = file + QStringLiteral(": ") + source.errorString();
            return false;
        }
        ++count;
    }
    return true;
}

// Appends -2, -3 and so on until no entry, not even a dangling link, has the name. With stem
// "Ann_7", and both Ann_7 and Ann_7-2 taken, the result is parent/Ann_7-3.
QString freeFolderName(const QString& parent, const QString& stem) {
    QString name = stem;
    for (int n = 2; QFileInfo::exists(parent + QLatin1Char('/') + name) ||
                    QFileInfo(parent + QLatin1Char('/') + name).isSymLink();
         ++n)
        name = stem + QStringLiteral("-%1").arg(n);
    return parent + QLatin1Char('/') + name;
}

} // namespace

QString MemberExport::recordText(const MemberRecord& r) {
    // Pairs each text key with its field in file order; the sex goes through MemberRecord::sexWord
    // so the file shows a word, not the stored value.
    const QList<QPair<const char*, QString>> lines{{"IDS_MEMBER_NUMBER", r.number},
                                                   {"IDS_MEMBER_NAME", r.name},
                                                   {"IDS_MEMBER_SEX", MemberRecord::sexWord(r.sex)},
                                                   {"IDS_MEMBER_AGE", r.age},
                                                   {"IDS_MEMBER_BIRTHDAY", r.birthday},
                                                   {"IDS_MEMBER_PHONE", r.phone},
                                                   {"IDS_MEMBER_EMAIL", r.email},
                                                   {"IDS_MEMBER_ADDRESS", r.address},
                                                   {"IDS_MEMBER_OPERATE", r.operatorName},
                                                   {"IDS_MEMBER_REMARK", r.remark}};
    QString text;
    // Values are written as they are, so a line feed inside a value spreads it over several lines.
    for (const auto& [key, value] : lines)
        text += TextLookup::text(key) + QStringLiteral(": ") + value + QLatin1Char('\n');
    return text;
}

QString MemberExport::readmeText(const MemberRecord& record, bool anythingLeftOut,
                                 const QDateTime& when) {
    // One pass of arg(): a "%1" typed into a name stays text.
    QString text = TextLookup::text("IDS_EXPORT_README_TITLE")
                       .arg(record.name, when.toString(QStringLiteral("yyyy-MM-dd HH:mm"))) +
                   QStringLiteral("\n\n");
    // The four description paragraphs are always written; only the shared-places notice depends on
    // anythingLeftOut.
    for (const char* key : {"IDS_EXPORT_README_RECORD", "IDS_EXPORT_README_PICTURE",
                            "IDS_EXPORT_README_VISITS", "IDS_EXPORT_README_SAVED"})
        text += TextLookup::text(key) + QLatin1Char('\n');
    if (anythingLeftOut)
        text +=
            QLatin1Char('\n') + TextLookup::text("IDS_EXPORT_README_SHARED") + QLatin1Char('\n');
    return text;
}

MemberExport::Result MemberExport::write(const MemberRecord& record, const QByteArray& picture,
                                         const MemberFiles& files, const QString& parentFolder,
                                         const QDateTime& when) {
    Result result;
    // Made absolute and cleaned, so the error messages and the final folder path name the real
    // place rather than a relative or dotted one.
    const QString parent = QDir::cleanPath(QFileInfo(parentFolder).absoluteFilePath());
    if (!QFileInfo(parent).isDir()) {
        result.error = parent + QStringLiteral(": no such folder");
        return result;
    }
    // Staging inside the target parent keeps the final rename within one folder tree, so the
    // finished folder appears in a single move.
    QTemporaryDir staging(parent + QStringLiteral("/.velatrix-export-XXXXXX"));
    if (!staging.isValid()) {
        result.error = parent + QStringLiteral(": ") + staging.errorString();
        return result;
    }
    const QString root = staging.path();
    int count = 0;
    // Each successful write adds one to the count; a failure leaves its message in result.error,
    // and the caller returns with ok still false.
    const auto put = [&](const QString& name, const QByteArray& bytes) {
        if (!writeFile(root + QLatin1Char('/') + name, bytes, &result.error))
            return false;
        ++count;
        return true;
    };
    if (!put(QStringLiteral("member.txt"), textFileBytes(recordText(record))))
        return result;
    // An empty picture means she has none, so no picture.bmp is written.
    if (!picture.isEmpty() && !put(QStringLiteral("picture.bmp"), picture))
        return result;
    if (!files.reportFolderShared() &&
        !copyTree(files.reportFolder(), files.reportFiles(), root + QStringLiteral("/visits"),
                  count, &result.error))
        return result;
    if (!files.pictureFolderShared() &&
        !copyTree(files.pictureFolder(), files.savedPictureFiles(),
                  root + QStringLiteral("/saved-pictures"), count, &result.error))
        return result;
    // Taken from the shared flags, not from what was copied, so the README notice appears even
    // when a shared folder held nothing.
    const bool leftOut = files.reportFolderShared() || files.pictureFolderShared();
    if (!put(QStringLiteral("README.txt"), textFileBytes(readmeText(record, leftOut, when))))
        return result;

    // Mapped as one name, so that name and number together still fit one file name.
    const QString target = freeFolderName(
        parent, SafeFileName::fromName(record.name + QLatin1Char('_') + record.number));
    if (!QDir().rename(root, target)) {
        result.error = target + QStringLiteral(": cannot be created");
        return result;
    }
    // Auto-removal stays on for every earlier return, which is what clears a failed export; it is
    // turned off only once the folder is in its final place.
    staging.setAutoRemove(false);
    result.ok = true;
    result.folder = target;
    result.files = count;
    return result;
}
