// The member screen of a station on the salon's server, offscreen, while
// another station changes the same member.
#include "CMyListCtrl.h"
#include "CTessalyApp.h"
#include "CUserDataDlg.h"
#include "CUserData_DetailsDlg.h"
#include "MemberTable.h"
#include "PostgresServer.h"
#include "ServerSchema.h"
#include "TempProgramFolder.h"
#include "TextLookup.h"
#include "TipRecorder.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QtCore/qtestsupport_core.h>

#include <gtest/gtest.h>

namespace {

// A stale copy saved from the member screen is refused with a tip, and the screen then shows what
// the other station stored. The other station's save succeeds because it lists her again first and
// so carries the current row version. The screen's copy was listed before that save, so the
// details dialog saves an older version through screen.changeMember.
TEST(ServerScreens, ChangeAfterAnotherStationsChangeIsRefusedAndTheListReloads) {
    PostgresServer server;
    VELATRIX_NEED_POSTGRES(server);
    ServerSchema::forgetChecked();
    TempProgramFolder folder({"Language", "PreSetting"});
    folder.write("Setup.ini", PostgresServer::stationSettings());
    CTessalyApp app(folder.path());
    TextLookup::chooseLanguageFile(2);
    QStringList tips;
    TipRecorder::install(app, tips);

    MemberTable otherStation(app);
    ASSERT_TRUE(otherStation.open()) << otherStation.lastError().toStdString();
    MemberRecord anna;
    anna.name = "Anna";
    anna.phone = "100";
    ASSERT_EQ(otherStation.add(anna), DataResult::Ok);

    MemberRecord current;
    // The screen lists the members when it is built, so Anna, added above, is already its only
    // row.
    CUserDataDlg screen(current);
    ASSERT_EQ(screen.members().size(), 1);
    screen.list()->SetSelectedRow(0);
    const auto* phoneValue = screen.findChild<QLabel*>("1083");
    ASSERT_NE(phoneValue, nullptr);
    EXPECT_EQ(phoneValue->text(), "100");

    // The other station changes her after this screen listed her.
    QList<MemberRecord> listed;
    ASSERT_EQ(otherStation.listAll(listed), DataResult::Ok);
    listed[0].phone = "200";
    ASSERT_EQ(otherStation.change(listed[0]), DataResult::Ok);

    // The dialog edits screen.members().at(0), the copy listed before the other station's change.
    // Its save calls screen.changeMember, so the refusal and the reload both pass through the
    // screen.
    CUserData_DetailsDlg details(CUserData_DetailsDlg::ModeModify, screen.members().at(0),
                                 [&](MemberRecord& r) { return screen.changeMember(r); });
    details.findChild<QLineEdit*>("1041")->setText("300");
    details.findChild<QAbstractButton*>("1207")->click();

    ASSERT_FALSE(tips.isEmpty());
    EXPECT_EQ(tips.last(), "1:" + TextLookup::text("IDS_CHANGED_ELSEWHERE"));
    // The screen shows what the other station stored, and that is what stays.
    ASSERT_EQ(screen.members().size(), 1);
    // The phone is neither the 100 the screen first read nor the 300 typed in the dialog. This
    // shows the refused save was dropped and the list was read again.
    EXPECT_EQ(screen.members().at(0).phone, "200");
    // The details read before the other station's change are no longer shown.
    EXPECT_TRUE(phoneValue->text().isEmpty()) << phoneValue->text().toStdString();
    QString phone;
    // The server is read directly with psql, so the check does not depend on the program's own
    // tables.
    ASSERT_TRUE(server.psql("select phone from members", &phone, PostgresServer::kService));
    EXPECT_EQ(phone, "200");
}

// When another station changes the data, the full list reloads by itself and keeps the selected
// row. A search result is never reloaded that way.
TEST(ServerScreens, FullListFollowsAnotherStationKeepingTheSelection) {
    PostgresServer server;
    VELATRIX_NEED_POSTGRES(server);
    ServerSchema::forgetChecked();
    TempProgramFolder folder({"Language", "PreSetting"});
    folder.write("Setup.ini", PostgresServer::stationSettings());
    CTessalyApp app(folder.path());
    TextLookup::chooseLanguageFile(2);
    QStringList tips;
    TipRecorder::install(app, tips);
    {
        MemberTable table(app);
        ASSERT_TRUE(table.open()) << table.lastError().toStdString();
        for (const char* name : {"Anna", "Bea"}) {
            MemberRecord r;
            r.name = name;
            ASSERT_EQ(table.add(r), DataResult::Ok);
        }
    }
    MemberRecord current;
    CUserDataDlg screen(current);
    ASSERT_EQ(screen.members().size(), 2);
    // Row 1 is Bea, the second of the two members added above.
    screen.list()->SetSelectedRow(1);

    // Another station (psql here) changes Bea and adds Cleo.
    const auto other = [&](const char* statement) {
        QString out;
        EXPECT_TRUE(server.psql(statement, &out, PostgresServer::kService)) << out.toStdString();
    };
    // The statement raises row_version itself, because psql bypasses the tables that would
    // otherwise do it.
    other("update members set phone = '42', row_version = row_version + 1 where name = 'Bea'");
    other("insert into members (number, name) values ('7', 'Cleo')");
    // Nothing here calls a reload. Reaching three rows (Anna, Bea, Cleo) within 10 seconds can
    // only come from the screen noticing the server's change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.members().size() == 3; }, 10000));
    // The selection is still row 1, and it still holds Bea with her new phone. Cleo is listed
    // after her.
    EXPECT_EQ(screen.list()->GetSelectedRow(), 1);
    EXPECT_EQ(screen.members().at(1).phone, "42");
    EXPECT_EQ(screen.findChild<QLabel*>("1083")->text(), "42");

    // A search result is left as it is.
    screen.findChild<QLineEdit*>("1056")->setText("Anna");
    screen.findChild<QAbstractButton*>("1057")->click();
    ASSERT_EQ(screen.members().size(), 1);
    other("insert into members (number, name) values ('8', 'Dana')");
    // One second gives a notification time to arrive. The search result must still hold only Anna
    // afterwards.
    QTest::qWait(1000);
    EXPECT_EQ(screen.members().size(), 1);
    // Neither the reload nor the search may raise a tip.
    EXPECT_TRUE(tips.isEmpty()) << tips.join('\n').toStdString();
}

} // namespace
