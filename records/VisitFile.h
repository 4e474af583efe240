#pragma once

#include "CaptureKind.h"
#include "ScoreSpread.h"

#include <QByteArray>
#include <QString>

#include <array>

// The visit file "info.ini" of a stored visit, as bytes and back.
//
// Sections, in the order written: "0".."7" with "score", "result" and
// "suggestion"; "8" with the average score; "suggestion", "expert" and
// "products"; "capture" with "mode" ("steady" or "single"), "camera" ("usb" or
// "wifi", absent when unknown) and "frames", the whole section absent when
// nothing is known of the capture; last "format" with "texts" =
// "escaped". UTF-8 with CR LF. A score with a measured repeatability also has
// "spread" (whole points) in its section; without one the key is absent.
//
// Texts are stored on one line each: a backslash as two backslashes, a line
// feed as backslash + "n", a carriage return as backslash + "r", so that every
// text comes back exactly as typed. Files written before the "format" section
// existed stored only line feeds (as backslash + "n") and left backslashes
// alone; they are read by that rule.
//
// A visit file is read whole or refused: sections "0" to "8" must each hold a
// score of decimal digits between 0 and 100. Anything else (a file cut short,
// foreign bytes, a missing or out-of-range score) makes the visit damaged, never
// a visit of zeros. Missing texts read as empty. The ± and the capture kind came
// later: absent or unreadable ones read as none and as a single frame from an
// unknown camera, and older readers skip them.
//
// Threading: stateless functions of their arguments; any thread.
class VisitFile {
public:
    // The skin items a visit holds, fixed by the format (the skin-item table
    // has as many; the report store checks that they agree).
    static constexpr int kItemCount = 8;

    struct Content {
        std::array<int, kItemCount + 1> scores{};       // items 0-7 and the average "8"
        std::array<QString, kItemCount + 1> scoreTexts; // the scores as stored (for the history)
        std::array<QString, kItemCount> results;        // graded result texts
        std::array<QString, kItemCount> suggestions;    // graded suggestion texts
        QString suggestion;                             // the summary's overall suggestion
        QString expert;                                 // the expert's advice
        QString products;                               // product names, each followed by ";"
        std::array<int, kItemCount + 1> spreads{kNoSpread, kNoSpread, kNoSpread,
                                                kNoSpread, kNoSpread, kNoSpread,
                                                kNoSpread, kNoSpread, kNoSpread};
        CaptureKind capture;
    };

    // Readers take at most this many characters of a text.
    static constexpr int kMaxTextChars = 999;
    // A visit file is a few kilobytes; anything near this is not one.
    static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

    // The bytes of a visit file. scores[8] is written as given.
    static QByteArray serialize(const Content& content);

    // False, with *reason saying what is wrong, when the bytes are not a whole
    // visit file; *content is then unchanged.
    static bool parse(const QByteArray& bytes, Content* content, QString* reason);

    // One text as stored and back (the current rule).
    static QString escape(const QString& text);
    static QString unescape(const QString& stored);
    // The rule of files without the "format" section.
    static QString unescapeLegacy(const QString& stored);
};
