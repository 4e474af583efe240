#include "DataFolder.h"
#include "CTessalyApp.h"
#include "TempProgramFolder.h"
#include "Workspace.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

TEST(DataFolder, ChoiceByProgramFolderAndEnvironment) {
    struct Case {
        bool writable;
        const char* xdg;
        const char* expected;
    };
    const Case cases[] = {
        // A writable program folder keeps its own layout whatever the environment says.
        {true, "", "/opt/v/"},
        {true, "/data/x", "/opt/v/"},
        {false, "", "/home/ann/.local/share/velatrix/"},
        {false, "/data/x", "/data/x/velatrix/"},
        {false, "/data/x/", "/data/x/velatrix/"},
        // A relative XDG_DATA_HOME is ignored, as the base directory rules say.
        {false, "relative/dir", "/home/ann/.local/share/velatrix/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataFolder::chooseFor("/opt/v", c.writable, c.xdg, "/home/ann"), c.expected)
            << c.writable << " '" << c.xdg << "'";
}

// The real decision: a folder this process can write is portable unless a
// package marked it; the marked folder's data goes to XDG_DATA_HOME.
TEST(DataFolder, PackagedMarkerSendsDataToTheUserFolder) {
    TempProgramFolder program;
    TempProgramFolder home;
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    EXPECT_EQ(DataFolder::choose(program.path()), program.path());
    program.write(DataFolder::kPackagedMarker, "");
    EXPECT_EQ(DataFolder::choose(program.path()), home.path() + "velatrix/");
    qunsetenv("XDG_DATA_HOME");
    EXPECT_TRUE(DataFolder::choose(program.path()).endsWith("/.local/share/velatrix/"));
    if (!oldXdg.isEmpty())
        qputenv("XDG_DATA_HOME", oldXdg);
}

// First start copies the shipped defaults; a later start copies nothing and
// never overwrites what the station changed, nor a file the package changed.
TEST(DataFolder, SeedCopiesDefaultsOnceAndNeverOverwrites) {
    TempProgramFolder program;
    program.write("PreSetting/presetting.ini", "[shipped]\n");
    program.write("PreSetting/member_image/default.bmp", "BMmember");
    program.write("PreSetting/product_image/nopicture.bmp", "BMproduct");
    program.write("PreSetting/image/type1.jpg", "read-only resource");
    program.write("Language/English.ini", "[Setting]\n");
    TempProgramFolder data;
    const QString folder = data.path() + "velatrix/";

    QString error;
    EXPECT_EQ(DataFolder::seed(program.path(), folder, &error), 3);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(data.read("velatrix/PreSetting/presetting.ini"), "[shipped]\n");
    EXPECT_EQ(data.read("velatrix/PreSetting/member_image/default.bmp"), "BMmember");
    EXPECT_EQ(data.read("velatrix/PreSetting/product_image/nopicture.bmp"), "BMproduct");
    EXPECT_FALSE(QFileInfo::exists(folder + "PreSetting/image"));
    EXPECT_FALSE(QFileInfo::exists(folder + "Language"));
    // Copied files belong to the user even when the install's are read-only.
    EXPECT_TRUE(QFileInfo(folder + "PreSetting/presetting.ini").isWritable());

    data.write("velatrix/PreSetting/presetting.ini", "[changed by the station]\n");
    QFile::remove(folder + "PreSetting/product_image/nopicture.bmp");
    program.write("PreSetting/member_image/default.bmp", "BMnewer");
    EXPECT_EQ(DataFolder::seed(program.path(), folder), 1);
    EXPECT_EQ(data.read("velatrix/PreSetting/presetting.ini"), "[changed by the station]\n");
    EXPECT_EQ(data.read("velatrix/PreSetting/member_image/default.bmp"), "BMmember");
    EXPECT_EQ(data.read("velatrix/PreSetting/product_image/nopicture.bmp"), "BMproduct");
    EXPECT_EQ(DataFolder::seed(program.path(), folder), 0);
}

// With a separate data folder every changeable path leads there and every
// resource path stays in the program folder.
TEST(DataFolder, ApplicationPathsFollowTheDataFolder) {
    TempProgramFolder program;
    TempProgramFolder data;
    CTessalyApp app(program.path(), data.path());
    Workspace::prepare(app);
    EXPECT_EQ(app.settingsFile(), data.path() + "Setup.ini");
    EXPECT_EQ(app.presettingFile(), data.path() + "PreSetting/presetting.ini");
    EXPECT_EQ(app.m_imageFolder, data.path() + "Guests-Image");
    EXPECT_EQ(app.m_skinFolder, program.path() + "icons/");
    EXPECT_TRUE(QFileInfo(data.file("Guests-Image")).isDir());
    EXPECT_TRUE(QFileInfo(data.file("Reports")).isDir());
    EXPECT_FALSE(QFileInfo::exists(program.file("Guests-Image")));
    EXPECT_FALSE(QFileInfo::exists(program.file("Reports")));

    CTessalyApp portable(program.path());
    EXPECT_EQ(portable.m_userDataFolder, program.path());
}

} // namespace
