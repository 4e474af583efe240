// The real program in a real window: start-up chain, workspace and the
// single-instance rule, on a private X server and a temporary program folder.
#include "TempProgramFolder.h"
#include "XvfbDisplay.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Every file below the folder with its size, time stamp and content hash.
QStringList snapshot(const QString& folder) {
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString line = info.filePath() + ' ' + QString::number(info.size()) + ' ' +
                       QString::number(info.lastModified().toMSecsSinceEpoch());
        if (info.isFile()) {
            QFile f(info.filePath());
            f.open(QIODevice::ReadOnly);
            line += ' ' + QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5).toHex();
        }
        entries << line;
    }
    entries.sort();
    return entries;
}

// Pixels of area that differ between two pictures (a screenshot carries a
// colour space that QImage's own comparison would count as a difference).
int differingPixels(const QImage& a, const QImage& b, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    }
    return count;
}

bool waitFor(const std::function<bool()>& condition, int ms) {
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (condition())
            return true;
        QThread::msleep(100);
    }
    return condition();
}

class ProgramSmoke : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.running()) << "Xvfb could not start";
        for (const char* entry : {"velatrix", "Language", "PreSetting", "icons"}) {
            if (QFileInfo::exists(TempProgramFolder::builtProgramFolder() + entry))
                dir.copy(QString::fromLatin1(entry));
        }
    }
    void TearDown() override {
        for (QProcess* p : {&first, &second}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
    }
    void start(QProcess& p, const QString& xdgDataHome = {}) {
        QProcessEnvironment env = display.environment();
        if (!xdgDataHome.isEmpty())
            env.insert("XDG_DATA_HOME", xdgDataHome);
        p.setProcessEnvironment(env);
        p.setProgram(dir.file("velatrix"));
        p.setWorkingDirectory(QDir::tempPath()); // never the program folder
        p.start();
        ASSERT_TRUE(p.waitForStarted(10000)) << p.errorString().toStdString();
    }
    // The start page is the one 1360 x 760 window; the background covers the screen.
    bool startPageShown() const { return display.windowTree().contains("1360x760+"); }
    bool backgroundShown() const { return display.windowTree().contains("1600x900+0+0"); }

    XvfbDisplay display;
    TempProgramFolder dir;
    QProcess first;
    QProcess second;
};

TEST_F(ProgramSmoke, StartsIntoTheStartPageAndRefusesASecondInstance) {
    start(first);
    ASSERT_TRUE(waitFor([&] { return startPageShown(); }, 60000))
        << display.windowTree().toStdString();
    EXPECT_TRUE(backgroundShown()) << display.windowTree().toStdString();
    EXPECT_TRUE(QFileInfo(dir.file("Guests-Image")).isDir());
    EXPECT_TRUE(QFileInfo(dir.file("Reports")).isDir());

    const QString shot = TempProgramFolder::artifactsFolder() + "startup.png";
    ASSERT_TRUE(display.screenshot(shot));
    // The background the X server shows for the window (the program hands it
    // the picture) is the picture stretched smoothly over the screen, as the
    // window would paint it; the strips above and below the page show it.
    const QImage screen = QImage(shot).convertToFormat(QImage::Format_RGB32);
    QImage expected(1600, 900, QImage::Format_RGB32);
    {
        QPainter p(&expected);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(expected.rect(), QImage(dir.file("icons/home_bk.bmp")));
    }
    ASSERT_EQ(screen.size(), expected.size());
    for (const QRect strip : {QRect(0, 0, 1600, 70), QRect(0, 830, 1600, 70)})
        EXPECT_EQ(differingPixels(screen, expected, strip), 0) << strip.y();

#ifndef VELATRIX_SANITIZED_BUILD
    // OpenCV comes with the program's first OpenCV call, not for the start page
    // (a sanitizer build links it as usual).
    QFile maps(QStringLiteral("/proc/%1/maps").arg(first.processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("libopencv"));
#endif

    const QStringList before = snapshot(dir.path());
    start(second);
    // The second process shows its tip for two seconds and ends by itself.
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(second.readAllStandardError().contains("already running"));
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(snapshot(dir.path()), before);
}

// An installed program folder (marked by the package) is never written: the
// first start fills the user's data folder with the defaults and the databases.
TEST_F(ProgramSmoke, PackagedProgramKeepsItsDataInTheUsersFolder) {
    dir.write("packaged", "");
    const QStringList before = snapshot(dir.path());
    TempProgramFolder home;
    start(first, home.path());
    ASSERT_TRUE(waitFor([&] { return startPageShown(); }, 60000))
        << display.windowTree().toStdString();
    for (const char* entry : {"UserData.mdb", "Product.mdb", "PreSetting/presetting.ini",
                              "PreSetting/member_image/default.bmp",
                              "PreSetting/product_image/nopicture.bmp", "Guests-Image", "Reports"})
        EXPECT_TRUE(QFileInfo::exists(home.file("velatrix/") + entry)) << entry;
    EXPECT_EQ(home.read("velatrix/PreSetting/presetting.ini"),
              dir.read("PreSetting/presetting.ini"));
    EXPECT_EQ(snapshot(dir.path()), before);
}

TEST_F(ProgramSmoke, NameIsFreeAgainAfterACrash) {
    start(first);
    ASSERT_TRUE(waitFor([&] { return startPageShown(); }, 60000));
    first.kill(); // no shutdown code runs
    first.waitForFinished(5000);
    start(second);
    EXPECT_TRUE(waitFor([&] { return startPageShown(); }, 60000));
    EXPECT_EQ(second.state(), QProcess::Running);
}

} // namespace
