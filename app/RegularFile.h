#pragma once

#include <QByteArray>
#include <QString>

// Reads a file only when it is a regular file of bounded size. A FIFO, a device
// (also behind a symbolic link), a socket or a folder is refused at once: the
// file is opened without blocking and checked on the open descriptor, so nothing
// can be swapped in between the check and the read. A file larger than the cap
// is refused before anything is read, and so is one that grows past it while it
// is read.
//
// The error texts name the file and the reason in the chosen language (the
// language file's reason keys; English while no language file is chosen).
//
// Threading: read() may run on any thread; it touches no shared state apart from
// the read-only lookup of the reason text.
class RegularFile {
public:
    // False, with *error set to "<path>: <reason>", when the file is missing,
    // not a regular file, larger than maxBytes or cannot be read. *bytes is only
    // changed on success.
    static bool read(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* error);

    // The reason for a system error number in the chosen language: no space, no
    // permission, read-only disk, missing file; other numbers give the system's
    // own text.
    static QString reasonText(int errorNumber);

    // The reasons that have no system error number.
    static QString notRegularText();
    static QString tooLargeText();
    static QString damagedText();
};
