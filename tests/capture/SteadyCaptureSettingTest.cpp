// The steady-capture choice in "Setup.ini": on for a new station (the shipped
// file), off for a station whose file predates it, and kept when changed.
#include "SteadyCaptureSetting.h"
#include "CTessalyApp.h"
#include "IniFile.h"
#include "TempProgramFolder.h"

#include <gtest/gtest.h>

namespace {

TEST(SteadyCaptureSetting, ShippedFileTurnsItOnAndAnOlderFileKeepsSingleFrames) {
    struct Case {
        const char* setup; // nullptr: no "Setup.ini"
        bool steady;
    };
    const Case cases[] = {
        {nullptr, false},
        {"[setup]\r\nlanguage=1\r\n", false},
        {"[setup]\r\nlanguage=1\r\nSteadyCapture=1\r\n", true},
        {"[setup]\r\nsteadycapture=0\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup ? c.setup : "no file");
        TempProgramFolder dir;
        if (c.setup)
            dir.write("Setup.ini", c.setup);
        const CTessalyApp app(dir.path());
        EXPECT_EQ(SteadyCaptureSetting::read(app), c.steady);
    }

    TempProgramFolder shipped{"Setup.ini"};
    EXPECT_TRUE(SteadyCaptureSetting::read(CTessalyApp(shipped.path())));
}

TEST(SteadyCaptureSetting, ChangingItKeepsTheRestOfTheFile) {
    TempProgramFolder dir;
    dir.write("Setup.ini", "[setup]\r\nlanguage=2\r\nSteadyCapture=1\r\nnetcamera=10.0.0.2\r\n");
    const CTessalyApp app(dir.path());
    ASSERT_TRUE(SteadyCaptureSetting::write(app, false));
    EXPECT_EQ(dir.read("Setup.ini"),
              "[setup]\r\nlanguage=2\r\nSteadyCapture=0\r\nnetcamera=10.0.0.2\r\n");
    EXPECT_FALSE(SteadyCaptureSetting::read(app));
}

} // namespace
