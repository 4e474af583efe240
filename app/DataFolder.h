#pragma once

#include <QString>
#include <QStringList>

// The one decision of where the changeable files live (databases, "Setup.ini",
// "PreSetting/presetting.ini", the member and product pictures, "Guests-Image/",
// "Reports/"). A program folder this user can write keeps them beside the
// executable, as a copied folder always has. A program folder that cannot be
// written, or that carries the marker file a package installs, keeps them in
// the user's data folder: "$XDG_DATA_HOME/velatrix", else
// "~/.local/share/velatrix". The read-only resources (languages, icons,
// pictures shipped in "PreSetting/image", "standard/") are always read from the
// program folder.
//
// Threading: plain functions; seed() writes files and so belongs to the GUI
// thread (or a command-line tool's only thread) at start-up.
class DataFolder {
public:
    // The file a package installs in its program folder: its presence keeps
    // the data in the user's folder even for a user who could write there
    // (root), so that an installed program never writes below /usr.
    static constexpr const char* kPackagedMarker = "packaged";

    // The data folder for a program folder, ending with "/". Reads the real
    // environment and the folder's permissions.
    static QString choose(const QString& programFolder);
    // The decision itself: programFolderWritable as this user sees it,
    // xdgDataHome and home as the environment has them (empty when unset).
    static QString chooseFor(const QString& programFolder, bool programFolderWritable,
                             const QString& xdgDataHome, const QString& home);

    // The relative paths of the changeable files and folders, in the order a
    // backup takes them. The databases come first.
    static QStringList changeableEntries();

    // Copies the shipped defaults (presetting file, default member and product
    // pictures, any settings or database shipped with the program) from the
    // program folder into a separate data folder, creating it. An existing
    // file is never overwritten, so this is safe at every start. Returns the
    // number of files copied; *error names a file that could not be copied.
    static int seed(const QString& programFolder, const QString& dataFolder,
                    QString* error = nullptr);
};
