#include "CTessalyApp.h"
#include "ChangeWatch.h"
#include "DataConnection.h"
#include "DataStore.h"
#include "MemberTable.h"
#include "PostgresServer.h"
#include "ProductTable.h"
#include "ServerSchema.h"
#include "TempProgramFolder.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A station on the test server whose server is stopped and started again
// while the station's tables stay open, as when a salon's server restarts.
class ServerReconnectTest : public ::testing::Test {
protected:
    void SetUp() override {
        VELATRIX_NEED_POSTGRES(server);
        ServerSchema::forgetChecked();
        folder.write("Setup.ini", PostgresServer::stationSettings());
        app = std::make_unique<CTessalyApp>(folder.path());
    }

    void restart() {
        // The test server commits without waiting for its log; a checkpoint
        // keeps what was committed through the sudden stop.
        ASSERT_TRUE(server.psql("checkpoint"));
        ASSERT_TRUE(server.stop());
        ASSERT_TRUE(server.start()) << server.failure().toStdString();
    }

    PostgresServer server;
    TempProgramFolder folder;
    std::unique_ptr<CTessalyApp> app;
};

TEST_F(ServerReconnectTest, OpenTablesListReadAndSaveAfterARestart) {
    MemberTable members(*app);
    ProductTable products(*app);
    ASSERT_TRUE(members.open()) << members.lastError().toStdString();
    ASSERT_TRUE(products.open()) << products.lastError().toStdString();
    MemberRecord anna;
    anna.name = "Anna";
    ASSERT_EQ(members.add(anna), DataResult::Ok);
    ProductRecord cream;
    cream.type = "Cream";
    cream.name = "Night cream";
    ASSERT_EQ(products.add(cream), DataResult::Ok);

    restart();
    QList<MemberRecord> listed;
    ASSERT_EQ(members.listAll(listed), DataResult::Ok) << members.lastError().toStdString();
    ASSERT_EQ(listed.size(), 1);
    listed[0].phone = "555";
    EXPECT_EQ(members.change(listed[0]), DataResult::Ok) << members.lastError().toStdString();

    // A new member after a further restart: the idle connection is replaced
    // before the insert goes, and the insert is stored once.
    restart();
    MemberRecord bea;
    bea.name = "Bea";
    EXPECT_EQ(members.add(bea), DataResult::Ok) << members.lastError().toStdString();
    QList<ProductRecord> found;
    EXPECT_EQ(products.searchByName("Night cream", found), DataResult::Ok)
        << products.lastError().toStdString();
    EXPECT_EQ(found.size(), 1);
    EXPECT_EQ(
        server.query("select string_agg(name || ':' || coalesce(phone, ''), ',' order by name) "
                     "from members"),
        "Anna:555,Bea:");
}

TEST_F(ServerReconnectTest, ChangeIsResentButAWriteInATransactionIsNot) {
    const DataStore store = DataStore::of(*app);
    DataConnection db;
    ASSERT_TRUE(db.Connect(store, DataConnection::Kind::Members, {}))
        << db.lastError().toStdString();
    ASSERT_TRUE(db.OpenQuery(DataConnection::Query::All));
    ASSERT_TRUE(db.AddNew() && db.SetField("Number", "1") && db.SetField("Name", "Cleo"));
    ASSERT_TRUE(db.Update()) << db.lastError().toStdString();

    // The row read before the restart is changed on a fresh connection.
    restart();
    ASSERT_TRUE(db.SetField("Phone", "1"));
    EXPECT_TRUE(db.Update()) << db.lastError().toStdString();
    EXPECT_EQ(server.query("select phone || '|' || row_version from members"), "1|2");

    // Inside a transaction the lost connection fails the write: a fresh one
    // would commit it without what came before. After the rollback the next
    // statement works again.
    ASSERT_TRUE(db.OpenQuery(DataConnection::Query::All));
    ASSERT_TRUE(db.Begin());
    restart();
    ASSERT_TRUE(db.SetField("Phone", "2"));
    EXPECT_FALSE(db.Update());
    EXPECT_FALSE(db.Commit());
    db.Rollback();
    ASSERT_TRUE(db.OpenQuery(DataConnection::Query::ByName, "Cleo"))
        << db.lastError().toStdString();
    EXPECT_EQ(db.FieldText("Phone"), "1");
}

TEST_F(ServerReconnectTest, WatchListensAgainAfterARestart) {
    ChangeWatch watch(DataStore::of(*app), DataConnection::Kind::Members);
    ASSERT_TRUE(watch.isListening());
    int changes = 0;
    QObject::connect(&watch, &ChangeWatch::changed, [&] { ++changes; });

    restart();
    // What changed while nobody listened was missed: the screen reads again.
    watch.checkConnection();
    EXPECT_TRUE(watch.isListening());
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes == 1; }, 10000));

    server.query("insert into members (number, name) values ('7', 'After the restart')");
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes == 2; }, 10000));
    // A connection that still answers changes nothing.
    watch.checkConnection();
    QTest::qWait(4 * ChangeWatch::kSettleMs);
    EXPECT_EQ(changes, 2);
}

} // namespace
