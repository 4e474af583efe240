// Two stations on one PostgreSQL server, offscreen: a visit saved on the
// summary page of one is listed in the other's history, and a visit saved
// while the server is away waits whole and goes once when it is back.
#include "CHistoryRecordDlg.h"
#include "CMyListCtrl.h"
#include "CSummaryReport.h"
#include "CTessalyApp.h"
#include "CurrentMember.h"
#include "MemberRecord.h"
#include "PostgresServer.h"
#include "ServerSchema.h"
#include "SummaryIds.h"
#include "TempProgramFolder.h"
#include "TextLookup.h"
#include "TipRecorder.h"
#include "VisitSender.h"
#include "VisitSync.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QDateTime g_now(QDate(2026, 12, 13), QTime(10, 5));

class ServerVisitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        VELATRIX_NEED_POSTGRES(server);
        ServerSchema::forgetChecked();
        for (TempProgramFolder* station : {&station1, &station2})
            station->write("Setup.ini", PostgresServer::stationSettings());
        member.name = QStringLiteral("Anna");
        member.selected = 1;
        CurrentMember::set(&member);
        CSummaryReport::setClockForTesting([] { return g_now; });
        items = makeItemResults();
        for (int i = 0; i < 8; ++i)
            items[i].score = 60 + i;
    }
    void TearDown() override {
        CurrentMember::set(nullptr);
        CSummaryReport::setClockForTesting({});
    }

    // Saves the current items on station 1's summary page; the tips it showed.
    QStringList saveOnStation1() {
        CTessalyApp app(station1.path());
        TextLookup::chooseLanguageFile(2);
        QStringList tips;
        TipRecorder::install(app, tips);
        CSummaryReport page(0, items, nullptr,
                            {QString(), [] { return std::vector<ProductRecord>{}; }});
        page.findChild<QAbstractButton*>(QString::number(SummaryIds::kSave))->click();
        // The visit goes to the server in the background; its answer comes
        // through the event loop, after the save's own tip.
        if (const VisitSender* sender = page.findChild<VisitSender*>()) {
            QElapsedTimer clock;
            clock.start();
            while (sender->isSending() && clock.elapsed() < 30000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            EXPECT_FALSE(sender->isSending());
        }
        // As keys, while the station's language file is at hand.
        tips.replaceInStrings(TextLookup::text("IDS_VISIT_WAITING").arg(1), "IDS_VISIT_WAITING(1)");
        tips.replaceInStrings(
            QRegularExpression("^0:" + TextLookup::text("IDS_SAVE_SUCCESS") + "$"),
            "0:IDS_SAVE_SUCCESS");
        return tips;
    }

    int historyRowsOnStation2() {
        CTessalyApp app(station2.path());
        TextLookup::chooseLanguageFile(2);
        CHistoryRecordDlg history(QStringLiteral("Anna"));
        return history.list()->GetItemCount();
    }

    QString count(const char* table) {
        QString out;
        EXPECT_TRUE(server.psql(QStringLiteral("select count(*) from %1").arg(table), &out,
                                PostgresServer::kService));
        return out;
    }

    PostgresServer server;
    TempProgramFolder station1{"Language", "PreSetting", "icons"};
    TempProgramFolder station2{"Language", "PreSetting", "icons"};
    MemberRecord member;
    ItemResults items;
};

TEST_F(ServerVisitsTest, VisitSavedOnOneStationIsInTheOthersHistory) {
    EXPECT_EQ(historyRowsOnStation2(), 0);
    ASSERT_EQ(saveOnStation1(), QStringList{"0:IDS_SAVE_SUCCESS"});
    EXPECT_EQ(count("visits"), "1");
    EXPECT_EQ(historyRowsOnStation2(), 1);
}

TEST_F(ServerVisitsTest, VisitSavedWhileTheServerIsAwayGoesOnceWhenItIsBack) {
    ASSERT_TRUE(server.stop());
    // The page says first that the product catalogue cannot be read, then
    // that the visit is saved here, and once the send has failed, that it waits.
    const QStringList tips = saveOnStation1();
    ASSERT_EQ(tips.size(), 3);
    EXPECT_TRUE(tips[0].startsWith("1:") && tips[0].contains(PostgresServer::kService))
        << tips[0].toStdString();
    EXPECT_FALSE(tips[0].contains(PostgresServer::kPassword));
    EXPECT_EQ(tips[1], "0:IDS_SAVE_SUCCESS");
    EXPECT_EQ(tips[2], "2:IDS_VISIT_WAITING(1)");
    EXPECT_TRUE(QFileInfo::exists(station1.file("Reports/Anna/202612131005/info.ini")));

    ASSERT_TRUE(server.start()) << server.failure().toStdString();
    // The next save sends the waiting visit with its own.
    g_now = g_now.addSecs(120);
    ASSERT_EQ(saveOnStation1(), QStringList{"0:IDS_SAVE_SUCCESS"});
    EXPECT_EQ(count("visits"), "2");
    EXPECT_TRUE(VisitSync(DataStore::postgres(PostgresServer::kService), station1.path())
                    .waiting()
                    .isEmpty());
    EXPECT_EQ(historyRowsOnStation2(), 2);
}

} // namespace
