/*
 * Each case pairs a label with a damage function, and every function works by rewriting or
 * swapping out the file at the given path. The static helpers hold the shared steps. read and
 * replace load and store the whole file. everyScore edits the score value in each numbered
 * section. cases() builds a fresh list on each call, so a test can loop over it and apply each
 * damage to its own copy of a visit.
 */
#pragma once

// Ways a stored visit's "info.ini" can be damaged on disk, shared by the store
// tests and the report tool's tests: each applies its damage to the visit file
// of a visit folder that holds a whole visit.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

struct DamagedVisit {
    const char* label;
    std::function<void(const QString& visitFile)> damage;

    // Removing the path first means the bytes land in a new regular file rather than going through
    // whatever stood there, such as a link. If the open fails, nothing is written and no error is
    // reported.
    static void replace(const QString& file, const QByteArray& bytes) {
        QFile::remove(file);
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    // Any file that cannot be opened reads as empty bytes, so later edits work on an empty array.
    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every section's score replaced by value.
    static void everyScore(const QString& file, const QByteArray& value) {
        QByteArray bytes = read(file);
        for (int i = 0; i < 9; ++i) {
            const QByteArray header = '[' + QByteArray::number(i) + "]\r\nscore=";
            const qsizetype at = bytes.indexOf(header) + header.size();
            bytes.replace(at, bytes.indexOf('\r', at) - at, value);
        }
        replace(file, bytes);
    }

    static std::vector<DamagedVisit> cases() {
        return {
            {"CutShort", [](const QString& f) { replace(f, read(f).left(read(f).size() / 3)); }},
            {"RandomBytes",
             [](const QString& f) {
                 QByteArray noise;
                 for (int i = 0; i < 4000; ++i)
                     noise += char((i * 7919 + 13) % 251);
                 replace(f, noise);
             }},
            {"Empty", [](const QString& f) { replace(f, {}); }},
            {"MissingScoreKeys",
             [](const QString& f) { replace(f, read(f).replace("score=", "scoer=")); }},
            {"OneScoreMissing",
             [](const QString& f) { replace(f, read(f).replace("[6]\r\nscore=", "[6]\r\nx=")); }},
            {"HugeScores", [](const QString& f) { everyScore(f, "99999999999"); }},
            {"ScoreAboveHundred", [](const QString& f) { everyScore(f, "101"); }},
            {"NegativeScores", [](const QString& f) { everyScore(f, "-5"); }},
            {"NonNumericScores", [](const QString& f) { everyScore(f, "7x"); }},
            {"Fifo",
             [](const QString& f) {
                 QFile::remove(f);
                 ::mkfifo(QFile::encodeName(f).constData(), 0644);
             }},
            {"SymlinkToDevice",
             [](const QString& f) {
                 QFile::remove(f);
                 // Reading through this link gives zeros without end, so a reader that reads the
                 // whole file never finishes.
                 QFile::link(QStringLiteral("/dev/zero"), f);
             }},
            {"FolderNamedInfoIni",
             [](const QString& f) {
                 QFile::remove(f);
                 // This leaves a directory where the file was expected.
                 QDir().mkpath(f);
             }},
            {"FarTooLarge",
             [](const QString& f) {
                 QByteArray bytes = read(f);
                 // The visit stays whole, and a padding section of over 5 MiB is added after it.
                 bytes += "[pad]\r\npad=" + QByteArray(5 * 1024 * 1024, 'x') + "\r\n";
                 replace(f, bytes);
             }},
        };
    }
};
