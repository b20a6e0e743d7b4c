// Signing in to the community: the account first, then the profile (made at the first sign-in), the
// user remembered in the secret store and forgotten at sign-out; the start's check of the remembered
// user against the session; and the pane's sign-in screen used in a window.
#include "CommunityScreensFixture.h"
#include "community/CommunityIdentity.h"
#include "community/screens/CommunityAccount.h"
#include "community/screens/CommunitySignIn.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialProfileViewController.h"
#include "community/screens/SocialSignInViewController.h"
#include "platform/cloud/AccountRequests.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"
#include "platform/credentials/MemorySecretStore.h"
#include "support/Screenshot.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolButton>

namespace communitytest {
namespace {

using community::CommunityIdentity;
using community::screens::CommunitySignIn;
using State = CommunitySignIn::State;

// The account as the window's is: signing in puts the session on the endpoint the screens read through.
class TestAccount : public community::screens::CommunityAccount {
public:
    TestAccount(std::shared_ptr<cloud::ServiceEndpoint> endpoint, std::shared_ptr<cloud::ServiceTransport> transport)
        : m_endpoint(std::move(endpoint)), m_transport(std::move(transport))
    {
    }
    // The endpoint is asked each time, so a test that sets or clears the token there directly
    // changes this answer too.
    bool hasSession() const override { return m_endpoint->hasSession(); }
    QString userName() const override { return m_userName; }
    void signIn(const QString &userName, const QString &password, Done done) override
    {
        cloud::signIn(*m_transport, userName, password, answer(std::move(done)));
    }
    void signUp(const QString &userName, const QString &password, Done done) override
    {
        cloud::signUp(*m_transport, userName, password, answer(std::move(done)));
    }

private:
    // Turns the service's answer into the form Done expects, for both signing in and signing up:
    // an empty text for success, otherwise the reason for the failure.
    cloud::SessionCompletion answer(Done done)
    {
        return [this, done](foundation::Result<cloud::ServiceSession, cloud::CloudError> session) {
            // The answer may arrive on another thread. Queuing it to the application object runs
            // the rest on the main thread, after signIn() or signUp() has returned. The lambda
            // holds a plain this, so the account must outlive any pending answer.
            QMetaObject::invokeMethod(
                qApp,
                [this, done, session] {
                    if (!session.ok()) {
                        // An error without a message would otherwise be passed on as an empty
                        // text, which means success.
                        done(session.error().message.isEmpty() ? QStringLiteral("refused") : session.error().message);
                        return;
                    }
                    m_userName = session->userName;
                    // The name and the token are in place before done runs, since the callback may
                    // at once ask hasSession() or send a request that needs the session.
                    m_endpoint->setSessionToken(session->sessionToken);
                    done(QString());
                },
                Qt::QueuedConnection);
        };
    }
    std::shared_ptr<cloud::ServiceEndpoint> m_endpoint;
    std::shared_ptr<cloud::ServiceTransport> m_transport;
    QString m_userName;
};

// A press and a release at the widget's centre, as a mouse gives them.
void clickAt(QWidget *widget)
{
    const QPointF centre = QRectF(widget->rect()).center();
    // The last button argument is the state after the event: the left button is down after the
    // press and no button is down after the release. sendEvent delivers at once, so the widget's
    // handlers have run when clickAt returns.
    QMouseEvent press(QEvent::MouseButtonPress, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, centre, widget->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// The text typed key by key.
void typeInto(QWidget *field, const QString &text)
{
    // The key code is 0 and the text carries the character, which is what a line edit inserts. The
    // events go straight to the field, so it needs no focus, and the text is added to what the
    // field already holds.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &release);
    }
}

class SignInTest : public CommunityScreensFixture {
protected:
    void SetUp() override
    {
        CommunityScreensFixture::SetUp();
        seed(1, 0);
        // Nobody signed in yet on this machine.
        m_endpoint->setSessionToken(QString());
        // Made after the base SetUp because it shares the fixture's endpoint and transport; a
        // session it gains is then the one the screens use.
        m_account = std::make_unique<TestAccount>(m_endpoint, m_transport);
    }
    std::optional<QString> stored(const char *account) const
    {
        // Reads the store directly and not through the sign-in object, so the tests see what is
        // really kept. No value means that nothing is stored under that key.
        return m_secrets.storedValue(QLatin1String(CommunityIdentity::kServiceName), QLatin1String(account));
    }
    // This says only that the step has ended, not that it succeeded, so callers check state() or
    // problem() next. It relies on the object being busy by the time the starting call returns.
    bool settled(const CommunitySignIn &signIn) { return waitFor([&] { return !signIn.isBusy(); }); }

    credentials::MemorySecretStore m_secrets;
    std::unique_ptr<TestAccount> m_account;
};

TEST_F(SignInTest, AFirstSignInMakesTheProfileRemembersTheUserAndSignOutForgetsEverything)
{
    CommunitySignIn signIn(m_transport, m_account.get(), m_secrets);
    QString signedInAs;
    QObject::connect(&signIn, &CommunitySignIn::signedIn, [&](const QString &viewer) { signedInAs = viewer; });
    // Signing up makes the account alone. The new account has no profile, so the result is
    // NeedsProfile and not a finished sign-in.
    signIn.signUp(QStringLiteral("newcomer"), QStringLiteral("a long password"));
    ASSERT_TRUE(settled(signIn));
    ASSERT_EQ(signIn.state(), State::NeedsProfile) << signIn.problem().toStdString();

    // Names the service would refuse are refused here, and a name another profile holds by the service.
    const struct {
        const char *userName;
        const char *problem;
    } refused[] = {{"no spaces allowed", "3 to 32"}, {"ab", "3 to 32"}, {"viewer", "taken"}};
    // The first name has an allowed length of 17 but contains spaces, the second is one character
    // short, and the third is well formed but belongs to the seeded viewer. Each refusal leaves
    // the state at NeedsProfile, so the same object can try again.
    for (const auto &attempt : refused) {
        signIn.createProfile(QLatin1String(attempt.userName), QStringLiteral("Ada"), QString());
        ASSERT_TRUE(settled(signIn));
        EXPECT_EQ(signIn.state(), State::NeedsProfile) << attempt.userName;
        EXPECT_TRUE(signIn.problem().contains(QLatin1String(attempt.problem))) << signIn.problem().toStdString();
    }
    // Neither the new account nor the refused attempts may leave anything in the store; the user
    // is remembered only once the profile exists.
    EXPECT_EQ(m_secrets.itemCount(), 0);

    // The capital is deliberate: the name is stored below as "newcomer", so createProfile lowers
    // its case, although isValidUserName refuses a capital.
    signIn.createProfile(QStringLiteral("Newcomer"), QStringLiteral("Ada"), QStringLiteral("Lovelace"));
    ASSERT_TRUE(waitFor([&] { return signIn.isSignedIn(); })) << signIn.problem().toStdString();
    EXPECT_TRUE(signIn.viewerUserRecordName().startsWith(QLatin1String("FolderGroup.")));
    EXPECT_EQ(signedInAs, signIn.viewerUserRecordName());
    EXPECT_EQ(stored(CommunityIdentity::kUserIdentifier), signIn.viewerUserRecordName());
    EXPECT_EQ(stored(CommunityIdentity::kUserName), QStringLiteral("newcomer"));
    EXPECT_EQ(stored(CommunityIdentity::kFirstName), QStringLiteral("Ada"));
    EXPECT_EQ(stored(CommunityIdentity::kLastName), QStringLiteral("Lovelace"));

    bool signedOut = false;
    QObject::connect(&signIn, &CommunitySignIn::signedOut, [&] { signedOut = true; });
    // The signal comes within the call and is checked straight away, while the store may be
    // emptied a little later and is therefore awaited.
    signIn.signOut();
    EXPECT_TRUE(signedOut);
    EXPECT_FALSE(signIn.isSignedIn());
    ASSERT_TRUE(waitFor([&] { return m_secrets.itemCount() == 0; }));
    // The account keeps its session (the sync goes on with it); signing in again finds the profile.
    EXPECT_TRUE(m_account->hasSession());
    // No password is given: the session that was kept is enough to find the existing profile, and
    // the user is written to the store again.
    signIn.continueWithAccount();
    ASSERT_TRUE(waitFor([&] { return signIn.isSignedIn(); }));
    EXPECT_EQ(stored(CommunityIdentity::kUserName), QStringLiteral("newcomer"));
}

TEST_F(SignInTest, TheStartsCheckKeepsTheRememberedUserOnlyWhenTheSessionIsTheirs)
{
    const QString viewer = m_viewer->userRecordName;
    const QString service = QLatin1String(CommunityIdentity::kServiceName);
    auto remember = [&](const QString &who) {
        bool saved = false;
        // The store answers through a callback, so the value is awaited before a sign-in object is
        // made that would read it.
        m_secrets.saveItem(service, QLatin1String(CommunityIdentity::kUserIdentifier), who, [&](auto) { saved = true; });
        ASSERT_TRUE(waitFor([&] { return saved; }));
    };
    const struct {
        const char *what;
        QString remembered;
        bool session;
        bool signedIn;
        bool keptRemembered;
    } cases[] = {
        {"nobody remembered", QString(), true, false, false},
        {"the session's own user", viewer, true, true, true},
        {"another account's user", QStringLiteral("FolderGroup.00000000-0000-0000-0000-000000000001"), true, false, false},
        {"no session to ask with", viewer, false, false, true},
    };
    // When the session belongs to someone else, the remembered user is dropped. When there is no
    // session, nobody can be asked, so the viewer is not signed in but stays remembered for a
    // later start.
    for (const auto &c : cases) {
        m_endpoint->setSessionToken(c.session ? m_viewer->token : QString());
        if (!c.remembered.isEmpty())
            remember(c.remembered);
        // A new object for each case stands for a new start of the program, with only the store
        // and the endpoint carried over.
        CommunitySignIn signIn(m_transport, m_account.get(), m_secrets);
        int changes = 0;
        QObject::connect(&signIn, &CommunitySignIn::changed, [&] { ++changes; });
        signIn.checkCredentialState();
        // The state is not Checking before the check begins either, so at least one change is
        // required as well.
        ASSERT_TRUE(waitFor([&] { return changes > 0 && signIn.state() != State::Checking; })) << c.what;
        EXPECT_EQ(signIn.isSignedIn(), c.signedIn) << c.what;
        if (c.signedIn) {
            EXPECT_EQ(signIn.viewerUserRecordName(), viewer) << c.what;
        }
        // A removal may follow the change of state, so time is given for it; otherwise a value
        // about to be removed could pass as kept.
        waitFor([] { return false; }, 0.2);
        EXPECT_EQ(stored(CommunityIdentity::kUserIdentifier).has_value(), c.keptRemembered) << c.what;
        bool cleared = false;
        // Empties the store so that one case's remembered user cannot reach the next, and waits
        // because the removal reports through a callback.
        CommunityIdentity(m_secrets).remove([&](bool) { cleared = true; });
        ASSERT_TRUE(waitFor([&] { return cleared; }));
    }

    // The service away at start: the remembered user goes on, signed in, until the service says otherwise.
    m_endpoint->setSessionToken(m_viewer->token);
    remember(viewer);
    // The token stays set, which separates this from the case without a session: there is a
    // session to ask with but no answer comes, and the user is signed in all the same.
    stopService();
    CommunitySignIn signIn(m_transport, m_account.get(), m_secrets);
    signIn.checkCredentialState();
    ASSERT_TRUE(waitFor([&] { return signIn.isSignedIn(); }, 30));
    EXPECT_EQ(signIn.viewerUserRecordName(), viewer);
}

TEST_F(SignInTest, ThePaneSignsInFromItsSidePanelInBothLooksAndSignsOutFromTheOwnProfile)
{
    CommunitySignIn signIn(m_transport, m_account.get(), m_secrets);
    SocialMainViewController screen(m_transport, m_queue);
    // The sign-in object is declared before the screen, so it outlives the screen that uses it.
    screen.setSignIn(&signIn);
    screen.resize(1100, 760);
    screen.show();
    ASSERT_TRUE(waitFor([&] { return screen.isVisible(); }));
    // Signed out: Sign In is offered, and neither the own profile nor the requests.
    ASSERT_TRUE(screen.toolSignIn()->isVisible());
    // Exactly one of the two tools is expected at a time: Sign In while signed out, the own
    // profile once signed in.
    EXPECT_FALSE(screen.toolOwnProfile()->isVisible());
    clickAt(screen.toolSignIn());
    auto *panel = screen.signInView();
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(panel->accountNameField()->isVisible());

    // A wrong password is told on the screen, which stays open.
    typeInto(panel->accountNameField(), QStringLiteral("viewer"));
    // The account exists, since the fixture seeded it, so the refusal concerns the password and
    // has to come back from the service.
    typeInto(panel->passwordField(), QStringLiteral("not the password"));
    clickAt(panel->signInButton());
    ASSERT_TRUE(waitFor([&] { return panel->problemLabel()->isVisible(); }));
    EXPECT_TRUE(panel->isVisible());

    // A new account: the profile step asks for the public name, then the pane is signed in.
    panel->accountNameField()->clear();
    // The field is cleared first because typeInto adds to its content; the name would otherwise
    // become "viewermarie".
    typeInto(panel->accountNameField(), QStringLiteral("marie"));
    typeInto(panel->passwordField(), QStringLiteral("radium and polonium"));
    clickAt(panel->signUpButton());
    ASSERT_TRUE(waitFor([&] { return panel->joinButton()->isVisible(); })) << panel->problemLabel()->text().toStdString();
    // The test never typed into this field: the profile step proposes the account's name as the
    // public one.
    EXPECT_EQ(panel->userNameField()->text(), QStringLiteral("marie"));
    typeInto(panel->firstNameField(), QStringLiteral("Marie"));
    typeInto(panel->lastNameField(), QStringLiteral("Curie"));
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_signin_profile_") + suffix);
    });
    clickAt(panel->joinButton());
    ASSERT_TRUE(waitFor([&] { return screen.toolOwnProfile()->isVisible(); })) << panel->problemLabel()->text().toStdString();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(screen.toolSignIn()->isVisible());

    // Sign Out on the own profile: the signed-out look again, and nothing of the user kept.
    clickAt(screen.toolOwnProfile());
    // profileView() can be null until the own profile has been opened, so the pointer is tested
    // before its button is asked for.
    ASSERT_TRUE(waitFor([&] { return screen.profileView() && screen.profileView()->signOutButton()->isVisible(); }));
    testsupport::saveWindowScreenshot(&screen, QStringLiteral("community_own_profile"));
    clickAt(screen.profileView()->signOutButton());
    // The look and the store need not change at the same moment, so one wait covers both.
    ASSERT_TRUE(waitFor([&] { return screen.toolSignIn()->isVisible() && m_secrets.itemCount() == 0; }));
    EXPECT_FALSE(screen.toolOwnProfile()->isVisible());
    EXPECT_FALSE(screen.panel()->isVisible());
}

// The profile's user name follows the service's rule to the character: nothing passes after the name.
TEST(SignInUserNameTest, AUserNameIsExactlyItsCharacters)
{
    // The lengths 3 and 32 are tested with their neighbours 2 and 33. The line break cases matter
    // because a pattern ending in $ also matches before a final line break, and the NUL cases
    // because C string handling would stop at the NUL and see only "ada".
    const struct {
        const char *why;
        QString name;
        bool valid;
    } cases[] = {
        {"letters, digits, a dot and an underscore", QStringLiteral("ada.l_2"), true},
        {"three characters", QStringLiteral("ada"), true},
        {"thirty-two characters", QString(32, u'a'), true},
        {"two characters", QStringLiteral("ad"), false},
        {"thirty-three characters", QString(33, u'a'), false},
        {"a line break after it", QStringLiteral("ada\n"), false},
        {"a carriage return and a line break after it", QStringLiteral("ada\r\n"), false},
        {"a NUL after it", QStringLiteral("ada") + QChar(u'\0'), false},
        {"a NUL inside it", QStringLiteral("ad") + QChar(u'\0') + QStringLiteral("a"), false},
        {"a capital", QStringLiteral("Ada"), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CommunitySignIn::isValidUserName(c.name), c.valid) << c.why;
}

}  // namespace
}  // namespace communitytest
