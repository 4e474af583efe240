/*
 * Checks that, with separate program and data folders, the databases, member and product pictures,
 * visit folders and saved reports resolve under the data folder, while the standard photo comes
 * from the program folder.
 */
#include "ReportPaths.h"
#include "CTessalyApp.h"
#include "DataPaths.h"
#include "MemberRecord.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// An installed program keeps every changeable file in the data folder and
// reads only the shipped resources from the program folder.
TEST(ReportPathsTest, ChangeableFilesLiveInTheDataFolder) {
    // The program folder comes first and the data folder second.
    CTessalyApp app("/usr/lib/velatrix", "/home/ann/.local/share/velatrix");
    const QString data = "/home/ann/.local/share/velatrix/";
    MemberRecord ann;
    ann.selected = 1;
    ann.name = "Ann";
    // A default MemberRecord, with nothing selected, gets its reports under Guest.
    const MemberRecord guest;
    EXPECT_EQ(DataPaths::memberDatabase(app), data + "UserData.mdb");
    EXPECT_EQ(DataPaths::productDatabase(app), data + "Product.mdb");
    EXPECT_EQ(DataPaths::memberPictureFile(app, "Ann"), data + "PreSetting/member_image/Ann.bmp");
    EXPECT_EQ(DataPaths::defaultProductPicture(app),
              data + "PreSetting/product_image/nopicture.bmp");
    EXPECT_EQ(ReportPaths::visitFolder(app, ann, "202401011200"),
              data + "Reports/Ann/202401011200");
    EXPECT_EQ(ReportPaths::memberReportFolder(app, guest), data + "Reports/Guest");
    EXPECT_TRUE(ReportPaths::savedReportFile(app, ann, "Summary", QDateTime::currentDateTime())
                    .startsWith(data + "Guests-Image/Ann/Report/"));
    EXPECT_EQ(DataPaths::standardMemberPicture(app), "/usr/lib/velatrix/standard/photo/women.bmp");
}

} // namespace
