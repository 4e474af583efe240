#include "DataFolder.h"

#include "AtomicFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

QString withSlash(QString folder) {
    if (!folder.endsWith('/'))
        folder += '/';
    return folder;
}

// Shipped files a station changes later: copied once, then the station's own.
const char* const kShippedFiles[] = {"Setup.ini", "UserData.mdb", "Product.mdb",
                                     "PreSetting/presetting.ini"};
// Folders whose shipped pictures (the default member and product picture) sit
// beside the pictures the station adds.
const char* const kShippedFolders[] = {"PreSetting/member_image", "PreSetting/product_image"};

} // namespace

QString DataFolder::choose(const QString& programFolder) {
    const QString folder = withSlash(programFolder);
    const bool writable = QFileInfo(folder).isWritable() &&
                          !QFileInfo::exists(folder + QLatin1String(kPackagedMarker));
    return chooseFor(folder, writable, qEnvironmentVariable("XDG_DATA_HOME"),
                     qEnvironmentVariable("HOME", QDir::homePath()));
}

QString DataFolder::chooseFor(const QString& programFolder, bool programFolderWritable,
                              const QString& xdgDataHome, const QString& home) {
    if (programFolderWritable)
        return withSlash(programFolder);
    // The base directory rules ignore a relative XDG_DATA_HOME: it would put
    // the customers' data wherever the program happened to be started.
    if (!xdgDataHome.isEmpty() && QDir::isAbsolutePath(xdgDataHome))
        return withSlash(QDir::cleanPath(xdgDataHome)) + QStringLiteral("velatrix/");
    return withSlash(QDir::cleanPath(home)) + QStringLiteral(".local/share/velatrix/");
}

QStringList DataFolder::changeableEntries() {
    return {QStringLiteral("UserData.mdb"), QStringLiteral("Product.mdb"),
            QStringLiteral("Setup.ini"), QStringLiteral("PreSetting/presetting.ini"),
            QStringLiteral("PreSetting/member_image"), QStringLiteral("PreSetting/product_image"),
            QStringLiteral("Guests-Image"), QStringLiteral("Reports"),
            // Visits saved while the salon's server was away, still to be sent.
            QStringLiteral("Outbox")};
}

int DataFolder::seed(const QString& programFolder, const QString& dataFolder, QString* error) {
    const QString from = withSlash(programFolder);
    const QString to = withSlash(dataFolder);
    QStringList files;
    for (const char* f : kShippedFiles)
        files << QString::fromUtf8(f);
    for (const char* f : kShippedFolders) {
        QDirIterator it(from + QString::fromUtf8(f), QDir::Files);
        while (it.hasNext()) {
            it.next();
            files << QString::fromUtf8(f) + '/' + it.fileName();
        }
    }

    int copied = 0;
    QDir().mkpath(to);
    for (const char* f : kShippedFolders)
        QDir().mkpath(to + QString::fromUtf8(f));
    for (const QString& relative : files) {
        const QString source = from + relative;
        const QString target = to + relative;
        if (!QFileInfo(source).isFile() || QFileInfo::exists(target))
            continue;
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(source, in.errorString());
            continue;
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        // Written whole or not at all: a start killed while copying leaves no
        // half file that a later start would take for the station's own.
        if (AtomicFile::write(target, in.readAll(), error))
            ++copied;
    }
    return copied;
}
