#include "TextLookup.h"
#include "CTessalyApp.h"
#include "IniFile.h"
#include "Presetting.h"
#include "TempProgramFolder.h"
#include "TipRecorder.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// An application state on a temporary program folder that records its tips.
struct AppFixture {
    TempProgramFolder dir;
    CTessalyApp app{dir.path()};
    QStringList tips;

    AppFixture() { TipRecorder::install(app, tips); }
    void useLanguageFile(const QByteArray& bytes, int index = 2) {
        dir.write("Language/" + TextLookup::languageFileName(index), bytes);
        app.m_languageIndex = index;
        TextLookup::chooseLanguageFile(index);
    }
};

TEST(TextLookup, LooksUpKeysWithLineBreaksAndTheBufferLimit) {
    AppFixture f;
    f.useLanguageFile("[Setting]\nIDS_A=one\\ntwo\nIDS_LONG=" + QByteArray(1200, 'y') + "\n");
    EXPECT_EQ(TextLookup::text("IDS_A"), QStringLiteral("one\ntwo"));
    EXPECT_EQ(TextLookup::text("IDS_LONG").size(), 999);
    EXPECT_EQ(TextLookup::text("IDS_MISSING"), QStringLiteral("Not found"));
    EXPECT_EQ(TextLookup::text("ids_a"), QStringLiteral("Not found")); // keys match exactly
    EXPECT_TRUE(f.tips.isEmpty());
}

TEST(TextLookup, DamagedLanguageFileGivesNotFound) {
    AppFixture f;
    f.useLanguageFile(QByteArray("\xFE\xFF\x00[\x00S\x01\x02\x03", 9));
    EXPECT_EQ(TextLookup::text("IDS_A"), QStringLiteral("Not found"));
}

TEST(TextLookup, LanguageChoiceAndMissingFileTips) {
    struct Case {
        int index;
        const char* file;
        const char* tip;
    };
    const Case cases[] = {
        {0, "简体中文.ini", "所选语言包丢失，请重新安装本程序！"},
        {1, "繁體中文.ini", "所選語言包丟失，請重新安裝本程序！"},
        {2, "English.ini", "Language packs is missing, Please reinstall the Program!"},
        {-1, "English.ini", nullptr},
        {3, "English.ini", nullptr},
    };
    for (const Case& c : cases) {
        AppFixture f;
        const QString problem = TextLookup::chooseLanguageFile(c.index);
        EXPECT_EQ(f.app.m_languageFile, f.dir.path() + "Language/" + QString::fromUtf8(c.file));
        EXPECT_EQ(problem, c.tip ? QString::fromUtf8(c.tip) : QString()) << c.index;
        EXPECT_TRUE(f.tips.isEmpty()) << "the caller tells the operator";
        EXPECT_EQ(TextLookup::text("IDS_APP_NAME"), QStringLiteral("Not found"));
    }
}

TEST(Presetting, MissingFileIsRestoredFromTheDefault) {
    AppFixture f;
    const QString path = f.app.presettingFile();
    ASSERT_FALSE(QFileInfo::exists(path));
    f.app.m_languageIndex = 0;
    EXPECT_FALSE(Presetting::gradedText(f.app, 0, 0).isEmpty());

    const QByteArray restored = f.dir.read("PreSetting/presetting.ini");
    EXPECT_EQ(restored, Presetting::defaultBytes());
    ASSERT_TRUE(restored.startsWith("\xFF\xFE"));
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(restored.constData() + 2), (restored.size() - 2) / 2);
    EXPECT_EQ(text.count(QStringLiteral("\r\n")), text.count('\n'));
    // The shipped copy in the built program folder is the same file.
    QFile shipped(TempProgramFolder::builtProgramFolder() + "PreSetting/presetting.ini");
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(shipped.readAll(), restored);
}

// Every key of one section of a parsed presetting file, with its stored value.
QMap<QString, QString> sectionEntries(const IniFile::Document& doc, const QString& name) {
    QMap<QString, QString> out;
    bool inside = false;
    for (const QString& line : doc.lines) {
        if (line.startsWith('[')) {
            inside = line == '[' + name + ']';
        } else if (inside && line.contains('=')) {
            const qsizetype eq = line.indexOf('=');
            out.insert(line.left(eq), line.mid(eq + 1));
        }
    }
    return out;
}

// The shipped texts exist in every language, not only in the first one: the
// same keys, a text wherever the first language has one, each stored within
// the reader's limit and as a proper escape, and written in its own script.
TEST(Presetting, DefaultShipsEveryLanguageWithTheSameKeys) {
    const IniFile::Document doc = IniFile::parse(Presetting::defaultBytes());
    const QMap<QString, QString> first = sectionEntries(doc, QStringLiteral("0"));
    ASSERT_EQ(first.size(), Presetting::kRows * Presetting::kColumns + 1);
    // Characters found only in Simplified Chinese, common in skin-care wording.
    const QString simplifiedOnly = QString::fromUtf8(
        "肤护发没这过细纹红质维补湿晒泽议疗项检测让选续显应缓减轻个调对产导层养谢洁");
    for (const QString& language : {QStringLiteral("1"), QStringLiteral("2")}) {
        const QMap<QString, QString> texts = sectionEntries(doc, language);
        EXPECT_EQ(texts.keys(), first.keys()) << language.toStdString();
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            const QString where = language + '/' + it.key();
            const QString& stored = it.value();
            EXPECT_EQ(stored.isEmpty(), first.value(it.key()).isEmpty()) << where.toStdString();
            EXPECT_NE(stored, first.value(it.key())) << where.toStdString() << " copies section 0";
            EXPECT_LE(stored.size(), Presetting::kMaxStoredChars) << where.toStdString();
            EXPECT_EQ(Presetting::escapeText(Presetting::unescapeText(stored)), stored)
                << where.toStdString();
            for (const QChar c : stored) {
                if (language == QLatin1String("1"))
                    EXPECT_FALSE(simplifiedOnly.contains(c)) << where.toStdString();
                else // no Chinese character or full-width punctuation in English
                    EXPECT_FALSE(c.script() == QChar::Script_Han ||
                                 (c.unicode() >= 0x3000 && c.unicode() <= 0x303F) ||
                                 (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF))
                        << where.toStdString();
            }
        }
    }

    // Through the lookups of each language, on a restored default: each text
    // exactly as its line holds it (no quote or comment rule of the reader cuts
    // a shipped text).
    AppFixture f;
    for (int language : {0, 1, 2}) {
        f.app.m_languageIndex = language;
        const QMap<QString, QString> lines = sectionEntries(doc, QString::number(language));
        EXPECT_EQ(Presetting::orgName(f.app), lines.value(QStringLiteral("OrgName")));
        const QList<QStringList> rows = Presetting::gradedTextRows(f.app);
        for (int row = 0; row < Presetting::kRows; ++row) {
            for (int column = 0; column < Presetting::kColumns; ++column) {
                const QString shown = rows[row][column];
                EXPECT_FALSE(shown.isEmpty()) << language << row << column;
                EXPECT_EQ(shown,
                          Presetting::unescapeText(lines.value(Presetting::key(row, column))))
                    << language << row << column;
                EXPECT_EQ(Presetting::gradedText(f.app, row, column), shown);
            }
        }
    }
}

// The texts of the other languages come with a new or restored default only:
// an existing file keeps its bytes, whatever language reads it, and is not
// taken for damaged for lacking them.
TEST(Presetting, ExistingFileIsNeverChanged) {
    // Files as earlier versions wrote them: the first language only, and that
    // with English texts saved on the settings screen (every item and the name).
    const QByteArray shipped = Presetting::defaultBytes();
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(shipped.constData() + 2), (shipped.size() - 2) / 2);
    QString firstOnly = text.left(text.indexOf(QStringLiteral("\r\n[1]\r\n")) + 2);
    ASSERT_TRUE(firstOnly.endsWith(QStringLiteral("\r\n")));
    QString withEnglish = firstOnly + QStringLiteral("[2]\r\n");
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < Presetting::kColumns; ++column)
            withEnglish += Presetting::key(row, column) + QStringLiteral("=typed\r\n");
    }
    withEnglish += QStringLiteral("OrgName=Rose\r\n");

    for (const QString& content : {firstOnly, withEnglish}) {
        AppFixture f;
        const QByteArray before =
            QByteArray("\xFF\xFE", 2) + QStringEncoder(QStringEncoder::Utf16LE).encode(content);
        f.dir.write("PreSetting/presetting.ini", before);
        const bool english = content.contains(QStringLiteral("\r\n[2]\r\n"));
        for (int language : {0, 1, 2}) {
            f.app.m_languageIndex = language;
            const bool filled = language == 0 || (language == 2 && english);
            EXPECT_TRUE(Presetting::ensureExists(f.app));
            EXPECT_EQ(Presetting::orgName(f.app).isEmpty(), !filled) << language;
            EXPECT_EQ(Presetting::gradedText(f.app, 7, 9).isEmpty(), !filled) << language;
            EXPECT_EQ(Presetting::gradedText(f.app, 8, 9).isEmpty(), language != 0) << language;
            Presetting::gradedTextRows(f.app);
            EXPECT_TRUE(Presetting::damageReport(f.app).isEmpty()) << language;
            EXPECT_EQ(f.dir.read("PreSetting/presetting.ini"), before) << language;
        }
        // A lost file comes back with every language.
        QFile::remove(f.app.presettingFile());
        f.app.m_languageIndex = 2;
        EXPECT_FALSE(Presetting::gradedText(f.app, 8, 9).isEmpty());
        EXPECT_EQ(f.dir.read("PreSetting/presetting.ini"), shipped);
    }
}

TEST(Presetting, MultiLineTextsRoundTripAndTheFileKeepsItsFormat) {
    AppFixture f;
    f.app.m_languageIndex = 0;
    ASSERT_TRUE(Presetting::writeGradedText(f.app, 1, 6, QStringLiteral("第一行\n第二行")));
    ASSERT_TRUE(Presetting::writeOrgName(f.app, QStringLiteral("玫瑰美容")));
    EXPECT_EQ(Presetting::gradedText(f.app, 1, 6), QStringLiteral("第一行\n第二行"));
    EXPECT_EQ(Presetting::orgName(f.app), QStringLiteral("玫瑰美容"));
    const IniFile::Document doc = IniFile::parse(f.dir.read("PreSetting/presetting.ini"));
    EXPECT_EQ(doc.encoding, IniFile::Encoding::Utf16LE);
    EXPECT_EQ(doc.newline, QStringLiteral("\r\n"));
}

TEST(Presetting, UnwritableFolderGivesEmptyTexts) {
    AppFixture f;
    f.dir.write("PreSetting", "a file where the folder should be");
    EXPECT_FALSE(Presetting::ensureExists(f.app));
    EXPECT_EQ(Presetting::gradedText(f.app, 0, 0), QString());
}

} // namespace
