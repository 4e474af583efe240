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

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(ServerScreens, ChangeAfterAnotherStationsChangeIsRefusedAndTheListReloads) {
    PostgresServer server;
    VELATRIX_NEED_POSTGRES(server);
    ServerSchema::forgetChecked();
    TempProgramFolder folder({"Language", "PreSetting"});
    folder.write("Setup.ini", QByteArray("[database]\r\nkind=postgres\r\nservice=") +
                                  PostgresServer::kService + "\r\n");
    CTessalyApp app(folder.path());
    TextLookup::chooseLanguageFile(2);
    QStringList tips;
    app.setTipHandler(
        [&](const QString& text, int kind) { tips << QString::number(kind) + ':' + text; });

    MemberTable otherStation(app);
    ASSERT_TRUE(otherStation.open()) << otherStation.lastError().toStdString();
    MemberRecord anna;
    anna.name = "Anna";
    anna.phone = "100";
    ASSERT_EQ(otherStation.add(anna), DataResult::Ok);

    MemberRecord current;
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

    CUserData_DetailsDlg details(CUserData_DetailsDlg::ModeModify, screen.members().at(0),
                                 [&](MemberRecord& r) { return screen.changeMember(r); });
    details.findChild<QLineEdit*>("1041")->setText("300");
    details.findChild<QAbstractButton*>("1207")->click();

    ASSERT_FALSE(tips.isEmpty());
    EXPECT_EQ(tips.last(), "1:" + TextLookup::text("IDS_CHANGED_ELSEWHERE"));
    // The screen shows what the other station stored, and that is what stays.
    ASSERT_EQ(screen.members().size(), 1);
    EXPECT_EQ(screen.members().at(0).phone, "200");
    // The details read before the other station's change are no longer shown.
    EXPECT_TRUE(phoneValue->text().isEmpty()) << phoneValue->text().toStdString();
    QString phone;
    ASSERT_TRUE(server.psql("select phone from members", &phone, PostgresServer::kService));
    EXPECT_EQ(phone, "200");
}

} // namespace
