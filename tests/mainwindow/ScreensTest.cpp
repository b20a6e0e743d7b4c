#include "Screenshot.h"
#include "mainwindow/screens/SettingsScreen.h"
#include "mainwindow/screens/TutorialScreen.h"
#include "platform/foundation/UserDefaults.h"

#include <QPushButton>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

TEST(SettingsScreen, SortChoiceIsStoredAndShownAgainOnReopening)
{
    QTemporaryDir dir;
    foundation::UserDefaults defaults(QStringLiteral("settings-test"), dir.path());
    {
        SettingsScreen screen(defaults);
        screen.show();
        EXPECT_EQ(screen.sortButtonText(), QStringLiteral("Manually >"));
        EXPECT_EQ(screen.title(), QStringLiteral("Settings"));
        screen.showSortPanel();
        EXPECT_TRUE(screen.isSortPanelShown());
        EXPECT_EQ(screen.title(), QStringLiteral("Sort Files By"));
        screen.chooseSort(SortOption::NewestOnTop);
        EXPECT_TRUE(screen.isSortPanelShown()) << "the panel stays open";
        EXPECT_EQ(screen.sortButtonText(), QStringLiteral("Newest on top >"));
        testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
            testsupport::saveScreenshot(&screen, QStringLiteral("settings-sort-") + theme);
        });
        screen.back();
        EXPECT_FALSE(screen.isSortPanelShown());
        EXPECT_TRUE(screen.isVisible());
        screen.back();
        EXPECT_FALSE(screen.isVisible());
    }
    EXPECT_EQ(defaults.integer(QString::fromLatin1(kSortOptionKey)), 1);
    SettingsScreen again(defaults);
    again.show();
    EXPECT_EQ(again.sortButtonText(), QStringLiteral("Newest on top >"));
    EXPECT_EQ(again.checkedRow(), SortOption::NewestOnTop);
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        testsupport::saveScreenshot(&again, QStringLiteral("settings-list-") + theme);
    });
}

TEST(SettingsScreen, SwitchesShowTheStoredValuesAgainSinceNothingIsWritten)
{
    QTemporaryDir dir;
    foundation::UserDefaults defaults(QStringLiteral("settings-test"), dir.path());
    struct Case {
        const char *name;
        std::optional<bool> isdark;
        std::optional<bool> cloudoff;
        bool darkShown;
        bool cloudShown;
    };
    for (const Case &c : {Case{"keys missing", std::nullopt, std::nullopt, false, true},
                          Case{"dark, sync off", true, true, true, false},
                          Case{"light, sync on", false, false, false, true}}) {
        SCOPED_TRACE(c.name);
        for (const auto &[key, value] : {std::pair{kDarkModeKey, c.isdark}, std::pair{kCloudOffKey, c.cloudoff}}) {
            if (value)
                defaults.setBool(QString::fromLatin1(key), *value);
            else
                defaults.removeObject(QString::fromLatin1(key));
        }
        SettingsScreen screen(defaults);
        screen.show();
        EXPECT_EQ(screen.isDarkModeSwitchOn(), c.darkShown);
        EXPECT_EQ(screen.isCloudSwitchOn(), c.cloudShown);
        screen.flipDarkModeSwitch();
        screen.flipCloudSwitch();
        EXPECT_EQ(screen.isDarkModeSwitchOn(), !c.darkShown) << "the opposite of the stored value";
        EXPECT_EQ(screen.isCloudSwitchOn(), !c.cloudShown);
        screen.flipDarkModeSwitch();
        EXPECT_EQ(screen.isDarkModeSwitchOn(), !c.darkShown) << "still the opposite of the stored value";
        screen.back();
        screen.show();
        EXPECT_EQ(screen.isDarkModeSwitchOn(), c.darkShown) << "reopened: the stored value";
        EXPECT_EQ(screen.isCloudSwitchOn(), c.cloudShown);
        EXPECT_EQ(defaults.boolIfPresent(QString::fromLatin1(kDarkModeKey)), c.isdark) << "nothing written";
        EXPECT_EQ(defaults.boolIfPresent(QString::fromLatin1(kCloudOffKey)), c.cloudoff);
    }
}

TEST(SettingsScreen, DeleteAllFilesAsksAndBothAnswersOnlyClose)
{
    QTemporaryDir dir;
    foundation::UserDefaults defaults(QStringLiteral("settings-test"), dir.path());
    defaults.setInteger(QString::fromLatin1(kSortOptionKey), 2);
    SettingsScreen screen(defaults);
    QStringList asked;
    QStringList offered;
    int answer = 0;
    screen.setAsk([&](const QString &message, const QStringList &buttons, std::function<void(int)> reply) {
        asked << message;
        offered = buttons;
        reply(answer);
    });
    screen.show();
    for (answer = 0; answer < 2; ++answer)
        screen.findChild<QPushButton *>(QStringLiteral("deleteAllFiles"))->click();
    EXPECT_EQ(asked, QStringList(2, QString::fromLatin1(kDeleteAllFilesMessage)));
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Delete"), QStringLiteral("No")}));
    EXPECT_TRUE(screen.isVisible()) << "the screen stays";
    EXPECT_EQ(defaults.integer(QString::fromLatin1(kSortOptionKey)), 2) << "nothing changed";
}

TEST(SettingsScreen, TheBackButtonShowsOnTheListOnlyOnThePhone)
{
    QTemporaryDir dir;
    foundation::UserDefaults defaults(QStringLiteral("settings-test"), dir.path());
    for (const bool phone : {false, true}) {
        SCOPED_TRACE(phone);
        SettingsScreen screen(defaults);
        screen.setPhoneIdiom(phone);
        screen.show();
        EXPECT_EQ(screen.isBackShown(), phone) << "on the list";
        screen.showSortPanel();
        EXPECT_TRUE(screen.isBackShown()) << "on the panel";
        screen.back();
        EXPECT_EQ(screen.isBackShown(), phone);
        EXPECT_TRUE(screen.isVisible());
        screen.back();
        EXPECT_FALSE(screen.isVisible());
    }
}

TEST(TutorialScreen, OpensWithOrWithoutItsPictureAndTitle)
{
    TutorialScreen plain(QStringLiteral(":/no/such.gif"), QString(),
                         QStringLiteral("To go back to your PDF files, swipe up on the squares at the bottom of the screen."),
                         0, 0);
    EXPECT_FALSE(plain.hasPicture());
    EXPECT_EQ(plain.labelText(),
              QStringLiteral("To go back to your PDF files, swipe up on the squares at the bottom of the screen."));
    TutorialScreen titled(QString(), QStringLiteral("Tip"), QStringLiteral("Body & more"), 10, 20);
    EXPECT_TRUE(titled.labelText().contains(QStringLiteral("<b")));
    EXPECT_TRUE(titled.labelText().contains(QStringLiteral("Body &amp; more")));
    testsupport::saveScreenshot(&titled, QStringLiteral("tutorial"));
}

}  // namespace
}  // namespace mainwindow

#include "mainwindow/screens/RatingPrompt.h"

namespace mainwindow {
namespace {

TEST(RatingPrompt, HighRatingsLeadToAReviewLowOnesToThanks)
{
    QTemporaryDir dir;
    foundation::UserDefaults defaults(QStringLiteral("rating-test"), dir.path());
    RatingPrompt prompt(defaults);
    prompt.show();
    EXPECT_EQ(prompt.clickedStar(), 1);
    EXPECT_FALSE(prompt.contactButtonShown());

    prompt.starClicked(5);
    EXPECT_TRUE(prompt.contactButtonShown());
    EXPECT_EQ(prompt.contactButtonTitle(), QStringLiteral("Write a review"));
    prompt.starClicked(2);
    EXPECT_FALSE(prompt.starsShown());
    EXPECT_FALSE(prompt.contactButtonShown());
    EXPECT_EQ(prompt.laterButtonTitle(), QStringLiteral("Done"));
    EXPECT_TRUE(prompt.thanksShown());
    prompt.contactUsClicked();
    EXPECT_FALSE(defaults.boolValue(QString::fromLatin1(kIsRatedKey)));

    RatingPrompt again(defaults);
    again.show();
    again.starClicked(4);
    again.contactUsClicked();
    EXPECT_TRUE(defaults.boolValue(QString::fromLatin1(kIsRatedKey)));
    EXPECT_FALSE(again.isVisible());

    RatingPrompt later(defaults);
    later.show();
    later.laterClicked();
    EXPECT_FALSE(later.isVisible());
}

}  // namespace
}  // namespace mainwindow

#include "mainwindow/screens/NewsletterSignup.h"

namespace mainwindow {
namespace {

class NewsletterSignupTest : public ::testing::Test {
protected:
    NewsletterSignup signup(const QString &reply, bool succeeded = true)
    {
        app::MailingListSettings settings;
        settings.baseAddress = QStringLiteral("https://lists.example");
        settings.apiKey = QStringLiteral("key");
        settings.macListId = QStringLiteral("list");
        return NewsletterSignup(defaults, settings, [this, reply, succeeded](const QString &path, const app::FormFields &fields,
                                                                             app::FormPostCompletion completion) {
            posts.append(path);
            lastFields = fields;
            completion({succeeded, reply});
        });
    }

    QTemporaryDir dir;
    foundation::UserDefaults defaults{QStringLiteral("signup-test"), dir.path()};
    QStringList posts;
    app::FormFields lastFields;
    QStringList alerts;
    std::function<void(const QString &)> alert = [this](const QString &text) { alerts.append(text); };
};

TEST_F(NewsletterSignupTest, AnEmptyAddressPostsNothing)
{
    NewsletterSignup s = signup(QStringLiteral("1"));
    EXPECT_FALSE(s.subscribe(QString(), alert));
    EXPECT_TRUE(posts.isEmpty());
    EXPECT_EQ(alerts, QStringList{QStringLiteral("Please type a valid email address.")});
}

TEST_F(NewsletterSignupTest, AlreadySubscribedCountsAsDoneAndTheAddressIsRemembered)
{
    NewsletterSignup s = signup(QStringLiteral("Already subscribed."));
    EXPECT_TRUE(s.subscribe(QStringLiteral("a@b.example"), alert));
    EXPECT_EQ(posts, QStringList{QStringLiteral("subscribe")});
    EXPECT_EQ(lastFields.at(2).second.toString(), QStringLiteral("a@b.example"));
    EXPECT_EQ(s.fieldText(), QStringLiteral("Thank You!"));
    EXPECT_FALSE(s.sendShown());
    EXPECT_TRUE(s.isSubscribed());
    NewsletterSignup next = signup(QStringLiteral("1"));
    EXPECT_FALSE(next.fieldEnabled());
    EXPECT_EQ(next.fieldText(), QStringLiteral("Already subscribed, Thank you"));
}

TEST_F(NewsletterSignupTest, AFailedSubscriptionForgetsTheAddressAndUnsubscribingAcceptsAnUnknownOne)
{
    defaults.setString(QString::fromLatin1(kSubscribedEmailKey), QStringLiteral("old@b.example"));
    NewsletterSignup failing = signup(QStringLiteral("Server error"), false);
    failing.subscribe(QStringLiteral("a@b.example"), alert);
    EXPECT_EQ(failing.fieldText(), QStringLiteral("Subscribe Failed!"));
    EXPECT_FALSE(failing.isSubscribed());

    defaults.setString(QString::fromLatin1(kSubscribedEmailKey), QStringLiteral("old@b.example"));
    NewsletterSignup leaving = signup(QStringLiteral("Email does not exist."));
    leaving.unsubscribe(alert);
    EXPECT_EQ(posts.last(), QStringLiteral("unsubscribe"));
    EXPECT_FALSE(leaving.isSubscribed());
    EXPECT_TRUE(leaving.fieldEnabled());
    EXPECT_TRUE(leaving.sendShown());
}

TEST_F(NewsletterSignupTest, WithoutAServiceAddressTheSignUpIsNotOffered)
{
    NewsletterSignup none(defaults, app::MailingListSettings{}, [](const QString &, const app::FormFields &,
                                                                  app::FormPostCompletion) { FAIL(); });
    EXPECT_FALSE(none.isAvailable());
}

}  // namespace
}  // namespace mainwindow
