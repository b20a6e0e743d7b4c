/*
 * Tests the first-run tip, the rating schedule and the review page address on their own, then the
 * tip and the rating prompt together as opening notes brings them up. State passes between the
 * steps through a defaults store in a temporary directory, and the schedule reads a clock the
 * tests move by hand. Steps within a test build on what earlier ones stored, so their order
 * matters.
 */
#include "mainwindow/screens/FirstRunTip.h"
#include "mainwindow/screens/NoteOpenScreens.h"
#include "mainwindow/screens/RatingPrompt.h"
#include "mainwindow/screens/RatingSchedule.h"
#include "mainwindow/screens/TutorialScreen.h"
#include "platform/foundation/UserDefaults.h"
#include "support/WaitHelpers.h"

#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

// GoogleTest builds a new fixture for each test, so no stored key leaks from one to the next. The
// directory is declared before the store because the store takes its path, and it is removed only
// after the store is gone.
struct DefaultsFixture : ::testing::Test {
    QTemporaryDir dir;
    foundation::UserDefaults defaults{QStringLiteral("open-screens"), dir.path()};
};

using FirstRunTipTest = DefaultsFixture;

TEST_F(FirstRunTipTest, TheTipIsTakenOnceAndOnlyOnThePhoneLayout)
{
    EXPECT_FALSE(takeFirstRunTip(defaults, false));
    EXPECT_FALSE(defaults.contains(QString::fromLatin1(kFirstRunTipShownKey))) << "the desktop layout leaves it for later";
    EXPECT_TRUE(takeFirstRunTip(defaults, true));
    EXPECT_TRUE(defaults.boolValue(QString::fromLatin1(kFirstRunTipShownKey)));
    EXPECT_FALSE(takeFirstRunTip(defaults, true));
}

struct RatingScheduleTest : DefaultsFixture {
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(10, 0));
    // The clock reads the member when called, so assigning to now moves the schedule's time
    // without rebuilding it.
    RatingSchedule schedule{defaults, [this] { return now; }};

    // Opens `count` documents; how many of those opens offered the prompt.
    int open(int count)
    {
        int offered = 0;
        for (int i = 0; i < count; ++i)
            offered += schedule.documentOpened() ? 1 : 0;
        return offered;
    }
};

TEST_F(RatingScheduleTest, OfferedAfterEnoughOpensAndDaysThenNotForAWhile)
{
    EXPECT_EQ(open(RatingSchedule::kOpensBeforeAsking + 5), 0) << "not on the first day, however many opens";
    now = now.addDays(RatingSchedule::kDaysBeforeAsking);
    // The earlier opens still count, so a single open is enough once the days have passed.
    EXPECT_EQ(open(1), 1);
    EXPECT_EQ(open(RatingSchedule::kOpensBeforeAsking * 3), 0) << "not again soon after";
    now = now.addDays(RatingSchedule::kDaysBetweenAsks);
    EXPECT_EQ(open(RatingSchedule::kOpensBeforeAsking), 1);
}

TEST_F(RatingScheduleTest, CountsOpensAndNeverAsksOnceRated)
{
    // The clock goes back so that the first use is recorded in the past, then returns. This meets
    // the wait in days and leaves the number of opens as the only condition: with ten needed, 1 +
    // 8 gives no offer and one more does.
    now = now.addDays(-RatingSchedule::kDaysBeforeAsking);
    open(1);  // the first use, days ago
    now = now.addDays(RatingSchedule::kDaysBeforeAsking);
    EXPECT_EQ(open(RatingSchedule::kOpensBeforeAsking - 2), 0);
    EXPECT_EQ(open(1), 1) << "the tenth open";

    defaults.setBool(QString::fromLatin1(kIsRatedKey), true);
    // Both the days and the opens are more than enough here, so only the rated flag can hold the
    // prompt back.
    now = now.addDays(RatingSchedule::kDaysBetweenAsks * 2);
    EXPECT_EQ(open(RatingSchedule::kOpensBeforeAsking * 2), 0);
}

using ReviewPageTest = DefaultsFixture;

TEST_F(ReviewPageTest, TheReviewPageIsOnlyAValidHttpsAddress)
{
    const struct {
        const char *address;
        bool opened;
    } cases[] = {
        {nullptr, false},
        {"", false},
        {"   ", false},
        {"http://example.org/review", false},
        {"file:///etc/passwd", false},
        {"https://", false},
        {"not an address", false},
        {"https://example.org/review?app=1", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address ? c.address : "(missing)");
        // A null address leaves the key unset. That row has to stay first, since the store is
        // shared by the whole loop and a later one would read the previous row's address.
        if (c.address)
            defaults.setString(QString::fromLatin1(kReviewPageAddressKey), QString::fromLatin1(c.address));
        const auto page = reviewPage(defaults);
        EXPECT_EQ(page.has_value(), c.opened);
        if (page) {
            EXPECT_EQ(page->toString(), QString::fromLatin1(c.address));
        }
    }
}

struct NoteOpenScreensTest : DefaultsFixture {
    NoteOpenScreensTest()
    {
        window.resize(800, 600);
        window.show();
        // Pages are recorded in a list, so a test can check what was opened without starting a
        // browser.
        screens.setOpenUrl([this](const QUrl &page) { opened.append(page); });
    }
    // Waits until the tip's moment after the last open has passed.
    void passTipDelay()
    {
        // Call this after noteOpened: the timer has the tip's own delay and starts later, so the
        // tip's moment comes first. A failed assertion here ends only this helper, not the calling
        // test.
        bool passed = false;
        QTimer::singleShot(kFirstRunTipDelayMs, &window, [&] { passed = true; });
        ASSERT_TRUE(test::spinUntil([&] { return passed; }));
    }
    // Opens notes until the prompt is offered (at most a generous number of them).
    RatingPrompt *openUntilPrompt()
    {
        // The limit makes a prompt that never comes end in null, which callers must check. If a
        // prompt is already up, no note is opened and that one is returned. The first callback
        // reports the desktop layout, which keeps the tip out of the way.
        for (int i = 0; i < 3 * RatingSchedule::kOpensBeforeAsking && !screens.ratingPrompt(); ++i)
            screens.noteOpened([] { return false; }, [] { return true; });
        return screens.ratingPrompt();
    }

    QDateTime now = QDateTime::currentDateTime();
    QWidget window;
    NoteOpenScreens screens{window, defaults, [this] { return now; }};
    QList<QUrl> opened;
};

TEST_F(NoteOpenScreensTest, TheTipShowsOnceOverANoteStillShownOnThePhoneLayout)
{
    // The callbacks capture these by reference, so they must outlive the tip delay.
    bool phone = false;
    bool shown = true;
    screens.noteOpened([&] { return phone; }, [&] { return shown; });
    passTipDelay();
    EXPECT_EQ(screens.tutorial(), nullptr) << "the desktop layout";

    phone = true;
    shown = false;
    screens.noteOpened([&] { return phone; }, [&] { return shown; });
    passTipDelay();
    EXPECT_EQ(screens.tutorial(), nullptr) << "the note was closed before the tip was due";

    // The tip still appears after two refusals, which shows that neither the desktop layout nor a
    // closed note used it up.
    shown = true;
    screens.noteOpened([&] { return phone; }, [&] { return shown; });
    passTipDelay();
    ASSERT_NE(screens.tutorial(), nullptr);
    EXPECT_TRUE(screens.tutorial()->isVisible());
    EXPECT_EQ(screens.tutorial()->labelText(), QString::fromLatin1(kFirstRunTipText));
    screens.tutorial()->accept();
    // The old tip has to be gone first, or the last check could not tell it from a new one.
    ASSERT_TRUE(test::spinUntil([&] { return screens.tutorial() == nullptr; }));

    screens.noteOpened([&] { return phone; }, [&] { return shown; });
    passTipDelay();
    EXPECT_EQ(screens.tutorial(), nullptr) << "once per installation";
}

TEST_F(NoteOpenScreensTest, AReviewOpensTheReviewPageOnlyWhenOneIsSet)
{
    // The first use is put one day beyond the required wait, so only the number of opens is left
    // to meet.
    defaults.setDate(QString::fromLatin1(kRatingFirstUseKey), now.addDays(-RatingSchedule::kDaysBeforeAsking - 1));
    RatingPrompt *prompt = openUntilPrompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->parentWidget(), &window);
    prompt->starClicked(5);
    prompt->contactUsClicked();
    EXPECT_TRUE(defaults.boolValue(QString::fromLatin1(kIsRatedKey)));
    EXPECT_TRUE(opened.isEmpty()) << "no review page is set: nothing is opened";

    // The review above set the rated flag, which would stop all later prompts, so it is cleared
    // before the next round.
    defaults.setBool(QString::fromLatin1(kIsRatedKey), false);
    defaults.setString(QString::fromLatin1(kReviewPageAddressKey), QStringLiteral("https://example.org/review"));
    now = now.addDays(RatingSchedule::kDaysBetweenAsks + 1);
    prompt = openUntilPrompt();
    ASSERT_NE(prompt, nullptr);
    prompt->starClicked(2);  // a low rating: only thanks, nothing opened
    prompt->laterClicked();
    EXPECT_TRUE(opened.isEmpty());

    // The rated flag is not cleared this time: the next prompt appears only because a low rating
    // put off with later leaves it unset.
    now = now.addDays(RatingSchedule::kDaysBetweenAsks + 1);
    prompt = openUntilPrompt();
    ASSERT_NE(prompt, nullptr);
    prompt->starClicked(4);
    prompt->contactUsClicked();
    // Comparing the whole list shows that four stars are enough and that the page was opened
    // exactly once.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/review"))});
}

}  // namespace
}  // namespace mainwindow
