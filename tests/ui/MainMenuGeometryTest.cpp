// The main window's menu column: every entry fits the screen, and the buttons
// keep their pictures' proportions when they have to shrink.
#include "MainMenuGeometry.h"
#include "MainWindowIds.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using namespace MainMenuGeometry;

TEST(MainMenuGeometryTest, EveryEntryFitsAndKeepsThePicturesProportions) {
    struct Case {
        int windowHeight;
        bool fullSize;
    };
    // 728: a 768 screen less a task bar.
    const Case cases[] = {{728, false}, {768, false}, {836, true}, {900, true}, {1080, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowHeight);
        const QSize button = buttonSize(c.windowHeight, MainWindowIds::kMenuEntryCount);
        if (c.fullSize) {
            EXPECT_EQ(button, kPictureSize);
        } else {
            EXPECT_LT(button.height(), kPictureSize.height());
        }
        // Width follows height to the nearest pixel.
        EXPECT_LE(std::abs(button.width() * kPictureSize.height() -
                           button.height() * kPictureSize.width()),
                  kPictureSize.height() / 2);
        const QRect last = slotRect(MainWindowIds::kMenuEntryCount - 1, button);
        EXPECT_LE(last.bottom(), c.windowHeight - 1 - kBottomMargin);
        // The column starts below the title, the gap between buttons kept.
        EXPECT_EQ(slotRect(0, button).top(), kTop);
        EXPECT_EQ(slotRect(1, button).top() - slotRect(0, button).bottom() - 1, kGap);
    }
    // Full-size buttons stand where they always stood.
    EXPECT_EQ(slotRect(2, kPictureSize), QRect(10, 52 + 2 * 64, 220, 60));
}

} // namespace
