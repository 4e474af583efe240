/*
 * Checks the setup dialog against the scratch program folder that ScreenFixture builds. It covers
 * which item editor is shown, how the data folder and data store are named, and what OnSave does
 * to the presetting file. Saves are compared through entries(), a sorted flat list of the file's
 * keys, so each test can state exactly which entries changed. Tips are judged by their leading
 * "0:" or "1:" level.
 */
#include "CSetupDlg.h"
#include "CSuggestionDlg.h"
#include "IniFile.h"
#include "Presetting.h"
#include "ScreenFixture.h"
#include "SetupIds.h"
#include "TextLookup.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every key of every section of the presetting file, as "section/key=value".
QStringList entries(const ScreenFixture& f) {
    const IniFile::Document doc = IniFile::parse(f.dir.read("PreSetting/presetting.ini"));
    QStringList out;
    QString section;
    // The section header line is kept with its brackets, so an entry reads like "[2]/OrgName=...".
    // Lines before any header get a bare "/" prefix, and lines without '=' are dropped.
    for (const QString& line : doc.lines) {
        if (line.startsWith('['))
            section = line;
        else if (line.contains('='))
            out << section + '/' + line;
    }
    // Sorting makes the list independent of the order in which a save rewrites keys, so two files
    // with the same entries compare equal.
    out.sort();
    return out;
}

TEST(SetupDlg, ShowsTheEditorOfTheChosenItem) {
    ScreenFixture f;
    CSetupDlg dlg;
    EXPECT_EQ(dlg.shownEditor(), 0);
    // The items combo box is found by its numeric id used as object name. Choosing index 5 must
    // swap the visible editor to the one built for item 5.
    dlg.findChild<QComboBox*>(QString::number(SetupIds::kItems))->setCurrentIndex(5);
    EXPECT_EQ(dlg.shownEditor(), 5);
    EXPECT_EQ(dlg.editor(5)->item(), 5);
}

TEST(SetupDlg, NamesTheDataFolder) {
    ScreenFixture f;
    f.app.m_languageIndex = 2;
    TextLookup::chooseLanguageFile(2);
    CSetupDlg dlg;
    const QLabel* line = dlg.dataFolderLabel();
    EXPECT_TRUE(line->text().startsWith(TextLookup::text("IDS_DATA_FOLDER")));
    EXPECT_EQ(line->toolTip(), f.app.m_userDataFolder);
    // "Not found" is what the lookup yields when a key or file is missing, so this catches a label
    // built from an unknown key.
    EXPECT_FALSE(line->text().contains("Not found"));
}

TEST(SetupDlg, NamesTheStoreInUse) {
    ScreenFixture f;
    TextLookup::chooseLanguageFile(0);
    {
        // The first dialog lives in its own scope, so it is gone before the settings file gains a
        // server store. The second dialog must read the new settings when it is built.
        CSetupDlg dlg;
        EXPECT_EQ(dlg.dataStoreLabel()->text(), TextLookup::text("IDS_DATA_STORE_LOCAL"));
    }
    ASSERT_TRUE(IniFile::write(f.app.settingsFile(), "database", "kind", "postgres"));
    ASSERT_TRUE(IniFile::write(f.app.settingsFile(), "database", "service", "salon-main"));
    CSetupDlg dlg;
    EXPECT_EQ(dlg.dataStoreLabel()->text(),
              TextLookup::text("IDS_DATA_STORE_SERVER").arg("salon-main"));
}

TEST(SetupDlg, SavingWithoutEditsChangesNothingButTellsTheOperator) {
    ScreenFixture f;
    const QStringList before = entries(f);
    CSetupDlg dlg;
    // With nothing edited, OnSave must leave every entry as it was and still give exactly one tip
    // at level 0, not the "1:" of an error.
    dlg.OnSave();
    EXPECT_EQ(entries(f), before);
    ASSERT_EQ(f.tips.size(), 1);
    EXPECT_TRUE(f.tips[0].startsWith("0:"));
}

TEST(SetupDlg, SavingWritesOnlyTheCurrentLanguageSection) {
    ScreenFixture f;
    // The language index decides which section of the presetting file OnSave writes.
    f.app.m_languageIndex = 2;
    const QStringList before = entries(f);
    CSetupDlg dlg;
    // editor(3) is item 3, and kResultIds[2] picks its third graded text box, which the file keeps
    // as key result[3][2].
    dlg.editor(3)
        ->findChild<QPlainTextEdit*>(QString::number(CSuggestionDlg::kResultIds[2]))
        ->setPlainText("line one\nline two");
    dlg.findChild<QLineEdit*>(QString::number(SetupIds::kOrgName))->setText("Rose Salon");
    dlg.OnSave();

    // Section "2" holds the edited text and the name, and every other text of it
    // comes back as shipped; the other sections are exactly as they were.
    QStringList expected;
    for (const QString& entry : before) {
        // The stored text keeps the line break as the two characters backslash and n, hence the
        // "\\n" in the expected entry.
        if (entry.startsWith("[2]/result[3][2]="))
            expected << QStringLiteral("[2]/result[3][2]=line one\\nline two");
        else if (entry.startsWith("[2]/OrgName="))
            expected << QStringLiteral("[2]/OrgName=Rose Salon");
        else
            expected << entry;
    }
    expected.sort();
    EXPECT_EQ(entries(f), expected);
    // Taken from the file before the save: section [2] already held 9 * 10 + 1 = 91 entries, so
    // the save rewrote existing keys rather than adding new ones.
    EXPECT_EQ(before.filter("[2]/").size(), 9 * 10 + 1) << "the shipped English texts";
    EXPECT_EQ(Presetting::gradedText(f.app, 3, 2), QStringLiteral("line one\nline two"));
    // Another graded text of the same item survives the save untouched.
    EXPECT_FALSE(Presetting::gradedText(f.app, 3, 3).isEmpty());
    EXPECT_EQ(Presetting::orgName(f.app), QStringLiteral("Rose Salon"));
}

// A long text typed or pasted into a box stops where the file can still give
// it back whole; saving twice changes nothing the operator sees.
TEST(SetupDlg, LongTextsStopAtTheLimitAndSurviveTwoSaves) {
    ScreenFixture f;
    f.app.m_languageIndex = 2;
    // Three texts are tried. The first is 1200 ASCII letters. The second is 997 letters, a line
    // break, a literal backslash and x, then 200 more letters, so the escapes sit at positions 997
    // and 998. The third is 1200 copies of one non-ASCII character.
    for (const QString& typed :
         {QString(1200, 'a'), QString(997, 'b') + "\n\\x" + QString(200, 'c'),
          QString(1200, QChar(0x7F8E))}) {
        QString shown;
        for (int save = 0; save < 2; ++save) {
            CSetupDlg dlg;
            auto* box = dlg.editor(4)->findChild<QPlainTextEdit*>(
                QString::number(CSuggestionDlg::kResultIds[1]));
            ASSERT_NE(box, nullptr);
            // Only the first pass enters text. The second pass opens a fresh dialog on the saved
            // file and must find exactly what the box showed after the first.
            if (save == 0) {
                box->clear();
                // Typed (the key simulation knows only ASCII), the rest pasted.
                const qsizetype keyed = typed.at(0).unicode() < 128 ? 50 : 0;
                QTest::keyClicks(box, typed.left(keyed));
                box->insertPlainText(typed.mid(keyed));
                shown = box->toPlainText();
                // The box itself cuts the text: what it shows must fit the stored limit and be a
                // prefix of what was entered.
                EXPECT_LE(Presetting::storedLength(shown), Presetting::kMaxStoredChars);
                EXPECT_TRUE(typed.startsWith(shown));
            } else {
                EXPECT_EQ(box->toPlainText(), shown) << "the first save came back whole";
            }
            f.tips.clear();
            // Each save, including the unchanged second one, gives one level-0 tip.
            dlg.OnSave();
            ASSERT_EQ(f.tips.size(), 1);
            EXPECT_TRUE(f.tips[0].startsWith("0:"));
        }
        // The file's text for item 4, box 1 equals what the box showed.
        EXPECT_EQ(Presetting::gradedText(f.app, 4, 1), shown);
    }
}

TEST(SetupDlg, ReadOnlyPresettingFileIsReportedNotAnnouncedAsSaved) {
    ScreenFixture f;
    const QString path = f.app.presettingFile();
    const QByteArray before = f.dir.read("PreSetting/presetting.ini");
    // Making the file read-only for everyone makes the write fail. The tip must then be an error
    // ("1:") and the file's bytes must stay unchanged.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    CSetupDlg dlg;
    dlg.findChild<QLineEdit*>(QString::number(SetupIds::kOrgName))->setText("Changed");
    dlg.OnSave();
    ASSERT_EQ(f.tips.size(), 1);
    EXPECT_TRUE(f.tips[0].startsWith("1:")) << f.tips[0].toStdString();
    EXPECT_EQ(f.dir.read("PreSetting/presetting.ini"), before);
}

} // namespace
