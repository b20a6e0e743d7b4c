/*
 * Exercises the settings, tutorial, rating, newsletter and download-link screens by calling their
 * methods and reading back what they show. Screens that remember something get a UserDefaults over
 * a temporary directory, so a test finds there what it stored itself, and a second screen built on
 * the same settings shows what the first one left. The sign-up screens get a posting function that
 * records the path and fields and answers before it returns, so results can be checked right after
 * the call. The animated picture is checked by spinning the event loop until its frame changes.
 */
#include "Screenshot.h"
#include "platform/ui/AppearanceSetting.h"
#include "mainwindow/screens/SettingsScreen.h"
#include "mainwindow/screens/TutorialScreen.h"
#include "support/WaitHelpers.h"
#include "ui/components/animated/AnimatedImageView.h"
#include "ui/components/animated/GifBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ColorAssets.h"

#include <QAbstractButton>

#include <QPushButton>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

// The settings screen over a fresh settings file; the application's look is given back afterwards.
class SettingsScreenTest : public ::testing::Test {
protected:
    // The look belongs to the whole process: a test that ended in the other look would pass it on
    // to the next test.
    void TearDown() override { ui::setAppearance(desktopLook); }

    bool looksDark() const { return ui::currentAppearance() == ui::Appearance::Dark; }

    // Read while the fixture is constructed, before the test body can switch anything.
    const ui::Appearance desktopLook = ui::currentAppearance();
    // Declared before the settings because their initializer takes its path; members are destroyed
    // in reverse order, so the directory also outlives them.
    QTemporaryDir dir;
    foundation::UserDefaults defaults{QStringLiteral("settings-test"), dir.path()};
};

// A control's name: its text, or for a switch beside its label, the label's.
QString controlName(const QAbstractButton &button)
{
    return button.text().isEmpty() ? button.accessibleName() : button.text();
}

// Needs the screen to be shown first, since Qt reports the children of a hidden window as not
// visible. The result is sorted because child order says nothing about layout, so a caller has to
// sort its expected list as well.
QStringList shownControls(const SettingsScreen &screen)
{
    QStringList shown;
    for (const QAbstractButton *button : screen.findChildren<QAbstractButton *>())
        if (button->isVisible())
            shown << controlName(*button);
    shown.sort();
    return shown;
}

// Finds hidden controls too, so nullptr means the screen has no such control at all, not that it
// is merely out of sight. The button belongs to the screen and must not be used after it.
QAbstractButton *control(const SettingsScreen &screen, const QString &name)
{
    for (QAbstractButton *button : screen.findChildren<QAbstractButton *>())
        if (controlName(*button) == name)
            return button;
    return nullptr;
}

TEST_F(SettingsScreenTest, EveryControlShownDoesWhatItSays)
{
    // What each control does when clicked; nothing that would do nothing here is shown (no sync
    // client, and nothing reads a sort order or asks for a deletion of everything).
    struct Control {
        // Compared with controlName, so it has to be the exact text or accessible name.
        QString text;
        bool onDesktop;
        bool onPhone;
        std::function<void(SettingsScreen &, QAbstractButton &)> clickedDoes;
    };
    const Control controls[] = {
        {QStringLiteral("Dark Mode"), true, true,
         [&](SettingsScreen &screen, QAbstractButton &button) {
             // The expected values are derived from the look found here, so the check works from a
             // dark or a light start. The second click restores it, and the phone round begins as
             // the desktop round did.
             const bool wasDark = looksDark();
             button.click();
             EXPECT_EQ(looksDark(), !wasDark) << "the application's look turns";
             EXPECT_EQ(screen.isDarkModeSwitchOn(), !wasDark);
             EXPECT_EQ(ui::storedDarkMode(defaults), !wasDark) << "kept for the next start";
             button.click();
             EXPECT_EQ(looksDark(), wasDark) << "and back";
             EXPECT_EQ(ui::storedDarkMode(defaults), wasDark);
             EXPECT_TRUE(screen.isVisible()) << "the screen stays";
         }},
        {QStringLiteral("‹ Back"), false, true,
         [](SettingsScreen &screen, QAbstractButton &button) {
             button.click();
             EXPECT_FALSE(screen.isVisible()) << "closes the screen";
         }},
    };
    for (const bool phone : {false, true}) {
        SCOPED_TRACE(phone ? "phone" : "desktop");
        SettingsScreen screen(defaults);
        screen.setPhoneIdiom(phone);
        screen.show();
        QStringList expected;
        for (const Control &c : controls)
            if (phone ? c.onPhone : c.onDesktop)
                expected << c.text;
        expected.sort();
        // Comparing whole lists also catches an extra control: the desktop must show just "Dark
        // Mode", the phone that and "‹ Back".
        EXPECT_EQ(shownControls(screen), expected);
        for (const Control &c : controls) {
            if (!(phone ? c.onPhone : c.onDesktop))
                continue;
            SCOPED_TRACE(c.text.toStdString());
            QAbstractButton *button = control(screen, c.text);
            // Stops here when the control is missing, as the next steps dereference the pointer.
            ASSERT_TRUE(button);
            // Shown again before each control because an earlier one may have closed the screen,
            // as "‹ Back" does.
            screen.show();
            c.clickedDoes(screen, *button);
        }
    }
    // These must not exist even as hidden buttons, as control() does not look at visibility. The
    // temporary screen lives just long enough for the pointer to be tested, so the pointer must
    // not be kept.
    for (const char *gone : {"iCloud", "Delete All Files", "Manually >"})
        EXPECT_FALSE(control(SettingsScreen(defaults), QString::fromUtf8(gone))) << gone;
}

TEST_F(SettingsScreenTest, TheSwitchShowsTheLookTheApplicationHasWhenTheScreenAppears)
{
    SettingsScreen screen(defaults);
    screen.show();
    EXPECT_EQ(screen.isDarkModeSwitchOn(), looksDark()) << "nothing stored: the desktop's look";
    screen.hide();

    // Another switch (the compact toolbar's) turned the look without storing it.
    ui::setAppearance(looksDark() ? ui::Appearance::Light : ui::Appearance::Dark);
    // The same screen object is shown a second time, so the switch has to be brought up to date on
    // showing; setting it once in the constructor would leave it at the old look.
    screen.show();
    EXPECT_EQ(screen.isDarkModeSwitchOn(), looksDark());
    // Unlike the direct change above, a flip of the switch also stores the look, so switch,
    // application and settings agree afterwards.
    screen.flipDarkModeSwitch();
    EXPECT_EQ(screen.isDarkModeSwitchOn(), looksDark());
    EXPECT_EQ(ui::storedDarkMode(defaults), looksDark());
    // Named after the current look. With the flip that follows, one run yields both pictures,
    // whichever look the desktop has.
    testsupport::saveScreenshot(&screen, looksDark() ? QStringLiteral("settings-dark") : QStringLiteral("settings-light"));
    screen.flipDarkModeSwitch();
    testsupport::saveScreenshot(&screen, looksDark() ? QStringLiteral("settings-dark") : QStringLiteral("settings-light"));
}

TEST_F(SettingsScreenTest, TheStoredLookIsAppliedAtStartAndWithoutOneTheDesktopsStays)
{
    struct Case {
        const char *name;
        // An invalid QVariant means the key is absent; the loop then removes it instead of storing
        // a value.
        QVariant stored;
        std::optional<ui::Appearance> shown;  // none: the desktop's own look, untouched
    };
    // The last row is a string that QVariant would convert to true. Expecting the desktop's look
    // there means the stored type has to be checked, not just converted.
    for (const Case &c : {Case{"nothing stored", QVariant(), std::nullopt},
                          Case{"dark", QVariant(true), ui::Appearance::Dark},
                          Case{"light", QVariant(false), ui::Appearance::Light},
                          Case{"not a Bool", QVariant(QStringLiteral("yes")), std::nullopt}}) {
        SCOPED_TRACE(c.name);
        // Undoes the previous row. Without it the light look set by the third row could still be
        // there in the fourth, which expects the desktop's.
        ui::setAppearance(desktopLook);
        if (c.stored.isValid())
            defaults.setObject(QString::fromLatin1(ui::kDarkModeKey), c.stored);
        else
            defaults.removeObject(QString::fromLatin1(ui::kDarkModeKey));
        ui::applyStoredAppearance(defaults);
        EXPECT_EQ(ui::currentAppearance(), c.shown.value_or(desktopLook));
        if (!c.shown) {
            // Equal looks alone would not tell an untouched look from the same one set explicitly,
            // so the override is checked separately.
            EXPECT_FALSE(ui::appearanceOverridden());
        }
    }
}

TEST(TutorialScreen, OpensWithOrWithoutItsPictureAndTitle)
{
    // A path that cannot be loaded must leave the screen usable without a picture. With an empty
    // title the label is the message itself, with no markup around it.
    TutorialScreen plain(QStringLiteral(":/no/such.gif"), QString(),
                         QStringLiteral("To go back to your PDF files, swipe up on the squares at the bottom of the screen."),
                         0, 0);
    EXPECT_FALSE(plain.hasPicture());
    EXPECT_EQ(plain.labelText(),
              QStringLiteral("To go back to your PDF files, swipe up on the squares at the bottom of the screen."));
    // A title makes the label rich text, so the body has to be escaped: "Body & more" becomes
    // "Body &amp; more". Unescaped, a message containing "<" could be taken for a tag.
    TutorialScreen titled(QString(), QStringLiteral("Tip"), QStringLiteral("Body & more"), 10, 20);
    EXPECT_TRUE(titled.labelText().contains(QStringLiteral("<b")));
    EXPECT_TRUE(titled.labelText().contains(QStringLiteral("Body &amp; more")));
    testsupport::saveScreenshot(&titled, QStringLiteral("tutorial"));
}

TEST(TutorialScreen, ItsAnimatedPictureMoves)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tip.gif"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(testsupport::makeGif(40, 30, {{0, 10}, {1, 10}, {2, 10}}));
    // Closing flushes the bytes to disk before the screen opens the same path.
    file.close();
    TutorialScreen tip(path, QStringLiteral("Tip"), QStringLiteral("Swipe up"), 0, 0);
    tip.show();
    ASSERT_TRUE(tip.hasPicture());
    components::AnimatedImageView *picture = tip.picture();
    EXPECT_TRUE(picture->isAnimatingGif());
    EXPECT_EQ(picture->remainingLoops(), -1);
    // Taken after the picture is already running, so it need not be the first frame. The wait
    // below asks for a different frame, not a particular one, and a skipped frame on a slow
    // machine does no harm.
    const qint64 first = picture->shownFrame();
    // The process's manager ticks it at 60 a second: a tenth of a second later the next frame shows.
    EXPECT_TRUE(test::spinUntil([&] { return picture->shownFrame() != first; }, 3000));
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
    // Before a click the prompt stands at one star and offers no contact button, so a button seen
    // later comes from the rating.
    EXPECT_EQ(prompt.clickedStar(), 1);
    EXPECT_FALSE(prompt.contactButtonShown());

    prompt.starClicked(5);
    EXPECT_TRUE(prompt.contactButtonShown());
    EXPECT_EQ(prompt.contactButtonTitle(), QStringLiteral("Write a review"));
    // Changing from 5 to 2 on the same prompt must take back what the high rating brought: the
    // contact button goes, the stars give way to the thanks, and the other button reads "Done".
    prompt.starClicked(2);
    EXPECT_FALSE(prompt.starsShown());
    EXPECT_FALSE(prompt.contactButtonShown());
    EXPECT_EQ(prompt.laterButtonTitle(), QStringLiteral("Done"));
    EXPECT_TRUE(prompt.thanksShown());
    // Called directly although its button is hidden; after a low rating it must not mark the
    // application as rated.
    prompt.contactUsClicked();
    EXPECT_FALSE(defaults.boolValue(QString::fromLatin1(kIsRatedKey)));

    // A new prompt over the same settings, where the flag is still false. Four stars count as
    // high, so contacting now stores the flag and closes the prompt.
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

// Also the base of the download-link tests, which reuse its settings, recorded posts and alerts.
class NewsletterSignupTest : public ::testing::Test {
protected:
    // Builds a sign-up whose posts all get the given reply; succeeded is the transport's result,
    // reply the service's text, and the two vary independently. The completion runs inside the
    // post, so subscribe and unsubscribe have their answer before they return. The reply is
    // captured by value because the sign-up outlives this call, and this is captured, so the
    // sign-up must not outlive the fixture.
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
    // The reply would be a success, so the refusal can come from the empty address alone.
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
    // Fields are an ordered list; the address is the third, after the list id at index 0.
    EXPECT_EQ(lastFields.at(2).second.toString(), QStringLiteral("a@b.example"));
    EXPECT_EQ(s.fieldText(), QStringLiteral("Thank You!"));
    EXPECT_FALSE(s.sendShown());
    EXPECT_TRUE(s.isSubscribed());
    // Built on the same settings, it finds the remembered address while it is constructed. The
    // field is closed at once, with a text different from the "Thank You!" shown right after
    // subscribing.
    NewsletterSignup next = signup(QStringLiteral("1"));
    EXPECT_FALSE(next.fieldEnabled());
    EXPECT_EQ(next.fieldText(), QStringLiteral("Already subscribed, Thank you"));
}

TEST_F(NewsletterSignupTest, AFailedSubscriptionForgetsTheAddressAndUnsubscribingAcceptsAnUnknownOne)
{
    // An earlier address is put in place so that the failure has something to forget; with empty
    // settings the isSubscribed check below would prove nothing.
    defaults.setString(QString::fromLatin1(kSubscribedEmailKey), QStringLiteral("old@b.example"));
    NewsletterSignup failing = signup(QStringLiteral("Server error"), false);
    failing.subscribe(QStringLiteral("a@b.example"), alert);
    EXPECT_EQ(failing.fieldText(), QStringLiteral("Subscribe Failed!"));
    EXPECT_FALSE(failing.isSubscribed());

    // Stored again because the failed attempt above removed it, and the unsubscribing needs an
    // address to start from.
    defaults.setString(QString::fromLatin1(kSubscribedEmailKey), QStringLiteral("old@b.example"));
    NewsletterSignup leaving = signup(QStringLiteral("Email does not exist."));
    // The service does not know the address, which is already the state wanted, so this counts as
    // unsubscribed and the field and send button come back.
    leaving.unsubscribe(alert);
    EXPECT_EQ(posts.last(), QStringLiteral("unsubscribe"));
    EXPECT_FALSE(leaving.isSubscribed());
    EXPECT_TRUE(leaving.fieldEnabled());
    EXPECT_TRUE(leaving.sendShown());
}

TEST_F(NewsletterSignupTest, WithoutAnHttpsServiceAddressTheSignUpIsNotOffered)
{
    for (const char *address : {"", "http://lists.example.org/api", "ftp://lists.example.org"}) {
        SCOPED_TRACE(address);
        app::MailingListSettings settings;
        settings.baseAddress = QString::fromLatin1(address);
        // The posting function fails the test if it is called: neither construction nor
        // isAvailable may send anything.
        NewsletterSignup none(defaults, settings, [](const QString &, const app::FormFields &, app::FormPostCompletion) {
            FAIL();
        });
        EXPECT_FALSE(none.isAvailable());
    }
}

}  // namespace
}  // namespace mainwindow

#include "mainwindow/screens/DownloadLinkSignup.h"

namespace mainwindow {
namespace {

class DownloadLinkSignupTest : public NewsletterSignupTest {
protected:
    // The newsletter's list id and the download list's id differ, so a post to the wrong list
    // shows in the recorded fields. An empty list stands for a download list that is not
    // configured.
    DownloadLinkSignup links(const QString &reply, bool succeeded = true, const QString &list = QStringLiteral("links"))
    {
        app::MailingListSettings settings;
        settings.baseAddress = QStringLiteral("https://lists.example");
        settings.apiKey = QStringLiteral("key");
        settings.macListId = QStringLiteral("news");
        settings.downloadLinkListId = list;
        return DownloadLinkSignup(defaults, settings, [this, reply, succeeded](const QString &path, const app::FormFields &fields,
                                                                               app::FormPostCompletion completion) {
            posts.append(path);
            lastFields = fields;
            completion({succeeded, reply});
        });
    }
};

// The replies and what the screen shows after each; the remembered address is only read.
TEST_F(DownloadLinkSignupTest, ALinkIsSentToTheDownloadListAndTheReplyShowsOnTheButton)
{
    // The third row is a delivered reply with an unexpected text, the fourth a failed delivery;
    // both leave the send button enabled for another try, while a success disables it.
    const struct {
        const char *why;
        QString reply;
        bool succeeded;
        QString title;
        bool sendEnabled, fieldEnabled;
    } rows[] = {
        {"done", QStringLiteral("1"), true, QStringLiteral("Email Sent"), false, true},
        {"already on the list counts as done", QStringLiteral("Already subscribed."), true, QStringLiteral("Email Sent"), false, true},
        {"an unexpected reply", QStringLiteral("Invalid list"), true, QStringLiteral("Failed to Send Email!"), true, true},
        {"a transport error", QStringLiteral("Connection refused"), false, QStringLiteral("Failed to Send Email!"), true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.why);
        DownloadLinkSignup s = links(row.reply, row.succeeded);
        s.textChanged();
        int changes = 0;
        // True means the address was accepted and posted, not that the link was sent: the two
        // failing rows return it too.
        EXPECT_TRUE(s.sendLink(QStringLiteral("a@b.example"), alert, [&] { ++changes; }));
        // One notification for the whole attempt, even though the reply arrives while sendLink is
        // still running.
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(posts.last(), QStringLiteral("subscribe"));
        EXPECT_EQ(lastFields.at(0).second.toString(), QStringLiteral("links")) << "the download-link list";
        EXPECT_EQ(lastFields.at(2).second.toString(), QStringLiteral("a@b.example"));
        EXPECT_EQ(s.fieldText(), QStringLiteral("a@b.example")) << "the field shows the address again";
        EXPECT_EQ(s.sendTitle(), row.title);
        EXPECT_EQ(s.sendEnabled(), row.sendEnabled);
        EXPECT_EQ(s.fieldEnabled(), row.fieldEnabled);
        // string() gives an optional, so false here means that no address was stored, not that an
        // empty one was.
        EXPECT_FALSE(defaults.string(QString::fromLatin1(kSubscribedEmailKey))) << "this screen remembers nothing";
    }
    DownloadLinkSignup s = links(QStringLiteral("1"));
    EXPECT_FALSE(s.sendLink(QString(), alert));
    EXPECT_EQ(alerts.last(), QStringLiteral("Please type a valid email address."));
}

TEST_F(DownloadLinkSignupTest, TheNewslettersAddressIsOfferedAndContinuingAsksOnlyWithAnAddressToSend)
{
    DownloadLinkSignup fresh = links(QStringLiteral("1"));
    EXPECT_TRUE(fresh.fieldText().isEmpty());
    // With no address there is nothing that could be lost by continuing.
    EXPECT_FALSE(fresh.asksBeforeContinuing(QString()));
    fresh.textChanged();
    EXPECT_TRUE(fresh.asksBeforeContinuing(QStringLiteral("a@b.example")));
    // The same address that led to a question a moment ago no longer does once it has been sent.
    fresh.sendLink(QStringLiteral("a@b.example"), alert);
    EXPECT_FALSE(fresh.asksBeforeContinuing(QStringLiteral("a@b.example"))) << "sent: nothing to ask";

    // Stored before the screen is built, because the field already shows the address after
    // construction. The send button is enabled without a textChanged call.
    defaults.setString(QString::fromLatin1(kSubscribedEmailKey), QStringLiteral("old@b.example"));
    DownloadLinkSignup known = links(QStringLiteral("1"));
    EXPECT_EQ(known.fieldText(), QStringLiteral("old@b.example"));
    EXPECT_TRUE(known.sendEnabled());
    EXPECT_TRUE(known.isAvailable());
    // The service address and key are the same as for the screen above, so the missing list id
    // alone makes it unavailable.
    EXPECT_FALSE(links(QStringLiteral("1"), true, QString()).isAvailable()) << "no list: not offered";
}

}  // namespace
}  // namespace mainwindow
