#pragma once

#include <QString>

// Texts by text key from the current language file, and the language choice.
// (The graded symptom and suggestion texts are a GradedTextTable, read from
// the presetting file by the records' GradedTexts.)
//
// Threading: GUI thread only; the lookups read the application state.
class TextLookup {
public:
    // Text of key from section "Setting" of the current language file; "Not found"
    // when the file or key is missing. At most 999 characters; backslash + "n"
    // becomes a line feed.
    static QString text(const char* key);
    static QString text(const QString& key);

    // Language file of the language index (folder "Language"): 0 Simplified
    // Chinese, 1 Traditional Chinese, anything else English. Stores its path in
    // the application state and returns what is wrong with the file, empty
    // when nothing is: a missing file of languages 0-2 gives languageMissingTip,
    // a damaged one a text naming the file (which stays untouched). The texts
    // cannot come from the language file itself; the caller shows them.
    static QString languageFileName(int index);
    static QString chooseLanguageFile(int index);

    // True for a language file that cannot be read or has no entry in section
    // "Setting".
    static bool isDamagedLanguageFile(const QString& path);

    // The tip shown when the chosen language's file is missing (empty for other indexes).
    static QString languageMissingTip(int index);
};
