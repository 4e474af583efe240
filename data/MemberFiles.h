#pragma once

#include <QString>
#include <QStringList>

class CTessalyApp;

// What the program keeps on disk about one member, and which of it is hers
// alone: her picture file "PreSetting/member_image/<name>.bmp", her report
// folder "Reports/<name>" (one folder per visit) and her picture folder
// "Guests-Image/<name>" (comparison pictures and printed reports).
//
// The stored layout keys these by name (SafeFileName maps each name to a
// folder of its own), so a namesake, or a member whose name leads to the
// walk-in guests' folders, shares them. A shared place is another person's
// data as well: it is neither exported with her nor erased with her.
//
// Threading: any thread; reads the file system only.
class MemberFiles {
public:
    // `otherNames`: the names of every other member.
    static MemberFiles find(const CTessalyApp& app, const QString& name,
                            const QStringList& otherNames);

    const QString& pictureFile() const { return m_pictureFile; }
    const QString& reportFolder() const { return m_reportFolder; }
    const QString& pictureFolder() const { return m_pictureFolder; }
    bool pictureFileShared() const { return m_pictureFileShared; }
    bool reportFolderShared() const { return m_reportFolderShared; }
    bool pictureFolderShared() const { return m_pictureFolderShared; }
    bool sharesAnything() const {
        return m_pictureFileShared || m_reportFolderShared || m_pictureFolderShared;
    }

    // Her own visit folders (the report folder's sub-folders), sorted; empty
    // when the report folder is shared.
    QStringList visitFolders() const;
    // Every file inside her own report folder, and inside her own picture
    // folder, sorted; hidden ones too (what an erase deletes). Symbolic links
    // are listed as entries and never followed.
    QStringList reportFiles() const;
    QStringList savedPictureFiles() const;
    // Her own picture file when it exists, else empty.
    QString ownPictureFile() const;
    // Every file an erase deletes: her picture file, her report and picture folders' files.
    int fileCount() const;

private:
    QString m_pictureFile;
    QString m_reportFolder;
    QString m_pictureFolder;
    bool m_pictureFileShared = false;
    bool m_reportFolderShared = false;
    bool m_pictureFolderShared = false;
};
