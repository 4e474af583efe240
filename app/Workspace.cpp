#include "Workspace.h"

#include "AtomicFile.h"
#include "CTessalyApp.h"

#include <QDir>
#include <QFileInfo>

bool Workspace::prepare(const CTessalyApp& app, QString* missingFolder) {
    QDir dir;
    if (!dir.exists(app.m_imageFolder))
        dir.mkpath(app.m_imageFolder);
    const QString reports = app.m_userDataFolder + "Reports";
    if (!dir.exists(reports))
        dir.mkpath(reports);

    // Only one copy runs at a time, so every temporary file of a replacement
    // found now was left by a write that never finished.
    QStringList folders{app.m_userDataFolder, app.m_userDataFolder + QStringLiteral("PreSetting"),
                        app.m_userDataFolder + QStringLiteral("PreSetting/member_image"),
                        app.m_userDataFolder + QStringLiteral("PreSetting/product_image")};
    if (app.m_userDataFolder == app.m_programFolder)
        folders << app.m_programFolder + QStringLiteral("Language");
    for (const QString& folder : folders)
        AtomicFile::removeStale(folder);

    if (QFileInfo(app.m_skinFolder).isDir())
        return true;
    if (missingFolder)
        *missingFolder = app.m_skinFolder;
    return false;
}
