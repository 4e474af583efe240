// Waiting visits sent in the background: the caller goes on at once, the
// outbox loses exactly what the server committed, and the sender may go at
// any moment.
#include "VisitSender.h"
#include "DataStore.h"
#include "PostgresServer.h"
#include "ServerSchema.h"
#include "TempProgramFolder.h"
#include "VisitSync.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QThreadPool>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

class VisitSenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        VELATRIX_NEED_POSTGRES(server);
        ServerSchema::forgetChecked();
        VisitSync outbox(store, station.path());
        for (const char* visit : {"Reports/Anna/202612130100", "Reports/Bea/202612130105"}) {
            station.write(QString::fromLatin1(visit) + "/info.ini", "[0]\r\nscore=70\r\n");
            ASSERT_TRUE(outbox.queue(station.file(visit))) << outbox.lastError().toStdString();
        }
    }

    int waiting() { return int(VisitSync(store, station.path()).waiting().size()); }

    QString visitsOnServer() {
        QString out;
        EXPECT_TRUE(server.psql("select count(*) from visits", &out, PostgresServer::kService))
            << out.toStdString();
        return out;
    }

    PostgresServer server;
    const DataStore store = DataStore::postgres(PostgresServer::kService);
    TempProgramFolder station;
};

TEST_F(VisitSenderTest, SendReturnsFirstAndTheOutboxLosesWhatTheServerCommitted) {
    ASSERT_TRUE(server.stop());
    VisitSender sender(store, station.path());
    QStringList events;
    QList<int> results;
    QObject::connect(&sender, &VisitSender::sent, [&](int left) {
        events << "sent";
        results << left;
    });
    sender.sendWaiting();
    events << "returned";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.isEmpty(); }, 30000));
    EXPECT_EQ(events, (QStringList{"returned", "sent"}));
    EXPECT_EQ(results, QList<int>{2});
    EXPECT_EQ(waiting(), 2);

    // The server is back; a second call during the send is one more round,
    // answered once.
    ASSERT_TRUE(server.start()) << server.failure().toStdString();
    sender.sendWaiting();
    sender.sendWaiting();
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 2; }, 30000));
    EXPECT_EQ(results.at(1), 0);
    EXPECT_EQ(waiting(), 0);
    EXPECT_EQ(visitsOnServer(), "2");
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(results.size(), 2);
}

TEST_F(VisitSenderTest, VisitQueuedAgainDuringTheSendStaysQueued) {
    VisitSender sender(store, station.path());
    QList<int> results;
    QObject::connect(&sender, &VisitSender::sent, [&](int left) { results << left; });
    sender.sendWaiting();
    // A re-save of one visit while the send is under way: its new files
    // still have to go, whatever the running send took.
    QThread::msleep(5);
    station.write("Reports/Anna/202612130100/info.ini", "[0]\r\nscore=75\r\n");
    ASSERT_TRUE(VisitSync(store, station.path()).queue(station.file("Reports/Anna/202612130100")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !results.isEmpty(); }, 30000));
    EXPECT_EQ(results.at(0), 1);

    sender.sendWaiting();
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.size() == 2; }, 30000));
    EXPECT_EQ(results.at(1), 0);
    QString matching;
    ASSERT_TRUE(server.psql("select count(*) from visit_files where convert_from(bytes, 'UTF8') "
                            "like '%score=75%'",
                            &matching, PostgresServer::kService));
    EXPECT_EQ(matching, "1");
}

TEST_F(VisitSenderTest, SenderDestroyedDuringItsSendIsSafe) {
    auto sender = std::make_unique<VisitSender>(store, station.path());
    bool called = false;
    QObject::connect(sender.get(), &VisitSender::sent, [&] { called = true; });
    sender->sendWaiting();
    sender.reset();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    // The late result went nowhere; the entries wait for the next send, which
    // the server takes without storing a visit twice.
    EXPECT_FALSE(called);
    EXPECT_EQ(waiting(), 2);
    EXPECT_EQ(visitsOnServer(), "2");

    VisitSender again(store, station.path());
    int left = -1;
    QObject::connect(&again, &VisitSender::sent, [&](int n) { left = n; });
    again.sendWaiting();
    ASSERT_TRUE(QTest::qWaitFor([&] { return left >= 0; }, 30000));
    EXPECT_EQ(left, 0);
    EXPECT_EQ(visitsOnServer(), "2");
}

} // namespace
