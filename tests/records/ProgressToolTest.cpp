// velatrix-report --progress run as a separate process from a copy of the
// program folder, the way a salon's export script runs it.
#include "TempProgramFolder.h"
#include "VisitInfoFixture.h"

#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// A status of -1 stands for a run that did not end with a normal exit.
struct Outcome {
    int status;
    QString out;
    QString err;
};

class ProgressToolTest : public ::testing::Test {
protected:
    // The tool is run from the copied program folder with --progress put before the given
    // arguments, and the test waits up to 60 seconds.
    Outcome run(const QStringList& args) {
        QProcess process;
        process.start(dir.path() + QStringLiteral("velatrix-report"),
                      QStringList{QStringLiteral("--progress")} + args);
        process.waitForFinished(60000);
        // Only a normal exit reports its code, so a crash cannot pass as status 0 or 2.
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // The copy also takes the tool itself, so the test runs it from the copied folder.
    TempProgramFolder dir{"Language", "PreSetting", "icons", "velatrix-report"};
};

TEST_F(ProgressToolTest, WritesThePageAndOneLinePerReadableVisit) {
    dir.write("Reports/Anna/202403030905/info.ini",
              visitInfo({90, 85, 70, 60, 55, 100, 80, 79}, {1, 1, 1, 1, 1, 1, 1, 6, 1}, "steady",
                        "usb", "Cream;"));
    // Its spreads are all -1; the visit still counts as readable and gets its line.
    dir.write("Reports/Anna/202401150830/info.ini",
              visitInfo({80, 85, 70, 60, 55, 90, 80, 60}, {-1, -1, -1, -1, -1, -1, -1, -1, -1}));
    dir.write("Reports/Anna/202402020202/info.ini", "[0]\r\nscore=12\r\n");
    const QString pdf = dir.file("anna.pdf");
    const QString png = dir.file("anna.png");
    const Outcome o = run({dir.file("Reports/Anna"), "--pdf", pdf, "--png", png});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    // The lines run oldest first: the stamp, eight scores and their truncated average, 580 / 8 =
    // 72.5 giving 72 and 619 / 8 = 77.375 giving 77.
    EXPECT_EQ(o.out, QStringLiteral("202401150830 80 85 70 60 55 90 80 60 72\n"
                                    "202403030905 90 85 70 60 55 100 80 79 77\n"));
    // The damaged visit is named, not drawn.
    EXPECT_EQ(o.err.count('\n'), 1) << o.err.toStdString();
    EXPECT_TRUE(o.err.contains(QStringLiteral("202402020202")));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The PDF file has to start with the PDF signature.
    EXPECT_EQ(file.read(5), "%PDF-");
    EXPECT_EQ(QImage(png).size(), QSize(990, 700));
}

TEST_F(ProgressToolTest, NoReadableVisitOrBadArgumentsExitTwo) {
    dir.write("Reports/Bea/202402020202/info.ini", "[0]\r\nscore=12\r\n");
    dir.write("Reports/Cleo/.keep", "");
    // The cases are: only a damaged visit, an empty folder, a missing folder, no arguments, and
    // --pdf with no file after it.
    for (const QStringList& args :
         {QStringList{dir.file("Reports/Bea")}, QStringList{dir.file("Reports/Cleo")},
          QStringList{dir.file("Reports/Nobody")}, QStringList{},
          QStringList{dir.file("Reports/Bea"), "--pdf"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const Outcome o = run(args);
        EXPECT_EQ(o.status, 2);
        EXPECT_TRUE(o.out.isEmpty());
        // Each error goes to standard error, prefixed with the tool's name.
        EXPECT_TRUE(o.err.startsWith(QStringLiteral("velatrix-report: "))) << o.err.toStdString();
    }
}

} // namespace
