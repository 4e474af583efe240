/*
 * Checks the start page on ScreenFixture's scratch folder. It covers the language the page opens
 * in from Setup.ini, the backup reminder and waiting-visits lines, relabelling on a language
 * change, and the tip for a missing language file. It also covers the guest record and that only
 * the close button ends the page. Texts are compared through TextLookup::text in the active
 * language rather than as literal words, and "Not found" marks a text the lookup could not find.
 */
#include "BackupReminder.h"
#include "CGdipButton.h"
#include "CStartPageDlg.h"
#include "IniFile.h"
#include "ScreenFixture.h"
#include "SharedFonts.h"
#include "StartPageIds.h"
#include "TextLookup.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The caption is the label a CGdipButton draws, found by the button's numeric id used as object
// name.
QString caption(const CStartPageDlg& page, int id) {
    return page.findChild<CGdipButton*>(QString::number(id))->labelText();
}

TEST(StartPage, OpensInTheRememberedLanguage) {
    struct Case {
        const char* setup; // nullptr: no Setup.ini
        int index;
        const char* file;
        int labelHeight;
    };
    // Each case gives the Setup.ini content, the expected combo index, the language file and the
    // label font height: 24 for both Chinese files, 20 for English. With no Setup.ini the page
    // falls back to index 0.
    const Case cases[] = {
        {nullptr, 0, "简体中文.ini", 24},
        {"[setup]\r\nlanguage=1\r\n", 1, "繁體中文.ini", 24},
        {"[setup]\r\nlanguage=2\r\n", 2, "English.ini", 20},
        // Outside the list: no selection, English texts, the Chinese font sizes.
        {"[setup]\r\nlanguage=3\r\n", -1, "English.ini", 24},
    };
    for (const Case& c : cases) {
        ScreenFixture f;
        if (c.setup)
            f.dir.write("Setup.ini", c.setup);
        CStartPageDlg page;
        EXPECT_EQ(
            page.findChild<QComboBox*>(QString::number(StartPageIds::kLanguage))->currentIndex(),
            c.index);
        // The page also stores the index and file on the application state. An out-of-range 3
        // stays -1 there, yet the English file is loaded and the Chinese height of 24 is used.
        EXPECT_EQ(f.app.m_languageIndex, c.index);
        EXPECT_TRUE(f.app.m_languageFile.endsWith(QString::fromUtf8(c.file)));
        EXPECT_EQ(SharedFonts::heightsFor(f.app.m_languageIndex).label, c.labelHeight);
        EXPECT_EQ(caption(page, StartPageIds::kMembers), TextLookup::text("IDS_MEMBER_MANAGE"));
        EXPECT_NE(caption(page, StartPageIds::kMembers), QStringLiteral("Not found"));
        EXPECT_TRUE(f.tips.isEmpty());
        // Opening never writes the settings file.
        EXPECT_EQ(f.dir.read("Setup.ini"), QByteArray(c.setup ? c.setup : ""));
    }
}

// The reminder is off until the settings ask for it; then it shows while no
// backup is recorded or the last one is older than the setting.
TEST(StartPage, BackupReminderShowsOnlyWhenDue) {
    // Both stamps are ISO text in UTC relative to now, so the old one is always 40 days back
    // whatever day the test runs.
    const QString recent = QDateTime::currentDateTimeUtc().addDays(-2).toString(Qt::ISODate);
    const QString old = QDateTime::currentDateTimeUtc().addDays(-40).toString(Qt::ISODate);
    struct Case {
        const char* setup;
        QString lastBackup; // empty: never
        QString shown;      // expected text, empty when hidden
    };
    // The first case has an old backup but no backup_reminder_days, so the reminder stays hidden.
    // With 30 days set, a 2-day-old backup is within the limit, no record shows the never text,
    // and the 40-day-old one shows the overdue text.
    const Case cases[] = {
        {"[setup]\r\nlanguage=2\r\n", old, {}},
        {"[setup]\r\nlanguage=2\r\nbackup_reminder_days=30\r\n", recent, {}},
        {"[setup]\r\nlanguage=2\r\nbackup_reminder_days=30\r\n", {}, "IDS_BACKUP_NEVER"},
        {"[setup]\r\nlanguage=2\r\nbackup_reminder_days=30\r\n", old, "IDS_BACKUP_OVERDUE"},
    };
    for (const Case& c : cases) {
        ScreenFixture f;
        f.dir.write("Setup.ini", c.setup);
        if (!c.lastBackup.isEmpty())
            f.dir.write(BackupReminder::kLastBackupFile,
                        "[backup]\r\ntime=" + c.lastBackup.toUtf8() + "\r\n");
        CStartPageDlg page;
        const QLabel* line = page.backupReminder();
        EXPECT_EQ(line->isVisibleTo(&page), !c.shown.isEmpty()) << c.setup;
        if (c.shown == "IDS_BACKUP_OVERDUE") {
            // The overdue text takes the backup's age in days as its argument, 40 here.
            EXPECT_EQ(line->text(), TextLookup::text("IDS_BACKUP_OVERDUE").arg(40));
        } else if (!c.shown.isEmpty()) {
            EXPECT_EQ(line->text(), TextLookup::text(c.shown.toUtf8().constData()));
        }
        EXPECT_FALSE(line->text().contains("Not found"));
    }
}

// Only a station on the salon's server counts the visits its outbox still
// holds; the entries are named as the outbox names them (hex of member, a line
// break and the stamp), and nothing needs the server itself to count them.
TEST(StartPage, VisitsWaitingForTheServerAreCountedOnTheirLine) {
    // The server settings name a postgres database kind; the local settings have no database
    // section at all.
    const QByteArray server = "[setup]\r\nlanguage=2\r\n[database]\r\nkind=postgres\r\n"
                              "service=salon\r\n";
    const QByteArray local = "[setup]\r\nlanguage=2\r\n";
    struct Case {
        QByteArray setup;
        int queued;
        const char* shown; // expected key, empty when hidden
    };
    // Two queued visits on a local station stay uncounted. On a server, zero hides the line, one
    // picks the singular key, and three picks the plural key with the count.
    const Case cases[] = {
        {local, 2, ""},
        {server, 0, ""},
        {server, 1, "IDS_VISITS_WAITING_ONE"},
        {server, 3, "IDS_VISITS_WAITING_MANY"},
    };
    for (const Case& c : cases) {
        ScreenFixture f;
        f.dir.write("Setup.ini", c.setup);
        // Each outbox entry is an empty file named by the hex of a member name, a line break and a
        // stamp ending in the loop index, so the names differ.
        for (int i = 0; i < c.queued; ++i)
            f.dir.write(QStringLiteral("Outbox/") +
                            QString::fromLatin1(
                                QByteArray("Anna\n20240203100" + QByteArray::number(i)).toHex()),
                        {});
        CStartPageDlg page;
        const QLabel* line = page.visitsWaiting();
        // The line must be visible exactly when the case names a key.
        EXPECT_EQ(line->isVisibleTo(&page), *c.shown != 0) << c.queued;
        if (c.queued == 3) {
            EXPECT_EQ(line->text(), TextLookup::text("IDS_VISITS_WAITING_MANY").arg(3));
        } else if (*c.shown) {
            EXPECT_EQ(line->text(), TextLookup::text(c.shown));
        }
    }
}

TEST(StartPage, LanguageChangeRemembersItAndRelabelsTheBigButtonsOnly) {
    ScreenFixture f;
    CStartPageDlg page;
    const QString title = page.windowTitle();
    const QString chineseCaption = caption(page, StartPageIds::kGuest);

    // Choosing index 2 in the combo must switch the language by itself; no separate apply step is
    // called.
    page.findChild<QComboBox*>(QString::number(StartPageIds::kLanguage))->setCurrentIndex(2);

    EXPECT_EQ(f.app.m_languageIndex, 2);
    // The choice is written to Setup.ini under setup/language and reaches the shared fonts too.
    EXPECT_EQ(IniFile::read(f.app.settingsFile(), "setup", "language"), QStringLiteral("2"));
    EXPECT_EQ(SharedFonts::language(), 2);
    // The guest button's caption changes to the English start text.
    EXPECT_NE(caption(page, StartPageIds::kGuest), chineseCaption);
    EXPECT_EQ(caption(page, StartPageIds::kGuest), TextLookup::text("IDS_STARTDETECT"));
    EXPECT_EQ(page.windowTitle(), title); // keeps its language until reopened
}

TEST(StartPage, MissingLanguageFileIsReportedAndTextsReadNotFound) {
    ScreenFixture f;
    // Setup.ini asks for language 1, whose file is then deleted.
    f.dir.write("Setup.ini", "[setup]\r\nlanguage=1\r\n");
    QFile::remove(f.dir.file("Language/繁體中文.ini"));
    CStartPageDlg page;
    // The page is built hidden behind the background's wait: the tip waits for
    // the page to be shown, so that the page does not cover it.
    EXPECT_TRUE(f.tips.isEmpty());
    // The tip appears on the first show only, with the expected text; a later hide and show does
    // not repeat it.
    page.show();
    EXPECT_EQ(f.tips, QStringList{QStringLiteral("1:所選語言包丟失，請重新安裝本程序！")});
    page.hide();
    page.show();
    EXPECT_EQ(f.tips.size(), 1); // named once
    // With the file gone, every lookup gives "Not found".
    EXPECT_EQ(caption(page, StartPageIds::kMembers), QStringLiteral("Not found"));
}

TEST(StartPage, GuestReplacesWhateverMemberCameBefore) {
    ScreenFixture f;
    // The English file is replaced by one whose default customer name is 40 characters long.
    f.dir.write("Language/English.ini",
                "[Setting]\nIDS_MEMBER_DEFAULT_CUSTOMER=" + QByteArray(40, 'G') +
                    "\nIDS_MEMBER_SEX_WOMEN=Female\n");
    f.app.m_languageIndex = 2;
    TextLookup::chooseLanguageFile(2);
    // The record starts as a selected member with a name and phone, all of which fillGuest must
    // overwrite.
    MemberRecord record;
    record.selected = 1;
    record.name = "Ann";
    record.phone = "555";
    CStartPageDlg::fillGuest(record);
    // The guest name is clipped to what the name field can hold. The age is set to 25, the sex to
    // the looked-up female text, the phone is emptied and the selection is cleared.
    EXPECT_EQ(record.name, QString(MemberRecord::maxChars(MemberRecord::kNameCapacity), 'G'));
    EXPECT_EQ(record.age, QStringLiteral("25"));
    EXPECT_EQ(record.sex, QStringLiteral("Female"));
    EXPECT_EQ(record.phone, QString());
    EXPECT_EQ(record.selected, 0);
}

TEST(StartPage, EnterAndEscapeDoNotCloseIt) {
    ScreenFixture f;
    CStartPageDlg page;
    page.show();
    // Escape and Return, which would close a plain QDialog, leave the page open.
    QTest::keyClick(&page, Qt::Key_Escape);
    QTest::keyClick(&page, Qt::Key_Return);
    EXPECT_TRUE(page.isVisible());
    // The close button hides the page, with the result Rejected.
    QTest::mouseClick(page.findChild<CGdipButton*>(QString::number(StartPageIds::kClose)),
                      Qt::LeftButton);
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(page.result(), QDialog::Rejected);
}

} // namespace
