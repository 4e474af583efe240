// Start-up's own tips: the workspace problems the core reports, told in the
// language files' words.
#include "ProgramStartup.h"
#include "CTessalyApp.h"
#include "TempProgramFolder.h"
#include "TextLookup.h"
#include "TipRecorder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// A missing folder of interface pictures is named in an error tip in the
// chosen language, in the remembered one when none is chosen yet, and in
// English when no language file answers; a complete folder gives no tip.
TEST(ProgramStartup, MissingPictureFolderIsToldInTheLanguageOfTheStation) {
    struct Case {
        const char* name;
        int chosenLanguage; // -1: none chosen yet
        const char* setup;  // Setup.ini, nullptr: none
        bool languageFiles;
        const char* expected; // the tip's start; nullptr: English fallback
    };
    const Case cases[] = {
        {"chosen English", 2, nullptr, true, "1:The folder "},
        {"remembered Chinese", -1, "[setup]\nlanguage=0\n", true, "1:缺少文件夹 "},
        {"no language file", -1, "[setup]\nlanguage=2\n", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder dir;
        if (c.languageFiles)
            dir.copy("Language");
        if (c.setup)
            dir.write("Setup.ini", c.setup);
        CTessalyApp app(dir.path());
        QStringList tips;
        TipRecorder::install(app, tips);
        if (c.chosenLanguage >= 0)
            TextLookup::chooseLanguageFile(c.chosenLanguage);

        ProgramStartup::prepareWorkspace(app);
        ASSERT_EQ(tips.size(), 1) << tips.join('|').toStdString();
        const QString tip = tips[0];
        EXPECT_TRUE(tip.contains(dir.path() + "icons/")) << tip.toStdString();
        if (c.expected) {
            EXPECT_TRUE(tip.startsWith(QString::fromUtf8(c.expected))) << tip.toStdString();
        } else {
            EXPECT_EQ(tip, "1:The folder " + dir.path() +
                               "icons/ is missing; please reinstall the program.");
        }

        tips.clear();
        QDir().mkpath(dir.file("icons"));
        ProgramStartup::prepareWorkspace(app);
        EXPECT_TRUE(tips.isEmpty());
    }
}

} // namespace
