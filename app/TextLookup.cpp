/*
 * Looks up interface texts by key in section "Setting" of the current language file, and chooses
 * that file by language index. chooseLanguageFile stores the chosen path in the application state
 * first, so later text() calls read from it. It then reports a missing or damaged file as text for
 * the caller to show. A file counts as damaged when it cannot be opened or its "Setting" section
 * holds no key=value line.
 */
#include "TextLookup.h"

#include "CTessalyApp.h"
#include "IniFile.h"

#include <QFile>
#include <QFileInfo>

namespace {
constexpr int kBufferChars = 1000;
}

QString TextLookup::text(const char* key) {
    return text(QString::fromLatin1(key));
}

QString TextLookup::text(const QString& key) {
    QString value = IniFile::read(theApp().m_languageFile, QStringLiteral("Setting"), key,
                                  QStringLiteral("Not found"), kBufferChars, Qt::CaseSensitive);
    // Stored line breaks are the two characters backslash and "n"; each pair becomes a real line
    // feed.
    value.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return value;
}

QString TextLookup::languageFileName(int index) {
    switch (index) {
    case 0:
        return QStringLiteral("简体中文.ini");
    case 1:
        return QStringLiteral("繁體中文.ini");
    default:
        return QStringLiteral("English.ini");
    }
}

QString TextLookup::languageMissingTip(int index) {
    switch (index) {
    case 0:
        return QStringLiteral("所选语言包丢失，请重新安装本程序！");
    case 1:
        return QStringLiteral("所選語言包丟失，請重新安裝本程序！");
    case 2:
        return QStringLiteral("Language packs is missing, Please reinstall the Program!");
    default:
        return {};
    }
}

bool TextLookup::isDamagedLanguageFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    // A language file holds its captions in section "Setting"; a file without
    // a single entry there is no language file any more.
    const IniFile::Document doc = IniFile::parse(file.readAll());
    bool inSetting = false;
    for (const QString& line : doc.lines) {
        const QString t = line.trimmed();
        if (t.startsWith('[') && t.contains(']')) {
            // Every header resets the flag, so entries count only while the latest header names
            // Setting, in any letter case and with spaces trimmed.
            inSetting = t.mid(1, t.indexOf(']') - 1)
                            .trimmed()
                            .compare(QLatin1String("Setting"), Qt::CaseInsensitive) == 0;
        } else if (inSetting && !t.startsWith(';') && t.indexOf('=') > 0) {
            return false;
        }
    }
    return true;
}

QString TextLookup::chooseLanguageFile(int index) {
    CTessalyApp& app = theApp();
    const QString relative = QStringLiteral("Language/") + languageFileName(index);
    // The path is stored even when the file is missing, so later lookups fall back to "Not found".
    app.m_languageFile = app.m_programFolder + relative;
    if (!QFileInfo::exists(app.m_languageFile))
        return languageMissingTip(index);
    // The file is left exactly as it is, for the operator to rescue.
    if (isDamagedLanguageFile(app.m_languageFile))
        return relative + QStringLiteral(" is damaged; please reinstall the language files.");
    return {};
}
