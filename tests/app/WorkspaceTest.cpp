/*
 * Checks that Workspace::prepare creates the program's subfolders, leaves existing content alone
 * and records the image and skin folder paths on the app. It also checks that LanguageSetting
 * reads and writes a language index in Setup.ini, and that a SingleInstance name is held by one
 * process at a time. Each test builds its own TempProgramFolder and a CTessalyApp rooted in it, so
 * no test sees another's files.
 */
#include "Workspace.h"
#include "CTessalyApp.h"
#include "LanguageSetting.h"
#include "SingleInstance.h"
#include "TempProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(Workspace, CreatesMissingFoldersAndKeepsExistingOnes) {
    TempProgramFolder dir;
    // This report file already exists before prepare runs; it must come through unchanged, so
    // existing folders are kept rather than recreated.
    dir.write("Reports/Ann/202401011200/info.ini", "[x]\n");
    CTessalyApp app(dir.path());
    Workspace::prepare(app);
    EXPECT_TRUE(QFileInfo(dir.file("Guests-Image")).isDir());
    EXPECT_EQ(dir.read("Reports/Ann/202401011200/info.ini"), "[x]\n");
    // The image folder is expected without a trailing slash and the skin folder with one.
    EXPECT_EQ(app.m_imageFolder, dir.path() + "Guests-Image");
    EXPECT_EQ(app.m_skinFolder, dir.path() + "icons/");
}

TEST(Workspace, FolderThatCannotBeCreatedIsIgnored) {
    TempProgramFolder dir;
    // A plain file takes the Guests-Image path, so that folder cannot be created; prepare must
    // still go on and create the others, such as Reports.
    dir.write("Guests-Image", "a file in the way");
    CTessalyApp app(dir.path());
    Workspace::prepare(app); // must not throw or crash
    EXPECT_TRUE(QFileInfo(dir.file("Reports")).isDir());
}

TEST(LanguageSetting, ReadsTheRememberedChoice) {
    struct Case {
        const char* content; // nullptr: no file
        int expected;
    };
    // 1 and 2 read back as stored, the out-of-range values 3 and -1 both read as -1, and a missing
    // file, a missing key or unparsable bytes read as 0.
    const Case cases[] = {
        {nullptr, 0},
        {"[setup]\nlanguage=1\n", 1},
        {"[setup]\nlanguage=2\n", 2},
        {"[setup]\nlanguage=3\n", -1},
        {"[setup]\nlanguage=-1\n", -1},
        {"[setup]\n", 0},
        {"\x01\x02garbage", 0},
    };
    for (const Case& c : cases) {
        TempProgramFolder dir;
        if (c.content)
            dir.write("Setup.ini", c.content);
        CTessalyApp app(dir.path());
        EXPECT_EQ(LanguageSetting::read(app), c.expected) << (c.content ? c.content : "none");
    }
}

TEST(LanguageSetting, WriteCreatesTheFileAndKeepsOtherEntries) {
    TempProgramFolder dir;
    CTessalyApp app(dir.path());
    // Nothing exists yet, so write has to create Setup.ini itself.
    ASSERT_TRUE(LanguageSetting::write(app, 2));
    EXPECT_EQ(LanguageSetting::read(app), 2);
    // CRLF endings and an extra key make the exact comparison show that write changes only the
    // language value and keeps the rest of the file byte for byte.
    dir.write("Setup.ini", "[setup]\r\nlanguage=2\r\nother=x\r\n");
    ASSERT_TRUE(LanguageSetting::write(app, 0));
    EXPECT_EQ(dir.read("Setup.ini"), "[setup]\r\nlanguage=0\r\nother=x\r\n");
}

// The name is held per process: a second process is refused while the first
// lives, and the name is free again the moment the holder dies, however it dies.
TEST(SingleInstance, HeldByOneProcessAndReleasedWhenItDies) {
    const std::string name = "VelatrixTest-" + std::to_string(getpid());
    // The child writes one byte, 'y' or 'n', after acquire returns, so the parent never tests the
    // name before the holder has tried to take it.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        SingleInstance instance(name);
        const char ok = instance.acquire() ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        // pause keeps the child alive and holding the name until the SIGKILL; _exit skips atexit
        // handlers if it ever wakes.
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    {
        // Scoped so the refused instance is destroyed before the holder is killed.
        SingleInstance second(name);
        EXPECT_FALSE(second.acquire());
    }
    kill(holder, SIGKILL); // a crash: no clean-up code runs
    // Reaping the child ensures the holder is fully gone before the third instance tries.
    waitpid(holder, nullptr, 0);
    SingleInstance third(name);
    EXPECT_TRUE(third.acquire());
    close(ready[0]);
    close(ready[1]);
}

} // namespace
