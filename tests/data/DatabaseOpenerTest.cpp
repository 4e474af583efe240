#include "DatabaseOpener.h"
#include "TempProgramFolder.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// A failed open must leave no connection under the name: the caller does not
// close what it never got, and a left-over name would refuse the next open.
struct RefusedFile {
    const char* label;
    QByteArray content; // empty: no file at all
};

// Test names carry the printed parameter: keep them short and plain.
void PrintTo(const RefusedFile& c, std::ostream* os) {
    *os << c.label;
}

class RefusedOpen : public ::testing::TestWithParam<RefusedFile> {
protected:
    TempProgramFolder folder;
};

TEST_P(RefusedOpen, FailsNamingWhyAndLeavesNoConnection) {
    const QString path = folder.file("UserData.mdb");
    if (!GetParam().content.isEmpty())
        folder.write("UserData.mdb", GetParam().content);
    const QStringList before = QSqlDatabase::connectionNames();
    const QString name = DatabaseOpener::uniqueConnectionName();

    QString why;
    EXPECT_FALSE(DatabaseOpener::openFile(name, path, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(QSqlDatabase::connectionNames(), before);
    EXPECT_EQ(QFileInfo::exists(path), !GetParam().content.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedOpen,
                         ::testing::Values(RefusedFile{"Missing", {}},
                                           RefusedFile{"NotADatabase", QByteArray(64 * 1024, 'x')}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(DatabaseOpener, OpenedFileKeepsItsNameAndWritesThroughTheJournal) {
    TempProgramFolder folder;
    const QString path = folder.file("Product.mdb");
    ASSERT_TRUE(DatabaseOpener::ensureFile(path, DataConnection::Kind::Products, nullptr));
    const QString name = DatabaseOpener::uniqueConnectionName();
    EXPECT_NE(name, DatabaseOpener::uniqueConnectionName());

    QString why;
    ASSERT_TRUE(DatabaseOpener::openFile(name, path, &why)) << why.toStdString();
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        EXPECT_TRUE(db.isOpen());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("PRAGMA journal_mode") && q.next());
        EXPECT_EQ(q.value(0).toString(), "delete");
        ASSERT_TRUE(q.exec("PRAGMA synchronous") && q.next());
        EXPECT_EQ(q.value(0).toInt(), 2); // FULL
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace
