#include "MemberTable.h"

#include "AtomicFile.h"
#include "CTessalyApp.h"
#include "DataPaths.h"
#include "FolderTree.h"
#include "MemberFiles.h"
#include "VisitSync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

MemberTable::MemberTable(const CTessalyApp& app) : m_app(app), m_rows(QStringLiteral("member")) {}

const QStringList& MemberTable::columns() {
    static const QStringList names{
        QStringLiteral("Number"), QStringLiteral("Name"),     QStringLiteral("Sex"),
        QStringLiteral("Age"),    QStringLiteral("Birthday"), QStringLiteral("Phone"),
        QStringLiteral("Email"),  QStringLiteral("Address"),  QStringLiteral("Operator"),
        QStringLiteral("Remark"), QStringLiteral("Photo")};
    return names;
}

bool MemberTable::open() {
    m_readFailed = false;
    const QString path = DataPaths::memberDatabase(m_app);
    m_store = DataStore::of(m_app);
    if (!m_rows.open(m_store, path, DataConnection::Kind::Members))
        return false;
    // The file exists and is a database now (or the server's tables are
    // there); the reader opens it beside the connection that writes.
    if (!m_reader.open(m_store, path)) {
        m_readFailed = true;
        m_rows.close();
        return false;
    }
    return true;
}

void MemberTable::close() {
    m_pictures.stop();
    m_reader.close();
    m_rows.close();
}

void MemberTable::writeFields(DataConnection& db, const MemberRecord& record) {
    db.SetField(QStringLiteral("Name"), record.name);
    db.SetField(QStringLiteral("Sex"), record.sex);
    db.SetField(QStringLiteral("Age"), record.age);
    db.SetField(QStringLiteral("Birthday"), record.birthday);
    db.SetField(QStringLiteral("Phone"), record.phone);
    db.SetField(QStringLiteral("Email"), record.email);
    db.SetField(QStringLiteral("Address"), record.address);
    db.SetField(QStringLiteral("Operator"), record.operatorName);
    db.SetField(QStringLiteral("Remark"), record.remark);
}

DataResult MemberTable::readMembers(QList<MemberRecord>& members, const QString* name) {
    m_readFailed = false;
    QList<MemberRecord> read;
    if (!m_reader.readMembers(read, name)) {
        m_readFailed = true;
        return DataResult::OpenFailed;
    }
    if (name && read.isEmpty())
        return DataResult::NotFound;
    QDir().mkpath(DataPaths::memberImageFolder(m_app));
    QList<MemberPictureExporter::Job> jobs;
    jobs.reserve(read.size());
    for (MemberRecord& r : read) {
        // The path stays in the record even when the row has no picture: an
        // older file of that name is still shown.
        r.picturePath = DataPaths::memberPictureFile(m_app, r.name);
        jobs.append({r.number, r.picturePath});
    }
    m_pictures.start(m_store, DataPaths::memberDatabase(m_app), std::move(jobs));
    members = std::move(read);
    return DataResult::Ok;
}

DataResult MemberTable::listAll(QList<MemberRecord>& members) {
    return readMembers(members, nullptr);
}

DataResult MemberTable::search(const QString& name, QList<MemberRecord>& members) {
    return readMembers(members, &name);
}

bool MemberTable::exportPicture(const MemberRecord& record) {
    const QByteArray bytes = storedPicture(record.number);
    if (bytes.isEmpty())
        return false;
    QFile file(record.picturePath);
    if (file.size() == bytes.size() && file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) &&
        file.readAll() == bytes)
        return true;
    file.close();
    QDir().mkpath(QFileInfo(record.picturePath).absolutePath());
    // The row keeps the picture: the file is a copy, not worth a disk wait.
    return AtomicFile::write(record.picturePath, bytes, nullptr, false);
}

QByteArray MemberTable::storedPicture(const QString& number) {
    QByteArray bytes;
    m_readFailed = !m_reader.readPicture(number, bytes);
    return bytes;
}

bool MemberTable::waitForPictures(int timeoutMs) {
    return m_pictures.waitUntilDone(timeoutMs);
}

DataResult MemberTable::readNames(QList<QPair<QString, QString>>& numbersAndNames) {
    m_readFailed = !m_reader.readNames(numbersAndNames);
    return m_readFailed ? DataResult::OpenFailed : DataResult::Ok;
}

bool MemberTable::nameIsShared(const QString& name, const QString& ownNumber) {
    QList<QPair<QString, QString>> all;
    if (readNames(all) != DataResult::Ok)
        return true;
    QStringList others;
    for (const auto& [number, other] : std::as_const(all)) {
        if (ownNumber.isEmpty() || number != ownNumber)
            others << other;
    }
    return MemberFiles::find(m_app, name, others).sharesAnything();
}

DataResult MemberTable::add(MemberRecord& record) {
    // A picture read before this write must not overwrite what it stores.
    m_pictures.stop();
    m_readFailed = false;
    return m_rows.addRow(
        record.number, [&record](DataConnection& db) { writeFields(db, record); },
        record.picturePath);
}

DataResult MemberTable::change(const MemberRecord& record) {
    // A picture read before this write must not overwrite what it stores.
    m_pictures.stop();
    m_readFailed = false;
    return m_rows.changeRow(
        record.number, [&record](DataConnection& db) { writeFields(db, record); },
        record.picturePath, record.rowVersion);
}

DataResult MemberTable::removeRowOnly(const MemberRecord& record) {
    // A picture read before the delete must not bring her file back.
    m_pictures.stop();
    m_readFailed = false;
    return m_rows.removeRow(record.number);
}

DataResult MemberTable::remove(const MemberRecord& record) {
    m_pictures.stop();
    m_readFailed = false;
    const DataResult result = m_rows.removeRow(record.number);
    if (result == DataResult::Ok)
        removeFoldersOf(record.name);
    return result;
}

void MemberTable::removeFoldersOf(const QString& name) {
    // The folders belong to the name, not to the member: while any remaining
    // member's name leads to the same folder it holds that member's visits, and
    // the guests' folders are never a member's to delete. When the check itself
    // fails, keeping the folders is the safe side.
    QList<QPair<QString, QString>> remaining;
    if (readNames(remaining) != DataResult::Ok)
        return;
    QStringList others;
    for (const auto& entry : std::as_const(remaining))
        others << entry.second;
    const MemberFiles files = MemberFiles::find(m_app, name, others);
    if (!files.reportFolderShared()) {
        FolderTree::remove(files.reportFolder());
        removeServerVisits(files.reportFolder());
    }
    if (!files.pictureFolderShared())
        FolderTree::remove(files.pictureFolder());
}

bool MemberTable::removeServerVisits(const QString& reportFolder) {
    return VisitSync(m_store, m_app.m_userDataFolder).removeMember(QDir(reportFolder).dirName());
}
