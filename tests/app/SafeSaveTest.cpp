// Settings files the operator relies on: graded texts that come back as typed,
// one Save as one replacement, damaged files named and left alone.
#include "AtomicFile.h"
#include "CTessalyApp.h"
#include "IniFile.h"
#include "KillInsideWrite.h"
#include "LanguageSetting.h"
#include "Presetting.h"
#include "TempProgramFolder.h"
#include "TextLookup.h"
#include "TipRecorder.h"
#include "Workspace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// An application on a temporary folder that collects its tips in a list, so a test can check that
// the core itself shows the operator nothing; language index 0 fixes which section graded texts
// are read from.
struct AppFixture {
    TempProgramFolder dir;
    CTessalyApp app{dir.path()};
    QStringList tips;

    AppFixture() {
        app.m_languageIndex = 0;
        TipRecorder::install(app, tips);
    }
};

// Every graded text the screen would save.
QList<QPair<QString, QString>> everyText(const QString& text) {
    // One entry for every row and column key, plus OrgName: the full set a single Save writes.
    QList<QPair<QString, QString>> entries;
    for (int row = 0; row < Presetting::kRows; ++row) {
        for (int column = 0; column < Presetting::kColumns; ++column)
            entries.append({Presetting::key(row, column), text});
    }
    entries.append({QStringLiteral("OrgName"), text});
    return entries;
}

struct LongText {
    const char* name;
    QString text;
};

void PrintTo(const LongText& t, std::ostream* os) {
    *os << t.name;
}

class LongTexts : public ::testing::TestWithParam<LongText> {};

// What the editor lets through is saved, read back and saved again unchanged.
TEST_P(LongTexts, WhatTheEditorKeepsComesBackAsTyped) {
    AppFixture f;
    const QString typed = GetParam().text;
    // fitToLimit must return a prefix of what was typed that fits within the stored limit.
    const QString kept = Presetting::fitToLimit(typed);
    EXPECT_LE(Presetting::storedLength(kept), Presetting::kMaxStoredChars);
    EXPECT_TRUE(typed.startsWith(kept));
    // A text over the limit is refused whole, never shortened.
    if (Presetting::storedLength(typed) > Presetting::kMaxStoredChars) {
        EXPECT_FALSE(Presetting::writeGradedText(f.app, 2, 3, typed)) << "refused, never cut";
    }
    // Each round saves exactly what was read back, so a value must survive repeated save and load;
    // the only change allowed is CR LF becoming LF.
    for (int save = 0; save < 2; ++save) {
        ASSERT_TRUE(Presetting::writeGradedText(f.app, 2, 3, kept));
        const QString back = Presetting::gradedText(f.app, 2, 3);
        EXPECT_EQ(back, QString(kept).replace(QStringLiteral("\r\n"), QStringLiteral("\n")))
            << "save " << save;
        ASSERT_TRUE(Presetting::writeGradedText(f.app, 2, 3, back));
    }
}

// Each text sits near or past the stored limit, where escaping or multi-unit characters can make
// the stored length differ from the typed one.
INSTANTIATE_TEST_SUITE_P(
    Texts, LongTexts,
    ::testing::Values(LongText{"TwelveHundred", QString(1200, 'a')},
                      LongText{"LineBreakAtTheLimit", QString(998, 'b') + "\ncd"},
                      LongText{"BackslashAtTheLimit", QString(998, 'c') + "\\n"},
                      LongText{"Backslashes", QString(700, '\\')},
                      LongText{"Chinese", QString(1100, QChar(0x7F8E))},
                      LongText{"SurrogatePairs", QString::fromUtf8("😀").repeated(600)},
                      LongText{"BlanksAndQuotes", "  \"" + QString(1100, 'q') + "\"  "},
                      LongText{"TypedBackslashN", QStringLiteral("a\\nb \\\\ c")},
                      LongText{"WindowsLineBreaks", QStringLiteral("one\r\ntwo")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Presetting, OneSaveIsOneReplacementOfTheFile) {
    AppFixture f;
    ASSERT_TRUE(Presetting::ensureExists(f.app));
    int replacements = 0;
    // The hook counts renames; it is cleared before asserting so that a failed save cannot leave
    // it installed for later tests.
    AtomicFile::setBeforeRenameHookForTesting([&replacements] { ++replacements; });
    const bool saved = Presetting::save(f.app, everyText(QStringLiteral("new")));
    AtomicFile::setBeforeRenameHookForTesting({});
    ASSERT_TRUE(saved);
    // One rename for the whole list, so every row and OrgName land together in a single
    // replacement.
    EXPECT_EQ(replacements, 1);
    EXPECT_EQ(Presetting::gradedText(f.app, 7, 9), QStringLiteral("new"));
    EXPECT_EQ(Presetting::orgName(f.app), QStringLiteral("new"));
}

// Killed while the new file is being put in place: the old file is whole,
// and the next start clears the temporary file.
TEST(Presetting, KilledSaveLeavesTheOldFileWhole) {
    AppFixture f;
    ASSERT_TRUE(Presetting::ensureExists(f.app));
    const QByteArray before = f.dir.read("PreSetting/presetting.ini");
    ASSERT_TRUE(killInsideWrite([&f] { Presetting::save(f.app, everyText(QString(900, 'k'))); }));
    EXPECT_EQ(f.dir.read("PreSetting/presetting.ini"), before);
    QStringList leftovers =
        QDir(f.dir.file("PreSetting")).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    // Two files: the untouched target and the temporary file the killed save left behind.
    EXPECT_EQ(leftovers.size(), 2) << leftovers.join(' ').toStdString();

    // Preparing the workspace, as a start does, removes the leftover temporary file.
    Workspace::prepare(f.app);
    leftovers =
        QDir(f.dir.file("PreSetting")).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(leftovers, QStringList{"presetting.ini"});
}

TEST(Presetting, DamagedFileShowsTheShippedTextsAndIsNeverOverwritten) {
    AppFixture f;
    const QByteArray shipped = Presetting::defaultBytes();
    // Cut inside the first, second and last language's sections (the last two
    // leave the first section whole), overwritten, cut inside a character.
    const qsizetype even = shipped.size() & ~qsizetype(1);
    for (const QByteArray& damaged :
         {shipped.left(even / 6), shipped.left(even / 3), shipped.left(even * 5 / 6 & ~1),
          shipped.left(even - 600), QByteArray("\x13\x37 random bytes \xFF\x00", 17),
          shipped.left(shipped.size() - 1)}) {
        f.dir.write("PreSetting/presetting.ini", damaged);
        // The report must name the damaged file, so the operator knows which one to replace.
        EXPECT_FALSE(Presetting::damageReport(f.app).isEmpty());
        EXPECT_TRUE(Presetting::damageReport(f.app).contains("presetting.ini"));
        for (int language : {0, 1, 2}) {
            f.app.m_languageIndex = language;
            EXPECT_FALSE(Presetting::gradedText(f.app, 8, 9).isEmpty()) << "the shipped text";
        }
        f.app.m_languageIndex = 0;
        QString error;
        // The save is refused with an error, and the damaged bytes stay exactly as they were.
        EXPECT_FALSE(Presetting::save(f.app, everyText("x"), &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(f.dir.read("PreSetting/presetting.ini"), damaged);
    }
    f.dir.write("PreSetting/presetting.ini", shipped);
    EXPECT_TRUE(Presetting::damageReport(f.app).isEmpty());
}

TEST(LanguageSetting, FailedWriteIsReportedAndTheFileKept) {
    AppFixture f;
    // Alongside the language line are a lone LF and bytes that are not valid text; after a
    // successful write, only the language value may change.
    const QByteArray setup("[setup]\r\nlanguage=1\n\xC4\xE3=\x00\r\n", 24);
    f.dir.write("Setup.ini", setup);
    // Read-only, so the write must fail, report an error, leave the file intact and show no tip.
    QFile::setPermissions(f.dir.file("Setup.ini"), QFile::ReadOwner | QFile::ReadGroup);
    QString error;
    EXPECT_FALSE(LanguageSetting::write(f.app, 2, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(f.tips.isEmpty()) << "the caller tells the operator";
    EXPECT_EQ(f.dir.read("Setup.ini"), setup);

    QFile::setPermissions(f.dir.file("Setup.ini"), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_TRUE(LanguageSetting::write(f.app, 2));
    EXPECT_EQ(f.dir.read("Setup.ini"), QByteArray("[setup]\r\nlanguage=2\n\xC4\xE3=\x00\r\n", 24));
}

TEST(TextLookup, DamagedLanguageFileIsNamedOnceAndKept) {
    AppFixture f;
    const QByteArray damaged("\xFE\xFF\x00[\x00S\x01\x02\x03", 9);
    f.dir.write("Language/English.ini", damaged);
    const QString problem = TextLookup::chooseLanguageFile(2);
    EXPECT_TRUE(problem.contains("Language/English.ini")) << problem.toStdString();
    EXPECT_EQ(f.dir.read("Language/English.ini"), damaged);

    f.dir.write("Language/English.ini", "[Setting]\nIDS_A=a\n");
    EXPECT_TRUE(TextLookup::chooseLanguageFile(2).isEmpty());
    EXPECT_TRUE(f.tips.isEmpty());
}

// What a write leaves behind when killed is cleared at the next start; no
// file of the station's own may look like it.
TEST(AtomicFile, OnlyItsOwnTemporaryNamesCountAsLeftovers) {
    // A temporary name is a dot, then a non-empty target name, then .velatrix-new- and digits at
    // the very end; the target name itself may contain dots or an earlier mark.
    struct Case {
        const char* name;
        bool temporary;
    };
    const Case cases[] = {
        {".Setup.ini.velatrix-new-4242", true},
        {".a.velatrix-new-1", true},
        {"...velatrix-new-7", true}, // the target is named "."
        {"..velatrix-new-7", false},
        {".x.velatrix-new-12.velatrix-new-3", true},
        {".velatrix-new-42", false}, // no name before the mark
        {"Setup.ini.velatrix-new-42", false},
        {".Setup.ini.velatrix-new-", false},
        {".Setup.ini.velatrix-new-42a", false},
        {".Setup.ini.velatrix-new-42.bak", false},
        {".Setup.ini", false},
        {"Setup.ini", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AtomicFile::isTemporaryName(QString::fromUtf8(c.name)), c.temporary) << c.name;
}

// The core names the missing folder and leaves the telling to the screen.
TEST(Workspace, MissingIconsFolderIsNamed) {
    AppFixture f;
    QString missing;
    // Without an icons folder, prepare fails and names the missing path, leaving the telling to
    // the screen.
    EXPECT_FALSE(Workspace::prepare(f.app, &missing));
    EXPECT_EQ(missing, f.dir.path() + "icons/");
    QDir().mkpath(f.dir.file("icons"));
    missing.clear();
    EXPECT_TRUE(Workspace::prepare(f.app, &missing));
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_TRUE(f.tips.isEmpty());
}

} // namespace
