/*
 * Tests the velatrix-backup tool as a separate process, working on a temporary portable program
 * folder that holds a copy of the tool beside the station's data. SetUp fills that folder with
 * both databases and a sample of every kind of station file. run() starts the tool from a given
 * folder, so the tool works on the folder it sits in, and returns its exit code and error text.
 * Archives go to a second folder, and results are compared through filesOf and rowsOf. The
 * snapshot test calls StationBackup directly while a forked child keeps writing to the member
 * database.
 */
#include "DataConnection.h"
#include "SingleInstance.h"
#include "StationBackup.h"
#include "TempProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>

#include <csignal>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// status is the exit code after a normal exit and -1 otherwise (see run); err holds everything the
// tool wrote to standard error.
struct Outcome {
    int status;
    QString err;
};

// Every file of a folder (relative path -> bytes), the databases by their rows.
QMap<QString, QByteArray> filesOf(const QString& folder, const QStringList& skip = {}) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(folder).relativeFilePath(path);
        // skip entries are matched against the path relative to folder, so "LastBackup.ini" means
        // the top-level file only. Databases are compared through rowsOf rather than by their
        // bytes, and archives are left out as well.
        if (skip.contains(relative) || relative.endsWith(".tar") || relative.endsWith(".mdb"))
            continue;
        QFile f(path);
        // EXPECT rather than ASSERT: a file that cannot be read records a failure, goes in with
        // empty bytes, and the walk goes on.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files[relative] = f.readAll();
    }
    return files;
}

// Each member becomes "Number|Name", in the order the query returns them. A database that will not
// open gives a single "cannot open: ..." entry, so a comparison fails with the reason instead of
// matching an empty list.
QStringList rowsOf(const QString& database) {
    DataConnection db;
    QStringList rows;
    if (!db.Connect(database) || !db.OpenQuery(DataConnection::Query::All))
        return {QStringLiteral("cannot open: ") + db.lastError()};
    while (!db.AtEnd()) {
        rows << db.FieldText("Number") + '|' + db.FieldText("Name");
        db.MoveNext();
    }
    return rows;
}

// Writes to a database through SQLite directly, bypassing DataConnection, so the test can seed or
// change the station's data behind the tool's back.
void exec(const QString& database, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(database).constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class BackupTest : public ::testing::Test {
protected:
    // Both databases get their schemas first, then three members and one product. The files cover
    // settings, presets, a member picture, a shipped image, a visit with a 5000-byte picture, a
    // guest report under a non-Latin name and the Outbox file.
    void SetUp() override {
        ASSERT_TRUE(DataConnection::EnsureFile(station.file("UserData.mdb"),
                                               DataConnection::Kind::Members));
        ASSERT_TRUE(DataConnection::EnsureFile(station.file("Product.mdb"),
                                               DataConnection::Kind::Products));
        exec(station.file("UserData.mdb"),
             "insert into info (Number, Name) values ('1', 'Ann'), ('2', '王芳'), ('3', 'Guest')");
        exec(station.file("Product.mdb"),
             "insert into info (Number, Type, Name) values ('7', 'Cream', 'Rose')");
        station.write("Setup.ini", "[setup]\r\nlanguage=2\r\n");
        station.write("PreSetting/presetting.ini", "[x]\r\n");
        station.write("PreSetting/member_image/Ann.bmp", "BMann");
        station.write("PreSetting/image/type1.jpg", "shipped resource");
        station.write("Reports/Ann/202401011200/info.ini", "[scores]\r\n");
        station.write("Reports/Ann/202401011200/1.jpg", QByteArray(5000, 'j'));
        station.write("Guests-Image/王芳/Report/王芳_Summary.bmp", "BMreport");
        station.write("Outbox/station", "a1b2");
    }

    Outcome run(const QStringList& args, const QString& instance = {},
                const TempProgramFolder* folder = nullptr) {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without an explicit instance, the name is private to this test process, so no program
        // running elsewhere makes restore refuse.
        env.insert("VELATRIX_INSTANCE", instance.isEmpty() ? privateInstance() : instance);
        process.setProcessEnvironment(env);
        // The tool's location picks the station it works on: the station folder by default, or
        // another program folder such as a fresh one.
        process.start((folder ? folder : &station)->file("velatrix-backup"), args);
        process.waitForFinished(60000);
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardError())};
    }

    // For example, a test process with pid 4242 gets "backup-test-4242".
    static QString privateInstance() { return QStringLiteral("backup-test-%1").arg(getpid()); }

    // A portable program folder: the tool keeps its data beside itself.
    TempProgramFolder station{"velatrix-backup"};
    // Archives are written here, outside every station folder under test.
    TempProgramFolder elsewhere;
};

TEST_F(BackupTest, RestoredStationHasEveryMemberProductAndVisit) {
    const QString tar = elsewhere.file("station.tar");
    // Files outside the station's data: the tool itself, and the marker that create writes
    // (checked below).
    const QStringList kept{"velatrix-backup", "LastBackup.ini"};
    const QMap<QString, QByteArray> before = filesOf(station.path(), kept);
    const QStringList members = rowsOf(station.file("UserData.mdb"));
    ASSERT_EQ(members.size(), 3);
    Outcome o = run({"create", tar});
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_TRUE(QFile::exists(station.file("LastBackup.ini")));

    // The station moves on after the backup.
    exec(station.file("UserData.mdb"), "insert into info (Number, Name) values ('4', 'Bea')");
    station.write("Reports/Bea/202402021200/info.ini", "[scores]\r\n");
    QFile::remove(station.file("Reports/Ann/202401011200/1.jpg"));
    const QMap<QString, QByteArray> changed = filesOf(station.path(), kept);

    // The station holds data, so restore without --force exits 1, names the option and leaves
    // every file and all four members as they were.
    o = run({"restore", tar});
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.err.contains("--force")) << o.err.toStdString();
    EXPECT_EQ(filesOf(station.path(), kept), changed);
    EXPECT_EQ(rowsOf(station.file("UserData.mdb")).size(), 4);

    // With --force the folder returns exactly to its state before the backup: Bea's visit is gone,
    // Ann's picture is back and there are three members again.
    o = run({"restore", "--force", tar});
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(filesOf(station.path(), kept), before);
    EXPECT_EQ(rowsOf(station.file("UserData.mdb")), members);
    EXPECT_EQ(rowsOf(station.file("Product.mdb")), QStringList{"7|Rose"});
    // Nothing of the restore's own work stays behind.
    EXPECT_EQ(QDir(station.path()).entryList(QDir::Hidden | QDir::NoDotAndDotDot).filter("restore"),
              QStringList{});

    // Into an empty data folder (a new machine) no --force is needed.
    TempProgramFolder fresh{"velatrix-backup"};
    // fresh holds only the tool, so nothing would be overwritten.
    o = run({"restore", tar}, {}, &fresh);
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(rowsOf(fresh.file("UserData.mdb")), members);
    EXPECT_EQ(fresh.read("Guests-Image/王芳/Report/王芳_Summary.bmp"), "BMreport");
    EXPECT_EQ(fresh.read("Outbox/station"), "a1b2"); // the server knows the station by it
}

TEST_F(BackupTest, RestoreIsRefusedWhileTheProgramRuns) {
    const QString tar = elsewhere.file("station.tar");
    ASSERT_EQ(run({"create", tar}).status, 0);
    // Written after the backup, so this file shows whether a restore touched the station.
    station.write("Reports/Ann/202401011200/info.ini", "[newer]\r\n");

    const QString instance = privateInstance() + "-running";
    // Holds the single-instance lock under the name the tool derives from VELATRIX_INSTANCE, as a
    // running program would hold it.
    SingleInstance program("Velatrix-" + instance.toStdString());
    ASSERT_TRUE(program.acquire());
    const Outcome o = run({"restore", "--force", tar}, instance);
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(o.err.contains("running")) << o.err.toStdString();
    EXPECT_EQ(station.read("Reports/Ann/202401011200/info.ini"), "[newer]\r\n");
    // Creating a backup is allowed while the program runs.
    EXPECT_EQ(run({"create", elsewhere.file("second.tar")}, instance).status, 0);
}

// Pictures kept on another disk through a link are backed up with what they
// hold, and the running program's half-written replacements stay out.
TEST_F(BackupTest, LinkedFoldersAreBackedUpWithTheirFiles) {
    TempProgramFolder otherDisk;
    otherDisk.write("pictures/Ann/1.jpg", "JPEGann");
    QDir(station.file("Guests-Image")).removeRecursively();
    // Guests-Image becomes a symbolic link to a folder outside the station.
    ASSERT_TRUE(QFile::link(otherDisk.file("pictures"), station.file("Guests-Image")));
    // Named like a replacement the running program has not finished writing; it must stay out of
    // the archive.
    station.write("PreSetting/.presetting.ini.velatrix-new-123", "half written");
    const QString tar = elsewhere.file("station.tar");
    Outcome o = run({"create", tar});
    ASSERT_EQ(o.status, 0) << o.err.toStdString();

    TempProgramFolder fresh{"velatrix-backup"};
    o = run({"restore", tar}, {}, &fresh);
    ASSERT_EQ(o.status, 0) << o.err.toStdString();
    // The link's target is stored as a real folder with its files, not as a link.
    EXPECT_FALSE(QFileInfo(fresh.file("Guests-Image")).isSymLink());
    EXPECT_EQ(fresh.read("Guests-Image/Ann/1.jpg"), "JPEGann");
    EXPECT_FALSE(QFile::exists(fresh.file("PreSetting/.presetting.ini.velatrix-new-123")));
    EXPECT_EQ(fresh.read("PreSetting/presetting.ini"), "[x]\r\n");
}

// Archives that are no station backup are refused before anything is touched.
TEST_F(BackupTest, ForeignOrUnsafeArchivesAreRefused) {
    const QString good = elsewhere.file("station.tar");
    ASSERT_EQ(run({"create", good}).status, 0);
    const QMap<QString, QByteArray> before = filesOf(station.path(), {"LastBackup.ini"});
    // what labels each failure and names its archive; make builds the tree under a temporary root;
    // members are the paths handed to tar, so the archive holds exactly those entries.
    struct Case {
        const char* what;
        std::function<void(const QString& root)> make;
        QStringList members;
    };
    // Each case except the first carries a velatrix-backup.ini, so the refusal has to come from
    // the case's other entry.
    const Case cases[] = {
        {"no manifest", [](const QString& r) { QDir().mkpath(r + "Reports/x"); }, {"Reports"}},
        {"foreign entry",
         [](const QString& r) {
             QFile(r + "velatrix-backup.ini").open(QIODevice::WriteOnly);
             QDir().mkpath(r + "Language");
             QFile(r + "Language/English.ini").open(QIODevice::WriteOnly);
         },
         {"velatrix-backup.ini", "Language/English.ini"}},
        {"link",
         [](const QString& r) {
             QFile(r + "velatrix-backup.ini").open(QIODevice::WriteOnly);
             QDir().mkpath(r + "Reports");
             QFile::link("/etc", r + "Reports/Ann");
         },
         {"velatrix-backup.ini", "Reports"}},
        {"damaged database",
         [](const QString& r) {
             QFile(r + "velatrix-backup.ini").open(QIODevice::WriteOnly);
             QFile f(r + "UserData.mdb");
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(4096, 'x'));
         },
         {"velatrix-backup.ini", "UserData.mdb"}},
    };
    for (const Case& c : cases) {
        TempProgramFolder root;
        c.make(root.path());
        const QString tar = elsewhere.file(QString::fromUtf8(c.what) + ".tar");
        QStringList args{"-cf", tar, "-C", root.path()};
        // With -C root, the entries have names relative to the root, the way a real backup's
        // entries are named.
        ASSERT_EQ(QProcess::execute("tar", args + c.members), 0) << c.what;
        const Outcome o = run({"restore", "--force", tar});
        EXPECT_EQ(o.status, 1) << c.what;
        EXPECT_FALSE(o.err.isEmpty()) << c.what;
        // After each refused archive the station's files and its three members are unchanged.
        EXPECT_EQ(filesOf(station.path(), {"LastBackup.ini"}), before) << c.what;
        EXPECT_EQ(rowsOf(station.file("UserData.mdb")).size(), 3) << c.what;
    }
}

// A snapshot taken while members are being saved one after another opens,
// passes SQLite's check, and holds whole members only: numbers 1..n without a
// gap, each picture complete.
TEST_F(BackupTest, SnapshotWhileMembersAreSavedIsConsistent) {
    const QString database = station.file("UserData.mdb");
    // The table starts empty, so the writer's numbers run 1, 2, 3 ... and a snapshot must hold
    // exactly 1..n.
    exec(database, "delete from info");
    // The child writes one byte after its twentieth commit. The parent waits for it, so every
    // snapshot has at least 20 members.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The writer is its own process with its own SQLite connection, saving members while the
    // backup copies the file.
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(database).constData(), &db);
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "insert into info (Number, Name, Photo) values (?, ?, ?)", -1, &st,
                           nullptr);
        // Each 64 KiB photo is filled with i % 251, so a picture shows which member it belongs to;
        // for example, member 252 gets bytes of 1.
        std::string photo(64 * 1024, '\0');
        for (int i = 1;; ++i) {
            std::fill(photo.begin(), photo.end(), static_cast<char>(i % 251));
            const std::string number = std::to_string(i);
            // begin immediate takes the write lock up front. Each member is one transaction, so
            // any committed state holds whole members 1..i.
            sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
            sqlite3_bind_text(st, 1, number.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, ("Member " + number).c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_blob(st, 3, photo.data(), static_cast<int>(photo.size()), SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
            sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
            if (i == 20)
                (void)!write(ready[1], "r", 1);
            // A salon saves a member now and then, not in a tight loop; the
            // pause keeps the database small enough to copy quickly.
            usleep(2000);
        }
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);

    int lastCount = 0;
    for (int round = 0; round < 3; ++round) {
        const QString tar = elsewhere.file(QString("snap%1.tar").arg(round));
        QString error;
        // Called in-process, with no tool or instance check involved.
        ASSERT_TRUE(StationBackup::create(station.path(), tar, &error)) << error.toStdString();
        TempProgramFolder out;
        ASSERT_EQ(QProcess::execute("tar", {"-xf", tar, "-C", out.path(), "UserData.mdb"}), 0);
        ASSERT_EQ(StationBackup::checkDatabase(out.file("UserData.mdb")), "ok");

        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(out.file("UserData.mdb")).constData(), &db),
                  SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        // Number is stored as text; the cast orders "10" after "2" so the gap check works.
        sqlite3_prepare_v2(db, "select Number, Photo from info order by cast(Number as integer)",
                           -1, &st, nullptr);
        int expected = 1;
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int number = sqlite3_column_int(st, 0);
            const auto* blob = static_cast<const char*>(sqlite3_column_blob(st, 1));
            const int size = sqlite3_column_bytes(st, 1);
            EXPECT_EQ(number, expected);
            ASSERT_EQ(size, 64 * 1024) << number;
            // Every byte must equal number % 251; a picture torn or taken from another member
            // fails here.
            EXPECT_EQ(std::count(blob, blob + size, static_cast<char>(number % 251)), size)
                << number;
            ++expected;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        EXPECT_GE(expected - 1, 20);
        // Snapshots are taken one after another, so a later one never holds fewer members.
        EXPECT_GE(expected - 1, lastCount);
        lastCount = expected - 1;
    }
    // The writer loops without end; it is killed, then reaped so no zombie outlives the test.
    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
}

} // namespace
