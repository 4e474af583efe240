// The salon's server as the members' and products' store: a real PostgreSQL
// server of the machine's packages (PostgresServer), two stations on it.
#include "CTessalyApp.h"
#include "ChangeWatch.h"
#include "DataConnection.h"
#include "DataPaths.h"
#include "DataStore.h"
#include "IniFile.h"
#include "MemberTable.h"
#include "PostgresServer.h"
#include "ProductTable.h"
#include "ServerSchema.h"
#include "StoreStartup.h"
#include "TempProgramFolder.h"
#include "VisitSync.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

namespace {

// Fixed sex and age fill the fields a record needs. The number is left empty so that add() assigns
// one.
MemberRecord member(const QString& name, const QString& remark = {}) {
    MemberRecord r;
    r.name = name;
    r.sex = "1";
    r.age = "30";
    r.remark = remark;
    return r;
}

// Reading Setup.ini picks SQLite or the server, and flags a server setting that cannot be used.
TEST(DataStoreSettings, SetupChoosesTheStore) {
    struct Case {
        const char* setup; // Setup.ini's text; nullptr: no file
        DataStore::Engine engine;
        const char* service;
        bool problem;
    };
    // Each row gives Setup.ini's text, then the expected engine, the service and whether a problem
    // is reported. With no file, or with no database section, the store is SQLite with no problem.
    // Section and key names ignore case, and spaces around "=" are dropped. A postgres kind with
    // no service or a malformed one, and any unknown kind, give Postgres with a problem.
    const Case cases[] = {
        {nullptr, DataStore::Engine::Sqlite, "", false},
        {"[setup]\r\nlanguage=0\r\n", DataStore::Engine::Sqlite, "", false},
        {"[database]\r\nkind=sqlite\r\nservice=salon\r\n", DataStore::Engine::Sqlite, "", false},
        {"[database]\r\nkind=postgres\r\nservice=salon-1\r\n", DataStore::Engine::Postgres,
         "salon-1", false},
        {"[Database]\r\nKIND = Postgres\r\nservice = salon\r\n", DataStore::Engine::Postgres,
         "salon", false},
        // A server meant but not usable is refused, never quietly the local files.
        {"[database]\r\nkind=postgres\r\n", DataStore::Engine::Postgres, "", true},
        {"[database]\r\nkind=postgres\r\nservice=salon password=x\r\n", DataStore::Engine::Postgres,
         "salon password=x", true},
        {"[database]\r\nkind=oracle\r\n", DataStore::Engine::Postgres, "", true},
    };
    for (const Case& c : cases) {
        TempProgramFolder folder;
        if (c.setup)
            folder.write("Setup.ini", c.setup);
        // fromSettings is given the path even when no file was written. The first case covers a
        // missing file.
        const DataStore store = DataStore::fromSettings(folder.file("Setup.ini"));
        // The Setup.ini text labels each failure, so the case that failed is named in the output.
        const std::string label = c.setup ? c.setup : "(no file)";
        EXPECT_EQ(store.engine(), c.engine) << label;
        EXPECT_EQ(store.service(), QString::fromUtf8(c.service)) << label;
        EXPECT_EQ(!store.problem().isEmpty(), c.problem) << label;
    }
}

// A station's program folder whose "Setup.ini" chooses the test server.
class ServerStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        VELATRIX_NEED_POSTGRES(server);
        ServerSchema::forgetChecked();
        // Setup.ini is written before CTessalyApp is built on the folder, so the app starts on the
        // test server.
        folder.write("Setup.ini", PostgresServer::stationSettings());
        app = std::make_unique<CTessalyApp>(folder.path());
    }

    PostgresServer server;
    TempProgramFolder folder;
    std::unique_ptr<CTessalyApp> app;
};

TEST_F(ServerStoreTest, MembersAndProductsLiveOnTheServer) {
    MemberTable station1(*app);
    ASSERT_TRUE(station1.open()) << station1.lastError().toStdString();
    // Opening a table brings the schema to ServerSchema::kVersion on a fresh server.
    EXPECT_EQ(server.query("select max(version) from velatrix_schema"),
              QString::number(ServerSchema::kVersion));

    // Hostile texts: quotes, a statement, a "%", a NUL-free line break, CJK.
    const QString hostile = "O'Brien\"; drop table members; --%_\n王小明";
    folder.write("face.bmp", QByteArray("BM\0\1\2picture", 12));
    MemberRecord added = member(hostile, "remark 'with' quotes");
    added.picturePath = folder.file("face.bmp");
    ASSERT_EQ(station1.add(added), DataResult::Ok) << station1.lastError().toStdString();
    // The server assigns numbers of at least 16 characters. The concurrency test expects 16 or 17.
    EXPECT_GE(added.number.size(), 16);

    MemberTable station2(*app);
    ASSERT_TRUE(station2.open()) << station2.lastError().toStdString();
    QList<MemberRecord> listed;
    ASSERT_EQ(station2.search(hostile, listed), DataResult::Ok);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].number, added.number);
    EXPECT_EQ(listed[0].remark, "remark 'with' quotes");
    // A newly added row starts at row version 1. Each change raises it by one.
    EXPECT_EQ(listed[0].rowVersion, 1);
    EXPECT_EQ(station2.storedPicture(added.number), QByteArray("BM\0\1\2picture", 12));

    ProductTable products(*app);
    ASSERT_TRUE(products.open()) << products.lastError().toStdString();
    ProductRecord cream;
    cream.type = "Cream";
    cream.name = hostile;
    cream.price = "12.50";
    ASSERT_EQ(products.add(cream), DataResult::Ok) << products.lastError().toStdString();
    QList<ProductRecord> found;
    ASSERT_EQ(products.searchByName(hostile, found), DataResult::Ok);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].price, "12.50");
    EXPECT_EQ(found[0].rowVersion, 1);
    // The background picture writes are awaited before the scan below, so it sees every file the
    // stations wrote.
    station1.waitForPictures();
    station2.waitForPictures();

    // Nothing the program wrote holds the password.
    QDirIterator it(folder.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(PostgresServer::kPassword)) << f.fileName().toStdString();
    }
}

TEST_F(ServerStoreTest, SecondChangeOfOneMemberIsRefusedAndNothingIsLost) {
    MemberTable station1(*app);
    MemberTable station2(*app);
    ASSERT_TRUE(station1.open()) << station1.lastError().toStdString();
    ASSERT_TRUE(station2.open()) << station2.lastError().toStdString();
    MemberRecord anna = member("Anna");
    ASSERT_EQ(station1.add(anna), DataResult::Ok);

    // Both stations list her, then both change her.
    QList<MemberRecord> seen1, seen2;
    ASSERT_EQ(station1.listAll(seen1), DataResult::Ok);
    ASSERT_EQ(station2.listAll(seen2), DataResult::Ok);
    MemberRecord first = seen1.at(0);
    MemberRecord second = seen2.at(0);
    first.phone = "111";
    second.phone = "222";
    ASSERT_EQ(station1.change(first), DataResult::Ok) << station1.lastError().toStdString();
    // Station 2's copy still has row version 1, but station 1's change made it 2, so the save is
    // refused.
    EXPECT_EQ(station2.change(second), DataResult::ChangedElsewhere);
    EXPECT_TRUE(station2.lastError().contains("another station"));

    // The first change stands; after reading her again the second station may change her.
    ASSERT_EQ(station2.listAll(seen2), DataResult::Ok);
    EXPECT_EQ(seen2.at(0).phone, "111");
    EXPECT_EQ(seen2.at(0).rowVersion, 2);
    second = seen2.at(0);
    second.remark = "allergic to nuts";
    EXPECT_EQ(station2.change(second), DataResult::Ok);
    EXPECT_EQ(server.query("select phone || '|' || remark || '|' || row_version from members"),
              "111|allergic to nuts|3");

    // A member deleted on one station is a refused change on the other, not a new row.
    ASSERT_EQ(station1.removeRowOnly(second), DataResult::Ok);
    EXPECT_EQ(station2.change(second), DataResult::ChangedElsewhere);
    EXPECT_EQ(server.query("select count(*) from members"), "0");
}

TEST_F(ServerStoreTest, ProductsEditedOnTwoStationsKeepTheFirstChange) {
    ProductTable station1(*app);
    ProductTable station2(*app);
    ASSERT_TRUE(station1.open()) << station1.lastError().toStdString();
    ASSERT_TRUE(station2.open()) << station2.lastError().toStdString();
    ProductRecord serum;
    serum.name = "Serum";
    ASSERT_EQ(station1.add(serum), DataResult::Ok);
    QList<ProductRecord> seen1, seen2;
    ASSERT_EQ(station1.listAll(seen1), DataResult::Ok);
    ASSERT_EQ(station2.listAll(seen2), DataResult::Ok);
    seen1[0].price = "10";
    seen2[0].price = "20";
    EXPECT_EQ(station1.change(seen1[0]), DataResult::Ok);
    EXPECT_EQ(station2.change(seen2[0]), DataResult::ChangedElsewhere);
    // The first change (10) is stored. The second, made from the same old copy, is refused.
    EXPECT_EQ(server.query("select price from products"), "10");
}

// Stations adding members at the same moment, as separate processes: each
// takes numbers from its own clock, so they meet on the same millisecond.
TEST_F(ServerStoreTest, ConcurrentAddsFromTwoStationsGiveUniqueNumbers) {
    // 3 processes each add 150 members, so 450 unique numbers are expected.
    constexpr int kStations = 3;
    constexpr int kEach = 150;
    QList<QProcess*> stations;
    for (int i = 0; i < kStations; ++i) {
        auto* p = new QProcess;
        // Each child's stderr goes to the test's output. Its stdout, one number per line, stays
        // readable below.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The arguments follow server_station's order: program folder, count and name prefix. Each
        // process gets its own prefix, such as "station0-".
        p->start(QStringLiteral(VELATRIX_SERVER_STATION),
                 {folder.path(), QString::number(kEach), QStringLiteral("station%1-").arg(i)});
        stations << p;
    }
    QSet<QString> numbers;
    for (QProcess* p : std::as_const(stations)) {
        // Each station gets up to 120 seconds to finish its adds.
        EXPECT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0);
        const auto lines =
            QString::fromUtf8(p->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size(), kEach);
        for (const QString& n : lines)
            numbers.insert(n);
        delete p;
    }
    // The set drops duplicates, so a size of 450 shows the stations' numbers never collided. The
    // server's distinct count checks the stored side.
    EXPECT_EQ(numbers.size(), kStations * kEach);
    EXPECT_EQ(server.query("select count(distinct number) from members"),
              QString::number(kStations * kEach));
    for (const QString& n : std::as_const(numbers))
        EXPECT_TRUE(n.size() == 16 || n.size() == 17) << n.toStdString();
}

TEST_F(ServerStoreTest, OlderSchemaIsUpgradedAndAFailedUpgradeLeavesItAsItWas) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QPSQL", "schema-test");
        db.setConnectOptions(DataStore::postgres(PostgresServer::kService).connectOptions());
        ASSERT_TRUE(db.open());
        QString error;
        // The third argument stops the schema at version 1, so the next ensure call has an upgrade
        // to make.
        ASSERT_TRUE(ServerSchema::ensure(db, &error, 1)) << error.toStdString();
        // Something of the salon's own in the way of version 2's last step.
        server.query("create table products_model (note text)");
        EXPECT_FALSE(ServerSchema::ensure(db, &error));
        EXPECT_TRUE(error.contains("from version 1 to")) << error.toStdString();
        EXPECT_EQ(ServerSchema::versionOf(db, &error), 1);
        EXPECT_EQ(server.query("select count(*) from pg_indexes where indexname = 'members_name'"),
                  "0");

        server.query("drop table products_model");
        // Once the blocking table is gone, the same call upgrades all the way and creates the
        // index.
        ASSERT_TRUE(ServerSchema::ensure(db, &error)) << error.toStdString();
        EXPECT_EQ(ServerSchema::versionOf(db, &error), ServerSchema::kVersion);
        EXPECT_EQ(server.query("select count(*) from pg_indexes where indexname = 'members_name'"),
                  "1");

        // A schema from a newer program is refused and left alone.
        server.query("update velatrix_schema set version = 99");
        EXPECT_FALSE(ServerSchema::ensure(db, &error));
        EXPECT_TRUE(error.contains("newer")) << error.toStdString();
        EXPECT_EQ(ServerSchema::versionOf(db, &error), 99);
        db.close();
    }
    QSqlDatabase::removeDatabase("schema-test");
    MemberTable table(*app);
    // A table opened through the app meets the same refusal and reports it.
    EXPECT_FALSE(table.open());
    EXPECT_TRUE(table.lastError().contains("newer")) << table.lastError().toStdString();
}

TEST_F(ServerStoreTest, ServerAwayIsReportedByServiceWithoutThePassword) {
    ASSERT_TRUE(server.stop());
    MemberTable table(*app);
    EXPECT_FALSE(table.open());
    const QString why = table.lastError();
    // The error starts with the service name, so the operator learns which server is away without
    // being shown any connection secret.
    EXPECT_TRUE(why.startsWith(QStringLiteral("service ") + PostgresServer::kService))
        << why.toStdString();
    EXPECT_FALSE(why.contains(PostgresServer::kPassword));

    ASSERT_TRUE(server.start()) << server.failure().toStdString();
    // The same table object opens once the server is back, so a failed open can be tried again.
    EXPECT_TRUE(table.open()) << table.lastError().toStdString();
}

TEST_F(ServerStoreTest, DeletedMemberTakesHerVisitsOffTheServer) {
    MemberTable table(*app);
    ASSERT_TRUE(table.open()) << table.lastError().toStdString();
    MemberRecord cleo = member("Cleo");
    ASSERT_EQ(table.add(cleo), DataResult::Ok);
    // The visit is an ordinary folder under her report folder, queued and sent to the server.
    const QString visit = DataPaths::memberReportFolder(*app, "Cleo") + "/202612130900";
    folder.write(QDir(folder.path()).relativeFilePath(visit) + "/info.ini", "[0]\r\n");
    VisitSync sync(DataStore::of(*app), folder.path());
    ASSERT_TRUE(sync.queue(visit));
    ASSERT_EQ(sync.sendWaiting(), 0) << sync.lastError().toStdString();
    ASSERT_EQ(server.query("select count(*) from visits"), "1");

    // Deleting her removes both her visit rows on the server and her local visit folder.
    ASSERT_EQ(table.remove(cleo), DataResult::Ok) << table.lastError().toStdString();
    EXPECT_EQ(server.query("select count(*) from visits"), "0");
    EXPECT_FALSE(QFileInfo::exists(visit));
}

TEST_F(ServerStoreTest, WatchHearsOtherStationsButNotItsOwn) {
    MemberTable table(*app);
    ASSERT_TRUE(table.open()) << table.lastError().toStdString();
    // There are separate watches for members and products, so a member change must not reach the
    // product watch.
    ChangeWatch members(DataStore::of(*app), DataConnection::Kind::Members);
    ChangeWatch products(DataStore::of(*app), DataConnection::Kind::Products);
    ASSERT_TRUE(members.isListening());
    int memberChanges = 0;
    int productChanges = 0;
    QObject::connect(&members, &ChangeWatch::changed, [&] { ++memberChanges; });
    QObject::connect(&products, &ChangeWatch::changed, [&] { ++productChanges; });

    // This station's own add: its screens already show it.
    MemberRecord own = member("Own");
    ASSERT_EQ(table.add(own), DataResult::Ok);
    // Four settle periods give a late notification time to arrive. The count must still be 0,
    // because this station's own changes are not reported to it.
    QTest::qWait(4 * ChangeWatch::kSettleMs);
    EXPECT_EQ(memberChanges, 0);

    // Another station's burst of changes arrives as one.
    server.query("insert into members (number, name) values ('1', 'Other'), ('2', 'Another')");
    server.query("update members set phone = '1' where number = '1'");
    EXPECT_TRUE(QTest::qWaitFor([&] { return memberChanges > 0; }, 10000));
    QTest::qWait(4 * ChangeWatch::kSettleMs);
    EXPECT_EQ(memberChanges, 1);
    EXPECT_EQ(productChanges, 0);

    // The local files have no other station: a watch there never listens.
    EXPECT_FALSE(ChangeWatch(DataStore::sqlite(), DataConnection::Kind::Members).isListening());
}

TEST_F(ServerStoreTest, StartWaitsWithRetryUntilTheServerAnswers) {
    folder.copy("Language");
    ASSERT_TRUE(IniFile::write(app->settingsFile(), "setup", "language", "2")); // English
    ASSERT_TRUE(server.stop());
    QStringList asked;
    app->setConfirmHandler([&](const QString& message, const QString& first, const QString&) {
        asked << message;
        EXPECT_EQ(first, "Retry");
        // The operator gives up the first time; the second time the server is back.
        if (asked.size() == 2) {
            EXPECT_TRUE(server.start()) << server.failure().toStdString();
        }
        // First call: asked.size() is 1, so the handler answers 2 and waitUntilReachable returns
        // false. Second call: the server is started and the answer is 1, so the retry finds the
        // server.
        return asked.size() == 1 ? 2 : 1;
    });
    EXPECT_FALSE(StoreStartup::waitUntilReachable(*app));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(QStringLiteral("(service ") + PostgresServer::kService + ")"))
        << asked[0].toStdString();
    EXPECT_FALSE(asked[0].contains(PostgresServer::kPassword));

    EXPECT_TRUE(StoreStartup::waitUntilReachable(*app));
    // After the retry succeeds no further question is asked, so the count stays at 2.
    EXPECT_EQ(asked.size(), 2);
}

} // namespace
