#pragma once

#include <QString>

// Qt's own texts (the print and file dialogs, their buttons and messages) in
// the program's language, from the translations installed with Qt.
//
// Threading: GUI thread only (it installs a translator on the application).
class QtTranslations {
public:
    // Installs Qt's translation for a language index (0 Simplified Chinese,
    // 1 Traditional Chinese, 2 English), replacing the one installed before.
    // False when no translation file is installed for it; Qt then speaks
    // English, its own language.
    static bool apply(int language);

    // The locale name of a language index ("zh_CN", "zh_TW", "en").
    static QString localeName(int language);
};
