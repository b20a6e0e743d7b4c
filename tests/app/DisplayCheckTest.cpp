/*
 * Checks when the program is told that it has no display. An empty message means that a window can
 * be shown, and in the table any one of the four settings is enough for that.
 */
#include "app/DisplayCheck.h"

#include <gtest/gtest.h>

namespace {

struct DisplayCase {
    const char *name;
    app::DisplaySettings settings;
    bool canShowWindow;
};

}  // namespace

TEST(DisplayCheck, AsksForADisplayOnlyWhenNothingNamesOne)
{
    // Settings are given by position: platform from the command line, platform from the
    // environment, X display, Wayland display.
    const DisplayCase cases[] = {
        {"nothing set", {}, false},
        {"X display", {{}, {}, ":0", {}}, true},
        {"Wayland display", {{}, {}, {}, "wayland-0"}, true},
        {"platform from the environment", {{}, "offscreen", {}, {}}, true},
        {"platform from the command line", {"offscreen", {}, {}, {}}, true},
    };
    for (const DisplayCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(app::missingDisplayMessage(QStringLiteral("inkwarden"), c.settings).isEmpty(),
                  c.canShowWindow);
    }
}

TEST(DisplayCheck, TheMessageSaysHowToRunWithoutADisplay)
{
    const QString message = app::missingDisplayMessage(QStringLiteral("pagewright"), {});
    // The program name passed in must appear both here and in the suggested command.
    EXPECT_TRUE(message.startsWith(QStringLiteral("pagewright: no display"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("QT_QPA_PLATFORM=offscreen pagewright")))
        << message.toStdString();
}
