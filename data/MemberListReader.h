#pragma once

#include "DataStore.h"
#include "MemberRecord.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The member table read without its pictures: the text columns of every row
// (or of the rows of one name), every member's name, and one member's picture
// by number. A listing then costs what the names cost, not the pictures (a
// salon's ten thousand pictures are a gigabyte; the names a few hundred
// kilobytes): the pictures are the last column, so the engine never reads the
// pages that hold them.
//
// On the salon's server (DataStore) the same reads go to table "members"; a
// listed member then carries her row version.
//
// Opens the existing file only, reads only, no memory map (an I/O error on a
// mapped page would end the process instead of failing the statement). Every
// statement is finished before the call returns, so a reader never holds the
// file's read lock between calls and never delays a writer.
//
// Threading: a reader belongs to the thread that opened it (Qt SQL connections
// do). Several readers, on several threads, may be open on one file.
class MemberListReader {
public:
    MemberListReader();
    ~MemberListReader();
    MemberListReader(const MemberListReader&) = delete;
    MemberListReader& operator=(const MemberListReader&) = delete;

    bool open(const QString& path);
    // The file at path for the local store, otherwise the store's server.
    bool open(const DataStore& store, const QString& path);
    void close();
    bool isOpen() const { return !m_connectionName.isEmpty(); }

    // Every member in table order, or those whose name equals *name exactly;
    // picture paths are left empty. False, with lastError(), on an engine error.
    bool readMembers(QList<MemberRecord>& members, const QString* name = nullptr);
    // Number and name of every member, in table order.
    bool readNames(QList<QPair<QString, QString>>& numbersAndNames);
    // The stored picture bytes of the member with that number; empty when she
    // has none or no member has that number.
    bool readPicture(const QString& number, QByteArray& bytes);

    QString lastError() const { return m_lastError; }

private:
    // A forward-only query on the reader's connection, or nothing (with the
    // reason kept) when the connection is not open.
    std::optional<QSqlQuery> startQuery();
    bool fail(const class QSqlError& error);
    // Runs a read; when it failed because the server connection is gone,
    // reopens the connection and runs it once more.
    bool readAgainIfLost(const std::function<bool()>& read);
    bool readMembersOnce(QList<MemberRecord>& members, const QString* name);
    bool readNamesOnce(QList<QPair<QString, QString>>& numbersAndNames);
    bool readPictureOnce(const QString& number, QByteArray& bytes);

    QString m_connectionName;
    DataStore m_store;
    QString m_lastError;
    bool m_lost = false; // the last read failed because the connection is gone
};
