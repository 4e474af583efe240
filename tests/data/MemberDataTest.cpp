// A member's data on disk: the pictures mirrored after a listing, what is
// exported with her, what is erased with her, and which names would share
// another person's folders. Every check is file by file, beside a member
// whose name once collided with hers and beside the walk-in guests.
#include "CTessalyApp.h"
#include "DataPaths.h"
#include "MemberErase.h"
#include "MemberExport.h"
#include "MemberFiles.h"
#include "MemberTable.h"
#include "RawDatabase.h"
#include "TempProgramFolder.h"
#include "TextLookup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

namespace {

// Builds a member whose sex, age, birthday and phone are fixed, so test members differ only in
// number, name and picture path. Leaving out picture gives an empty path, as for Bob below, who
// then has no stored picture.
MemberRecord member(const QString& number, const QString& name, const QString& picture = {}) {
    MemberRecord r;
    r.number = number;
    r.name = name;
    r.sex = "1";
    r.age = "30";
    r.birthday = "1994/05/06";
    r.phone = "555";
    r.picturePath = picture;
    return r;
}

// Every file under folder (hidden ones too) with its bytes, by relative path.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    // Keys are paths relative to folder, so two snapshots compare equal only when the same files
    // hold the same bytes. QMap keeps keys sorted, which lets keys() be compared as an ordered
    // list. A file that cannot be opened fails the test and is stored with empty bytes.
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files.insert(QDir(folder).relativeFilePath(path), f.readAll());
    }
    return files;
}

class MemberDataTest : public ::testing::Test {
protected:
    // folder gets {"Language"} and app is built on its path. Language file 2 is chosen before any
    // test runs, so TextLookup::text in the expectations gives the same strings the export writes.
    MemberDataTest() : folder({"Language"}), app(folder.path()) {
        TextLookup::chooseLanguageFile(2);
    }

    // What the capture panel and the report store leave for a name: two
    // visits and two saved pictures, each file saying whose it is.
    QStringList fillFolders(const QString& name, const QByteArray& owner) {
        // Five files, three under two timestamped visit folders and two under the picture folder.
        // Each holds the owner tag and its file name, for example "hers info.ini", so after an
        // export or erase every byte shows whose file it was and which one.
        const QString reports = DataPaths::memberReportFolder(app, name);
        const QString pictures = DataPaths::memberPictureFolder(app, name);
        const QStringList files{reports + "/202401011200/info.ini",
                                reports + "/202401011200/fs.jpg",
                                reports + "/202402021330/info.ini", pictures + "/compare.bmp",
                                pictures + "/Report/summary.bmp"};
        for (const QString& f : files)
            write(f, owner + " " + QFileInfo(f).fileName().toUtf8());
        return files;
    }

    // Creates the parent folders first. The ASSERT inside this void helper returns only from the
    // helper, not from the calling test.
    static void write(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // folder is declared before app, so it is constructed first and app's constructor reads a
    // valid path. Swapping the two would pass app an unbuilt member.
    TempProgramFolder folder;
    CTessalyApp app;
};

// ---- pictures after a listing ------------------------------------------

TEST_F(MemberDataTest, PicturesFollowTheListingAndTheSelectedOneIsWrittenAtOnce) {
    // Three pictures with different sizes and pattern arguments, so each one can be recognised by
    // its bytes alone.
    folder.write("a.bmp", patternBytes(5000, 1));
    folder.write("b.bmp", patternBytes(7000, 2));
    folder.write("c.bmp", patternBytes(3000, 3));
    MemberTable table(app);
    ASSERT_TRUE(table.open());
    // Two members share the name Ann with different pictures, and Bob has none.
    for (MemberRecord m : {member("1", "Ann", folder.file("a.bmp")),
                           member("2", "Ann", folder.file("b.bmp")), member("3", "Bob")}) {
        ASSERT_EQ(table.add(m), DataResult::Ok);
    }
    const QString annFile = DataPaths::memberPictureFile(app, "Ann");

    QList<MemberRecord> members;
    ASSERT_EQ(table.listAll(members), DataResult::Ok);
    // The pictures written for the listing are awaited before the file is read. The check right
    // after needs them finished, and it expects the Ann listed last to own the shared file.
    ASSERT_TRUE(table.waitForPictures());
    EXPECT_EQ(folder.read("PreSetting/member_image/Ann.bmp"), patternBytes(7000, 2))
        << "namesakes share one file: the one listed last wins";
    EXPECT_FALSE(QFileInfo::exists(DataPaths::memberPictureFile(app, "Bob")));

    // Selecting the first Ann shows her own picture.
    EXPECT_TRUE(table.exportPicture(members[0]));
    EXPECT_EQ(folder.read("PreSetting/member_image/Ann.bmp"), patternBytes(5000, 1));
    EXPECT_FALSE(table.exportPicture(members[2])) << "no stored picture, no file";

    // A listing, a change at once, a listing again: only the changed picture
    // may end in the file, whatever the first run had read.
    QFile::remove(annFile);
    ASSERT_EQ(table.listAll(members), DataResult::Ok);
    MemberRecord changed = members[1];
    changed.picturePath = folder.file("c.bmp");
    // Member 2 now points at c.bmp, and the search is the second listing. The file must end
    // holding c.bmp's 3000 bytes, not the b.bmp bytes the first listing read.
    ASSERT_EQ(table.change(changed), DataResult::Ok);
    ASSERT_EQ(table.search("Ann", members), DataResult::Ok);
    ASSERT_TRUE(table.waitForPictures());
    EXPECT_EQ(folder.read("PreSetting/member_image/Ann.bmp"), patternBytes(3000, 3));
}

// ---- names that would share folders --------------------------------------

TEST_F(MemberDataTest, SharedNamesAreTheSameNameOrTheGuests) {
    MemberTable table(app);
    ASSERT_TRUE(table.open());
    for (MemberRecord m : {member("1", "Ann"), member("2", "a/b")}) {
        ASSERT_EQ(table.add(m), DataResult::Ok);
    }
    // Each case asks whether name would share folders, seen from member ownNumber ("" for none).
    // "Ann" seen from member 1 is not shared, because the only Ann is herself, but seen from
    // member 2 it is. "ann" and "a%2Fb" match no stored name exactly, and "Guest" is shared for
    // everyone.
    struct Case {
        const char* name;
        const char* ownNumber;
        bool shared;
    };
    for (const Case& c :
         {Case{"Ann", "", true}, Case{"Ann", "1", false}, Case{"Ann", "2", true},
          Case{"ann", "", false}, Case{"a/b", "", true}, Case{"a%2Fb", "", false},
          Case{"Guest", "", true}, Case{"Guest", "1", true}, Case{"Bob", "", false}}) {
        EXPECT_EQ(table.nameIsShared(c.name, c.ownNumber), c.shared)
            << c.name << " as member " << c.ownNumber;
    }
}

// ---- export and erase ----------------------------------------------------

struct Neighbours {
    const char* label;
    QString name;      // the member exported and erased
    QString neighbour; // a member whose name once mapped to the same folder
};

// gtest prints the parameter through this, so failures and test names show the short label.
void PrintTo(const Neighbours& n, std::ostream* os) {
    *os << n.label;
}

class MemberOutAndGone : public MemberDataTest, public ::testing::WithParamInterface<Neighbours> {};

TEST_P(MemberOutAndGone, TouchesHerFilesAndNoOneElses) {
    const Neighbours& p = GetParam();
    folder.write("her.bmp", patternBytes(4000, 7));
    folder.write("his.bmp", patternBytes(4000, 8));
    MemberTable table(app);
    ASSERT_TRUE(table.open());
    MemberRecord her = member("1", p.name, folder.file("her.bmp"));
    // The remark holds a placeholder and quotes, and the test checks it verbatim in member.txt.
    // The export must neither fill in "%1" nor escape the quotes.
    her.remark = "likes %1 and \"quotes\"";
    MemberRecord neighbour = member("2", p.neighbour, folder.file("his.bmp"));
    ASSERT_EQ(table.add(her), DataResult::Ok);
    ASSERT_EQ(table.add(neighbour), DataResult::Ok);
    QList<MemberRecord> members;
    ASSERT_EQ(table.listAll(members), DataResult::Ok);
    ASSERT_TRUE(table.waitForPictures());
    // her is reloaded from the listing so it carries what the table filled in. The test relies on
    // member 1 being listed first.
    her = members[0];

    const QStringList hers = fillFolders(p.name, "hers");
    fillFolders(p.neighbour, "his");
    folder.write("Reports/Guest/202403031000/info.ini", "walk-in");
    folder.write("Guests-Image/Guest/compare.bmp", "walk-in");
    // before covers the database, both members' folders, both name pictures and the walk-in
    // guests' files.
    const QMap<QString, QByteArray> before = snapshot(folder.path());

    // find gets her name and the other stored names. With no name equal to hers, nothing counts as
    // shared.
    const MemberFiles files = MemberFiles::find(app, p.name, {p.neighbour});
    ASSERT_FALSE(files.sharesAnything());
    EXPECT_EQ(files.visitFolders().size(), 2);
    EXPECT_EQ(files.savedPictureFiles().size(), 2);
    // The five files from her folders plus her name picture give 6.
    EXPECT_EQ(files.fileCount(), hers.size() + 1) << "her folders' files and her picture";

    // Export: exactly her files, byte for byte, and nothing changes at home.
    const QString out = folder.file("out");
    QDir().mkpath(out);
    // The stored picture goes in apart from the files found on disk and becomes picture.bmp, which
    // holds her.bmp's 4000 bytes.
    const MemberExport::Result exported =
        MemberExport::write(her, table.storedPicture(her.number), files, out);
    ASSERT_TRUE(exported.ok) << exported.error.toStdString();
    QMap<QString, QByteArray> got = snapshot(exported.folder);
    EXPECT_EQ(
        QStringList(got.keys()),
        (QStringList{"README.txt", "member.txt", "picture.bmp", "saved-pictures/Report/summary.bmp",
                     "saved-pictures/compare.bmp", "visits/202401011200/fs.jpg",
                     "visits/202401011200/info.ini", "visits/202402021330/info.ini"}));
    EXPECT_EQ(exported.files, got.size());
    EXPECT_EQ(got.value("picture.bmp"), patternBytes(4000, 7));
    for (const QString& f : hers) {
        // Maps each original path to its place in the export. Report-folder files go under visits/
        // and picture-folder files under saved-pictures/, with the rest of the path kept, so
        // …/202401011200/fs.jpg becomes visits/202401011200/fs.jpg.
        const QString rel = f.startsWith(files.reportFolder())
                                ? "visits" + f.mid(files.reportFolder().size())
                                : "saved-pictures" + f.mid(files.pictureFolder().size());
        EXPECT_EQ(got.value(rel), "hers " + QFileInfo(f).fileName().toUtf8()) << rel.toStdString();
    }
    const QString record = QString::fromUtf8(got.value("member.txt"));
    EXPECT_TRUE(record.contains(TextLookup::text("IDS_MEMBER_NAME") + ": " + p.name));
    EXPECT_TRUE(record.contains("likes %1 and \"quotes\""));
    EXPECT_TRUE(QString::fromUtf8(got.value("README.txt")).contains(p.name));
    QMap<QString, QByteArray> after = snapshot(folder.path());
    // Removing every exported file from the home snapshot must give back exactly the earlier
    // snapshot, so the export added nothing else and changed nothing.
    for (auto it = got.cbegin(); it != got.cend(); ++it)
        after.remove(QDir(folder.path()).relativeFilePath(exported.folder + "/" + it.key()));
    EXPECT_EQ(after, before) << "the export adds its folder and nothing else";

    // Erase: her row and exactly her files go; his and the guests' stay as they were.
    QDir(exported.folder).removeRecursively();
    const MemberErase::Result erased = MemberErase::run(table, her, files);
    ASSERT_EQ(erased.result, DataResult::Ok);
    EXPECT_TRUE(erased.left.isEmpty());
    QMap<QString, QByteArray> expected = before;
    for (const QString& f : hers)
        expected.remove(QDir(folder.path()).relativeFilePath(f));
    expected.remove(QDir(folder.path()).relativeFilePath(files.pictureFile()));
    after = snapshot(folder.path());
    // The erase changes the database file, so it is left out of the byte comparison. Its rows are
    // checked directly at the end, and only member 2 must remain.
    after.remove("UserData.mdb");
    expected.remove("UserData.mdb");
    EXPECT_EQ(after, expected);
    EXPECT_FALSE(QFileInfo::exists(files.reportFolder()));
    EXPECT_FALSE(QFileInfo::exists(files.pictureFolder()));
    RawDatabase raw(folder.file("UserData.mdb"));
    EXPECT_EQ(raw.rows("select Number from info"), (QList<QVariantList>{{"2"}}));
}

INSTANTIATE_TEST_SUITE_P(Pairs, MemberOutAndGone,
                         ::testing::Values(Neighbours{"EscapedSlash", "a/b", "a%2Fb"},
                                           Neighbours{"EscapedPercent", "%25", "%"},
                                           Neighbours{"CaseDiffers", "Ann", "ann"},
                                           Neighbours{"Chinese", "王芳", "王芳 "}),
                         [](const auto& info) { return std::string(info.param.label); });

// A member called "Guest" shares the walk-in guests' folders, and namesakes
// share everything: what is shared is neither exported nor erased.
TEST_F(MemberDataTest, SharedPlacesAreNeitherExportedNorErased) {
    // All three members use one picture. "Guest" collides with the walk-in folders, and the two
    // Anns collide with each other.
    folder.write("face.bmp", "face");
    MemberTable table(app);
    ASSERT_TRUE(table.open());
    for (MemberRecord m : {member("1", "Guest", folder.file("face.bmp")),
                           member("2", "Ann", folder.file("face.bmp")),
                           member("3", "Ann", folder.file("face.bmp"))}) {
        ASSERT_EQ(table.add(m), DataResult::Ok);
    }
    QList<MemberRecord> members;
    ASSERT_EQ(table.listAll(members), DataResult::Ok);
    ASSERT_TRUE(table.waitForPictures());
    fillFolders("Guest", "walk-in");
    fillFolders("Ann", "both Anns");
    const QMap<QString, QByteArray> before = snapshot(folder.path());

    // Seen as Guest, the other names are Ann twice. Both folders count as shared because the
    // walk-ins use them, while Guest.bmp is hers alone, hence a count of 1.
    const MemberFiles guest = MemberFiles::find(app, "Guest", {"Ann", "Ann"});
    EXPECT_TRUE(guest.reportFolderShared());
    EXPECT_TRUE(guest.pictureFolderShared());
    EXPECT_FALSE(guest.pictureFileShared());
    EXPECT_EQ(guest.fileCount(), 1) << "her picture file only";
    const QString out = folder.file("out");
    QDir().mkpath(out);
    const MemberExport::Result exported =
        MemberExport::write(members[0], table.storedPicture("1"), guest, out);
    ASSERT_TRUE(exported.ok);
    const QMap<QString, QByteArray> got = snapshot(exported.folder);
    // With both folders shared, the export holds only the record, the readme and the picture, and
    // the readme carries the shared-notice text.
    EXPECT_EQ(QStringList(got.keys()), (QStringList{"README.txt", "member.txt", "picture.bmp"}));
    EXPECT_TRUE(QString::fromUtf8(got.value("README.txt"))
                    .contains(TextLookup::text("IDS_EXPORT_README_SHARED")));
    QDir(exported.folder).removeRecursively();

    ASSERT_EQ(MemberErase::run(table, members[0], guest).result, DataResult::Ok);
    QMap<QString, QByteArray> expected = before;
    // Erasing Guest removes only Guest.bmp; the walk-in and Ann folders stay.
    expected.remove("PreSetting/member_image/Guest.bmp");
    QMap<QString, QByteArray> after = snapshot(folder.path());
    after.remove("UserData.mdb");
    expected.remove("UserData.mdb");
    EXPECT_EQ(after, expected) << "the guests' folders stay";

    // For an Ann with a namesake everything is shared, so the count is 0 and the erase leaves the
    // file tree as it was after the first erase.
    const MemberFiles ann = MemberFiles::find(app, "Ann", {"Ann"});
    EXPECT_EQ(ann.fileCount(), 0);
    ASSERT_EQ(MemberErase::run(table, members[1], ann).result, DataResult::Ok);
    after = snapshot(folder.path());
    after.remove("UserData.mdb");
    EXPECT_EQ(after, expected) << "the other Ann keeps everything";
}

TEST_F(MemberDataTest, EraseOfAMissingRowTouchesNoFile) {
    MemberTable table(app);
    ASSERT_TRUE(table.open());
    fillFolders("Ann", "hers");
    const QMap<QString, QByteArray> before = snapshot(folder.path());
    const MemberErase::Result erased =
        MemberErase::run(table, member("404", "Ann"), MemberFiles::find(app, "Ann", {}));
    EXPECT_EQ(erased.result, DataResult::NotFound);
    QMap<QString, QByteArray> after = snapshot(folder.path());
    EXPECT_EQ(after, before);
}

TEST_F(MemberDataTest, ExportIntoAMissingFolderLeavesNothing) {
    MemberTable table(app);
    ASSERT_TRUE(table.open());
    // Writing into a folder that does not exist must fail with a message and create nothing, not
    // even that folder.
    const MemberExport::Result r = MemberExport::write(
        member("1", "Ann"), {}, MemberFiles::find(app, "Ann", {}), folder.file("nowhere"));
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(folder.file("nowhere")));
}

} // namespace
