/*
 * Reads and stores the language index in "Setup.ini".
 */
#include "LanguageSetting.h"

#include "CTessalyApp.h"
#include "IniFile.h"

#include <QFileInfo>

int LanguageSetting::read(const CTessalyApp& app) {
    const QString path = app.settingsFile();
    // With no settings file at all, the first language is chosen.
    if (!QFileInfo(path).isFile())
        return 0;
    const int value =
        IniFile::readInt(path, QStringLiteral("setup"), QStringLiteral("language"), 0);
    // A stored value out of range, such as 3 or -2, gives -1: no selection.
    return (value >= 0 && value < kLanguages) ? value : -1;
}

bool LanguageSetting::write(const CTessalyApp& app, int index, QString* error) {
    return IniFile::write(app.settingsFile(), QStringLiteral("setup"), QStringLiteral("language"),
                          QString::number(index), error);
}
