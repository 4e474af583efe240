// velatrix-db as a separate process against a real PostgreSQL server: a
// station's files into the server (twice: the second run adds nothing) and
// back out as files that read like the originals.
#include "CTessalyApp.h"
#include "DataConnection.h"
#include "MemberTable.h"
#include "PostgresServer.h"
#include "ProductTable.h"
#include "ServerSchema.h"
#include "ServerTransfer.h"
#include "TempProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// status stays -1 when the tool does not finish within 120 seconds or ends abnormally; out and err
// stay empty on a timeout.
struct ToolRun {
    int status = -1;
    QString out;
    QString err;
};

ToolRun velatrixDb(const QStringList& arguments) {
    QProcess p;
    // The tool runs from the build's program folder; no station folder holds a copy of it.
    p.start(TempProgramFolder::builtProgramFolder() + "velatrix-db", arguments);
    ToolRun r;
    if (!p.waitForFinished(120000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// Every row of a local database file, every column and the picture's bytes.
QStringList rowsOf(const QString& file, DataConnection::Kind kind) {
    const QStringList& columns =
        kind == DataConnection::Kind::Members ? MemberTable::columns() : ProductTable::columns();
    DataConnection db;
    if (!db.Connect(file) || !db.OpenQuery(DataConnection::Query::All))
        return {"cannot open: " + db.lastError()};
    QStringList rows;
    while (!db.AtEnd()) {
        QStringList fields;
        for (const QString& c : columns)
            fields << (c == "Photo" ? QString::fromLatin1(db.PictureBytes().toHex())
                                    : db.FieldText(c));
        // One string per row, so a failed comparison of two lists shows which rows differ.
        rows << fields.join('|');
        db.MoveNext();
    }
    return rows;
}

TEST(DbTool, ImportTwiceAddsNothingAndExportGivesTheStationBack) {
    PostgresServer server;
    VELATRIX_NEED_POSTGRES(server);

    // An existing station with hostile names, a picture and a product.
    TempProgramFolder station;
    // The explicit length keeps all 12 bytes, including the NUL and the 0xff after it.
    station.write("face.bmp", QByteArray("BM\0\xff picture", 12));
    {
        // The scope closes the tables and the application before the tool reads the files.
        CTessalyApp app(station.path());
        MemberTable members(app);
        ASSERT_TRUE(members.open()) << members.lastError().toStdString();
        for (const char* name :
             {"Anna", "O'Brien\"; drop table members; --", "王小明\n第二行", "tab\there", "%_\\"}) {
            MemberRecord r;
            r.name = QString::fromUtf8(name);
            r.remark = "remark of " + r.name;
            r.picturePath = station.file("face.bmp");
            ASSERT_EQ(members.add(r), DataResult::Ok) << members.lastError().toStdString();
        }
        members.close();
        ProductTable products(app);
        ASSERT_TRUE(products.open());
        ProductRecord cream;
        cream.type = "Cream";
        cream.name = "Cream 'deluxe'";
        cream.price = "12.50";
        ASSERT_EQ(products.add(cream), DataResult::Ok);
    }
    // This Setup.ini names the service, so the first import needs no --service.
    station.write("Setup.ini", PostgresServer::stationSettings());
    // Two visits, one of a hostile name, and an unfinished save's staging folder.
    station.write("Reports/Anna/202612130905/info.ini", "[0]\r\nscore=70\r\n");
    station.write("Reports/Anna/202612130905/0.jpg", QByteArray("\xff\xd8jpeg\0", 7));
    station.write("Reports/O'Brien \"x\"/202612131010/info.ini", "[0]\r\nscore=60\r\n");
    // A staging folder is not a visit: the import counts two visits, and the export leaves it out.
    station.write("Reports/Anna/.staging-1/info.ini", "half");

    // The service from the station's Setup.ini.
    const ToolRun first = velatrixDb({"import", station.path()});
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains("members: 5 copied, 0 skipped")) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains("products: 1 copied, 0 skipped")) << first.out.toStdString();
    EXPECT_TRUE(first.out.contains("visits: 2 copied, 0 skipped")) << first.out.toStdString();
    // A line break in a name stays on its line.
    EXPECT_TRUE(first.out.contains("(王小明\\n第二行)")) << first.out.toStdString();

    // The second run names the service explicitly. Everything already on the server is reported as
    // skipped, and the members table still counts 5.
    const ToolRun second =
        velatrixDb({"--service", PostgresServer::kService, "import", station.path()});
    ASSERT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains("members: 0 copied, 5 skipped")) << second.out.toStdString();
    EXPECT_TRUE(second.out.contains("products: 0 copied, 1 skipped")) << second.out.toStdString();
    EXPECT_TRUE(second.out.contains("visits: 0 copied, 2 skipped")) << second.out.toStdString();
    QString count;
    ASSERT_TRUE(server.psql("select count(*) from members", &count, PostgresServer::kService));
    EXPECT_EQ(count, "5");

    TempProgramFolder out;
    const ToolRun exported =
        velatrixDb({"--service", PostgresServer::kService, "export", out.path() + "copy"});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    for (const auto kind : {DataConnection::Kind::Members, DataConnection::Kind::Products}) {
        const QString name = kind == DataConnection::Kind::Members ? "UserData.mdb" : "Product.mdb";
        // Each exported database must give the same rows, pictures included, as the station's own
        // file.
        EXPECT_EQ(rowsOf(out.file("copy/" + name), kind), rowsOf(station.file(name), kind))
            << name.toStdString();
    }
    for (const QString& visit :
         {QString("Reports/Anna/202612130905"), QString("Reports/O'Brien \"x\"/202612131010")}) {
        // Every file of both visits, including the JPEG's NUL byte, must come back byte for byte.
        for (const QString& file : QDir(station.file(visit)).entryList(QDir::Files))
            EXPECT_EQ(out.read("copy/" + visit + "/" + file), station.read(visit + "/" + file))
                << (visit + "/" + file).toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(out.file("copy/Reports/Anna/.staging-1")));
    EXPECT_TRUE(QFileInfo(out.file("copy/Guests-Image")).isDir());
    // Exported again over the first export: replaced whole, the same rows.
    const ToolRun again =
        velatrixDb({"--service", PostgresServer::kService, "export", out.path() + "copy"});
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    EXPECT_EQ(rowsOf(out.file("copy/UserData.mdb"), DataConnection::Kind::Members).size(), 5);
}

TEST(DbTool, RefusesWithoutAServiceOrAServer) {
    TempProgramFolder station;
    // The empty station has no Setup.ini naming a service, so this is a usage error (exit 2), like
    // the service name containing a space below.
    const ToolRun noService = velatrixDb({"import", station.path()});
    EXPECT_EQ(noService.status, 2);
    EXPECT_TRUE(noService.err.contains("--service")) << noService.err.toStdString();

    const ToolRun badName = velatrixDb({"--service", "a b", "export", station.path()});
    EXPECT_EQ(badName.status, 2);

    // A service no service file names: the server's own message, no rows.
    qputenv("PGSERVICEFILE", QFile::encodeName(station.file("none.conf")));
    const ToolRun away = velatrixDb({"--service", "nowhere", "export", station.path() + "out"});
    qunsetenv("PGSERVICEFILE");
    EXPECT_EQ(away.status, 1);
    EXPECT_TRUE(away.err.contains("service nowhere")) << away.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(station.file("out/UserData.mdb")));
}

TEST(DbTool, PrintableKeepsEachNameOnOneLine) {
    // Line break, tab and backslash become two-character escapes, 0x01 becomes \x01, and the
    // non-Latin character stays as it is.
    EXPECT_EQ(ServerTransfer::printable(QString::fromUtf8("a\nb\tc\\d\x01"
                                                          "王")),
              QString::fromUtf8("a\\nb\\tc\\\\d\\x01王"));
}

} // namespace
