// Visits through the salon's server between two stations' data folders, on a
// real PostgreSQL server: sent whole and once, kept while the server is away,
// and fetched into the other station's history.
#include "VisitSync.h"
#include "DataStore.h"
#include "PostgresServer.h"
#include "ServerSchema.h"
#include "TempProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

namespace {

// This walks the folder and all its subfolders and maps each file's path, relative to the folder,
// to its bytes. Because it is an ordered QMap, two folders compare equal only when they hold the
// same paths with the same contents. A file that fails to open maps to empty bytes.
QMap<QString, QByteArray> filesIn(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        files[QDir(folder).relativeFilePath(f.fileName())] = f.readAll();
    }
    return files;
}

class VisitSyncTest : public ::testing::Test {
protected:
    void SetUp() override {
        VELATRIX_NEED_POSTGRES(server);
        ServerSchema::forgetChecked();
        // A member folder name as the safe-name mapping may leave it.
        visit = "Reports/王 O'Brien/202612130130";
        station1.write(visit + "/info.ini", "[0]\r\nscore=71\r\n");
        // The explicit length of 17 keeps the zero byte inside the literal, which a plain C-string
        // constructor would stop at, so the check at the fetch covers binary data.
        station1.write(visit + "/0.jpg", QByteArray("\xff\xd8 picture\0bytes", 17));
    }

    // psql hands back its output as text, which is why the tests compare counts with strings such
    // as "1".
    QString count(const char* table) {
        QString out;
        EXPECT_TRUE(server.psql(QStringLiteral("select count(*) from %1").arg(table), &out,
                                PostgresServer::kService))
            << out.toStdString();
        return out;
    }

    PostgresServer server;
    const DataStore store = DataStore::postgres(PostgresServer::kService);
    TempProgramFolder station1;
    TempProgramFolder station2;
    QString visit;
};

TEST_F(VisitSyncTest, SavedVisitReachesTheOtherStationWholeAndOnce) {
    {
        VisitSync sync(store, station1.path());
        ASSERT_TRUE(sync.queue(station1.file(visit)));
        // A waiting entry is named by member and visit, without the "Reports/" folder.
        EXPECT_EQ(sync.waiting(), QStringList{"王 O'Brien/202612130130"});
        EXPECT_EQ(sync.sendWaiting(), 0) << sync.lastError().toStdString();
        EXPECT_TRUE(sync.waiting().isEmpty());
    }
    // Sent again, as after a crash between the server's commit and the
    // entry's removal: nothing new on the server.
    {
        VisitSync again(store, station1.path());
        ASSERT_TRUE(again.queue(station1.file(visit)));
        EXPECT_EQ(again.sendWaiting(), 0) << again.lastError().toStdString();
    }
    EXPECT_EQ(count("visits"), "1");
    // There is one visit row, and two file rows for info.ini and 0.jpg.
    EXPECT_EQ(count("visit_files"), "2");

    VisitSync other(store, station2.path());
    const QString member = station2.file("Reports/王 O'Brien");
    // fetchMissing returns how many visits it brought in. A second call finds the visit already
    // present and returns 0.
    EXPECT_EQ(other.fetchMissing(member), 1) << other.lastError().toStdString();
    EXPECT_EQ(filesIn(member), filesIn(station1.file("Reports/王 O'Brien")));
    EXPECT_EQ(other.fetchMissing(member), 0);

    // A re-save of the same visit replaces it on the server.
    station1.write(visit + "/info.ini", "[0]\r\nscore=75\r\n");
    VisitSync resave(store, station1.path());
    ASSERT_TRUE(resave.queue(station1.file(visit)));
    EXPECT_EQ(resave.sendWaiting(), 0);
    EXPECT_EQ(count("visits"), "1");
    QString score;
    server.psql("select encode(bytes, 'escape') from visit_files where file = 'info.ini'", &score,
                PostgresServer::kService);
    EXPECT_TRUE(score.contains("score=75")) << score.toStdString();
}

TEST_F(VisitSyncTest, ServerAwayKeepsTheVisitWaitingUntilItIsBack) {
    VisitSync sync(store, station1.path());
    ASSERT_TRUE(server.stop());
    ASSERT_TRUE(sync.queue(station1.file(visit)));
    // sendWaiting returns how many entries still wait: here 1, because the server is stopped.
    EXPECT_EQ(sync.sendWaiting(), 1);
    EXPECT_TRUE(sync.lastError().contains("service")) << sync.lastError().toStdString();
    EXPECT_EQ(sync.waiting().size(), 1);
    EXPECT_EQ(filesIn(station1.file(visit)).size(), 2) << "the visit itself stays whole";

    ASSERT_TRUE(server.start()) << server.failure().toStdString();
    // The same object sends once the server is back, so the waiting entry lives on disk in the
    // station folder, not only in a failed call.
    EXPECT_EQ(sync.sendWaiting(), 0) << sync.lastError().toStdString();
    EXPECT_TRUE(sync.waiting().isEmpty());
    EXPECT_EQ(count("visits"), "1");
    EXPECT_EQ(count("visit_files"), "2");
}

TEST_F(VisitSyncTest, ErasedMemberLeavesNoVisitOnTheServerOrWaiting) {
    VisitSync sync(store, station1.path());
    ASSERT_TRUE(sync.queue(station1.file(visit)));
    ASSERT_EQ(sync.sendWaiting(), 0);
    station1.write("Reports/王 O'Brien/202612140800/info.ini", "[0]\r\n");
    station1.write("Reports/Bea/202612140800/info.ini", "[0]\r\n");
    ASSERT_TRUE(sync.queue(station1.file("Reports/王 O'Brien/202612140800")));
    ASSERT_TRUE(sync.queue(station1.file("Reports/Bea/202612140800")));
    // The server now holds three visits: the first one, plus one more each for this member and
    // Bea.
    ASSERT_EQ(sync.sendWaiting(), 0);
    // Queuing the visit again leaves a waiting entry, which removeMember must also drop.
    ASSERT_TRUE(sync.queue(station1.file("Reports/王 O'Brien/202612140800")));

    EXPECT_TRUE(sync.removeMember("王 O'Brien"));
    EXPECT_TRUE(sync.waiting().isEmpty());
    EXPECT_EQ(count("visits"), "1");
    // Only Bea's visit and its single info.ini remain, so removeMember deleted both of this
    // member's visits on the server.
    EXPECT_EQ(count("visit_files"), "1");
    EXPECT_EQ(VisitSync(store, station2.path()).fetchMissing(station2.file("Reports/王 O'Brien")),
              0);
}

TEST_F(VisitSyncTest, LocalStoreSendsNothing) {
    // With the local SQLite store, queue still reports success, but nothing is queued and no
    // Outbox folder appears.
    VisitSync sync(DataStore::sqlite(), station1.path());
    EXPECT_TRUE(sync.queue(station1.file(visit)));
    EXPECT_TRUE(sync.waiting().isEmpty());
    EXPECT_EQ(sync.fetchMissing(station2.file("Reports/x")), 0);
    EXPECT_FALSE(QFileInfo::exists(station1.file("Outbox")));
}

} // namespace
