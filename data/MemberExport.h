#pragma once

#include "MemberRecord.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class MemberFiles;

// Everything the program keeps about one member, copied into one new folder
// that the salon can hand her: "member.txt" (her record), "picture.bmp" (her
// stored picture), "visits/<stamp>/..." (every visit with its pictures and its
// "info.ini" of scores and texts), "saved-pictures/..." (comparison pictures
// and printed reports) and "README.txt" saying all this in the chosen language.
// Places shared with another person (MemberFiles) are left out, and the README
// says so.
//
// The folder is built under a hidden name beside its final place and renamed
// into place only when complete: an export that fails leaves nothing behind.
//
// Threading: GUI thread (it writes files and reads the language texts).
class MemberExport {
public:
    struct Result {
        bool ok = false;
        QString folder; // the folder made ("<parent>/<name>_<number>")
        int files = 0;  // files written into it
        QString error;  // why it failed
    };

    static Result write(const MemberRecord& record, const QByteArray& picture,
                        const MemberFiles& files, const QString& parentFolder,
                        const QDateTime& when = QDateTime::currentDateTime());

    // The record as "member.txt" holds it: one "caption: value" line each.
    static QString recordText(const MemberRecord& record);
    static QString readmeText(const MemberRecord& record, bool anythingLeftOut,
                              const QDateTime& when);
};
