#pragma once

#include "DataResult.h"
#include "MemberListReader.h"
#include "MemberPictureExporter.h"
#include "MemberRecord.h"
#include "RecordTable.h"

#include <QList>

class CTessalyApp;

// The member database "UserData.mdb" (or the members on the salon's server,
// DataStore) as member management uses it: listing, search, add, change and
// delete, with each member's picture mirrored as
// "PreSetting/member_image/<name>.bmp".
//
// Listing and search read no picture: they read the text columns, and the
// listed members' pictures are mirrored into their files afterwards in the
// background (MemberPictureExporter), or at once by exportPicture() when a
// member is selected. A new listing ends the mirror of the list before it.
//
// Threading: GUI thread only, like its DataConnection; the background mirror
// hands its files to this thread's event loop to write.
class MemberTable {
public:
    explicit MemberTable(const CTessalyApp& app);

    // Creates the empty database when the file is missing, then connects.
    // A damaged file is left as it is and reported through lastError().
    bool open();
    void close();
    bool isOpen() const { return m_rows.isOpen(); }

    // Every member in the order the database returns them, each with the path
    // of her picture file; the files follow in the background. On failure
    // `members` is left unchanged.
    DataResult listAll(QList<MemberRecord>& members);
    // Members whose name equals `name` exactly; NotFound leaves `members` unchanged.
    DataResult search(const QString& name, QList<MemberRecord>& members);

    // Writes the member's stored picture to record.picturePath now (a file
    // that already holds it is left as it is). False when she has no stored
    // picture or it could not be written; an older file then stays.
    bool exportPicture(const MemberRecord& record);
    // Her stored picture bytes; empty when she has none or it cannot be read.
    QByteArray storedPicture(const QString& number);
    // Runs the event loop until the background mirror of the last listing has
    // written every file, or timeoutMs passed; true when it is done.
    bool waitForPictures(int timeoutMs = 30000);
    const MemberPictureExporter& pictureExporter() const { return m_pictures; }

    // True when another member than the one numbered ownNumber (none for a new
    // member), or the walk-in guests, would share the picture file, report
    // folder or picture folder of a member called `name`. On a database error
    // it answers true: the operator is then asked rather than not warned.
    bool nameIsShared(const QString& name, const QString& ownNumber);
    // Number and name of every member, in table order.
    DataResult readNames(QList<QPair<QString, QString>>& numbersAndNames);

    // Appends the member, with the picture from record.picturePath when set.
    // An empty or already stored number is replaced by a fresh one first.
    DataResult add(MemberRecord& record);
    // Stores every field but the number on the row of record.number, and the
    // picture from record.picturePath when set; ChangedElsewhere (nothing
    // stored) when another station changed her since she was listed.
    DataResult change(const MemberRecord& record);
    // Deletes the row of record.number. The member's report and picture
    // folders go with it only when no remaining member carries the same name:
    // namesakes share them.
    DataResult remove(const MemberRecord& record);

    QString lastError() const { return m_readFailed ? m_reader.lastError() : m_rows.lastError(); }

    // Column order of table info.
    static const QStringList& columns();

    // On the salon's server: deletes the visits kept there for the report
    // folder (when the folder goes, its visits go everywhere). True on the
    // local files; false when the server could not be reached or refused.
    bool removeServerVisits(const QString& reportFolder);

    // Deletes the row of record.number only, leaving every file alone (the
    // caller removes what MemberFiles found to be hers alone).
    DataResult removeRowOnly(const MemberRecord& record);

private:
    // Every field but the number, on the current or new row.
    static void writeFields(DataConnection& db, const MemberRecord& record);
    DataResult readMembers(QList<MemberRecord>& members, const QString* name);
    void removeFoldersOf(const QString& name);

    const CTessalyApp& m_app;
    DataStore m_store; // as "Setup.ini" chose it when the table was opened
    RecordTable m_rows;
    MemberListReader m_reader;
    MemberPictureExporter m_pictures;
    bool m_readFailed = false; // the last failure was the reader's
};
