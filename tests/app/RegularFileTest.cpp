// Reading only regular files of bounded size: what a visit folder or a program
// folder may hold instead of a file must neither block nor flood the reader.
#include "RegularFile.h"
#include "TempProgramFolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(RegularFileTest, ReadsARegularFileWholeAndUpToTheCap) {
    TempProgramFolder dir;
    dir.write(QStringLiteral("a.txt"), "hello");
    dir.write(QStringLiteral("empty.txt"), {});
    QByteArray bytes = "old";
    QString error;
    ASSERT_TRUE(RegularFile::read(dir.file(QStringLiteral("a.txt")), 5, &bytes, &error));
    EXPECT_EQ(bytes, "hello");
    ASSERT_TRUE(RegularFile::read(dir.file(QStringLiteral("empty.txt")), 5, &bytes, &error));
    EXPECT_TRUE(bytes.isEmpty());
    // A symbolic link to a regular file is that file.
    QFile::link(dir.file(QStringLiteral("a.txt")), dir.file(QStringLiteral("link.txt")));
    EXPECT_TRUE(RegularFile::read(dir.file(QStringLiteral("link.txt")), 5, &bytes, &error));
}

// Each kind of non-file is refused at once, naming the path and the reason,
// and leaves the caller's bytes alone.
TEST(RegularFileTest, RefusesWhatIsNotARegularFileOfBoundedSize) {
    TempProgramFolder dir;
    dir.write(QStringLiteral("big.txt"), QByteArray(4097, 'x'));
    ::mkfifo(QFile::encodeName(dir.file(QStringLiteral("fifo"))).constData(), 0644);
    QFile::link(QStringLiteral("/dev/zero"), dir.file(QStringLiteral("zero")));
    QDir().mkpath(dir.file(QStringLiteral("folder")));
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {{"big.txt", "too large"},
                          {"fifo", "not an ordinary file"},
                          {"zero", "not an ordinary file"},
                          {"folder", "not an ordinary file"},
                          {"missing", "does not exist"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QString::fromLatin1(c.name));
        QByteArray bytes = "kept";
        QString error;
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(RegularFile::read(path, 4096, &bytes, &error));
        EXPECT_LT(clock.elapsed(), 2000); // a FIFO without a writer must not block
        EXPECT_EQ(bytes, "kept");
        EXPECT_TRUE(error.startsWith(path + QStringLiteral(": "))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }
}

} // namespace
