#include "GradedTexts.h"
#include "CTessalyApp.h"
#include "Presetting.h"
#include "TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

// A row of the presetting file holds the five result texts, then the five
// suggestions; a score finds the pair of its grade.
TEST(GradedTexts, ScoresPickTheColumnsOfTheirGrade) {
    TempProgramFolder dir;
    CTessalyApp app(dir.path());
    app.m_languageIndex = 2;
    for (int column = 0; column < Presetting::kColumns; ++column)
        ASSERT_TRUE(Presetting::writeGradedText(app, 3, column, QString("c%1").arg(column)));
    const GradedTextTable texts = GradedTexts::read(app);
    EXPECT_EQ(texts.resultText(3, 75), "c2");
    EXPECT_EQ(texts.suggestionText(3, 75), "c7");
    EXPECT_EQ(texts.resultText(3, 100), "c0");
    EXPECT_EQ(texts.suggestionText(3, 12), "c9");
    // Section "2" only: the default section "0" is untouched.
    app.m_languageIndex = 0;
    EXPECT_NE(GradedTexts::read(app).resultText(3, 75), "c2");
}

} // namespace
