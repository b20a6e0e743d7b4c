// The community signed in from its pane through the sync's account, and a published note got into the
// library and opened from there, against a record service the test starts.
#include "CommunitySeeder.h"
#include "ImportFixture.h"
#include "community/CommunityIdentity.h"
#include "community/PublicNoteRecords.h"
#include "community/PublishNoteOperation.h"
#include "community/screens/CommunityFeed.h"
#include "community/screens/CommunitySignIn.h"
#include "community/screens/FeedRowActions.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialSignInViewController.h"
#include "mainwindow/SyncSetup.h"
#include "mainwindow/services/CommunityLibraryAdapter.h"
#include "mainwindow/services/CommunitySession.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/EntityFactories.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/credentials/MemorySecretStore.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/UserDefaults.h"
#include "support/WaitHelpers.h"
#include "sync/CloudKitManager.h"
#include "sync/RecordServiceAccount.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUuid>

namespace mainwindow {
namespace {

using community::screens::SocialMainViewController;

// Runs each case against a record service started as a process of its own, over a temporary
// folder. The order of the members matters: they are destroyed in reverse, so the queue goes
// first, the service process next, and its data folder last.
class CommunitySessionTest : public ManagerFixture {
protected:
    // The base set-up comes first because the defaults are written under its `dir`. A service that
    // doesn't start is a fatal failure here, and GoogleTest then skips the test body but still
    // runs TearDown.
    void SetUp() override
    {
        ManagerFixture::SetUp();
        m_service = std::make_unique<rsharness::ServiceProcess>(rsharness::EngineKind::Sqlite, m_data.path(), QString());
        ASSERT_TRUE(m_service->start()) << m_service->output().toStdString();
        defaults = std::make_unique<foundation::UserDefaults>(QStringLiteral("community-session-test"), dir.path());
    }
    // The queue is emptied before the base class takes down what it set up, so no operation is
    // still at work on it. The events the operations had posted are delivered in between, for the
    // same reason.
    void TearDown() override
    {
        m_queue.cancelAllOperations();
        m_queue.waitUntilAllOperationsAreFinished();
        QCoreApplication::processEvents();
        ManagerFixture::TearDown();
    }

    QTemporaryDir m_data;
    std::unique_ptr<rsharness::ServiceProcess> m_service;
    std::unique_ptr<foundation::UserDefaults> defaults;
    foundation::OperationQueue m_queue;
};

// Two users take part, each with a transport of their own: the writer publishes straight through
// an endpoint carrying the seeded token, and the reader goes through the sync's account and the
// screens. The steps build on each other, so most of the checks are fatal ones.
TEST_F(CommunitySessionTest, ThePaneSignsInTheAccountGetsANoteIntoTheLibraryAndTheAccountsSignOutEndsIt)
{
    communitytest::CommunitySeeder seeder(m_service->port());
    auto writer = seeder.makeUser(QStringLiteral("writer"));
    ASSERT_TRUE(writer);
    // The writer publishes a copy of a library note, as the upload screen does.
    auto original = manager->factories().createNote(nullptr, context(), false);
    original->setName(QStringLiteral("Tide tables"));
    manager->factories().availableAnnotationGroup(original, context(), false, false, false);
    ASSERT_TRUE(context().save().ok());
    auto copy = community::publicCopyOfNote(*manager, original->objectID(), QStringLiteral("device-w"), m_data.path());
    ASSERT_TRUE(copy);
    // The name of the copy's first record stands for the published note from here on: in the feed,
    // in the library lookups and in what is opened.
    const QString note = copy->records.first().recordID().recordName;
    // The writer's endpoint is kept apart from the sync's, so publishing leaves the reader's
    // account signed out, which the pane's first state depends on.
    auto writerEndpoint = std::make_shared<cloud::ServiceEndpoint>();
    writerEndpoint->setAddress(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_service->port())));
    writerEndpoint->setSendingAllowed(true);
    writerEndpoint->setSessionToken(writer->token);
    auto writerTransport = std::make_shared<cloud::ServiceTransport>(writerEndpoint);
    auto publish = std::make_shared<community::PublishNoteOperation>(writerTransport, copy->records, QStringLiteral("High and low #tides"));
    m_queue.addOperation(publish);
    // Blocks until the operation is done, since its error is read on the next line.
    publish->waitUntilFinished();
    ASSERT_FALSE(publish->error()) << publish->error()->message.toStdString();
    // The library holds the original but nothing under the copy's name. Without this check,
    // finding the note later would not prove that Get had put it there.
    ASSERT_FALSE(persistence::fetchObjectByRecordName<persistence::Note>(note, context()));

    // `sync` takes ownership through the unique_ptr. The raw pointer is kept to look into the
    // store afterwards, and may be used only while the store lives.
    auto *secrets = new credentials::MemorySecretStore;
    SyncSetup sync(*defaults, nullptr, std::unique_ptr<credentials::SecretStore>(secrets));
    ASSERT_TRUE(sync.account().setAddress(QStringLiteral("http://127.0.0.1:%1").arg(m_service->port())));
    // The session shares the sync's account, transport and secrets instead of having its own. It
    // is declared after `sync`, so it is destroyed before the things it was given.
    CommunitySession session(sync.account(), sync.manager().transport(), sync.secrets());
    QStringList opened;
    CommunityLibraryAdapter library({manager.get(), QStringLiteral("device-1"), sync.assetFolder(),
                                     [&](const QString &name) { opened << name; }});
    // The screen is handed plain pointers to the session's sign-in and to the library adapter.
    // Being declared after both, it is destroyed before either.
    SocialMainViewController screen(sync.manager().transport(), m_queue);
    screen.setSignIn(&session.signIn());
    screen.setLibrary(&library);
    screen.resize(1100, 800);
    screen.show();
    screen.showList(SocialMainViewController::NoteDisplayState::latest);

    // Signed out everywhere: the pane offers Sign In; signing up there signs the sync's account in too.
    ASSERT_TRUE(screen.toolSignIn()->isVisible());
    screen.toolSignIn()->click();
    auto *panel = screen.signInView();
    panel->accountNameField()->setText(QStringLiteral("reader"));
    panel->passwordField()->setText(QStringLiteral("a good password"));
    panel->signUpButton()->click();
    // Signing up and joining are two steps. Join appears after the sign-up, when the account is
    // already signed in; the community's own sign-in becomes true only after Join is clicked.
    ASSERT_TRUE(test::spinUntil([&] { return panel->joinButton()->isVisible(); }, 20000)) << panel->problemLabel()->text().toStdString();
    EXPECT_TRUE(sync.account().isSignedIn());
    panel->joinButton()->click();
    ASSERT_TRUE(test::spinUntil([&] { return session.signIn().isSignedIn(); }, 20000)) << panel->problemLabel()->text().toStdString();
    EXPECT_TRUE(screen.toolOwnProfile()->isVisible());
    const QString service = QLatin1String(community::CommunityIdentity::kServiceName);
    EXPECT_EQ(secrets->storedValue(service, QLatin1String(community::CommunityIdentity::kUserName)), QStringLiteral("reader"));

    // The feed, read again after the sign-in, has the note; Get writes it into the library, then opens it.
    ASSERT_TRUE(test::spinUntil([&] { return screen.feed().note(note) != nullptr; }, 20000));
    QStringList alerts;
    QObject::connect(&screen.rowActions(), &community::screens::FeedRowActions::alertRequested, [&](const QString &text) { alerts << text; });
    screen.rowActions().getOrOpen(note);
    // Waits for either outcome, so that a refused download ends the wait at once and the next line
    // can print the alert's text instead of a bare timeout.
    ASSERT_TRUE(test::spinUntil([&] { return screen.feed().note(note)->isInLibrary || !alerts.isEmpty(); }, 20000));
    ASSERT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();
    ASSERT_TRUE(test::spinUntil([&] { return library.hasNote(note); }, 10000));
    auto downloaded = persistence::fetchObjectByRecordName<persistence::Note>(note, context());
    ASSERT_TRUE(downloaded);
    EXPECT_EQ(downloaded->name(), QStringLiteral("Tide tables"));
    // The same call now opens the note, because it is in the library. The list must hold exactly
    // one name afterwards, which also shows that the first call downloaded without opening.
    screen.rowActions().getOrOpen(note);
    EXPECT_EQ(opened, QStringList{note});

    // Signing the account out (Settings › Sync) signs the community out, and forgets its user.
    sync.account().signOut();
    // Both the session's state and the pane's button have to follow the account, so the wait is
    // for the two together.
    ASSERT_TRUE(test::spinUntil([&] { return !session.signIn().isSignedIn() && screen.toolSignIn()->isVisible(); }, 20000));
    // Polls until no account listed by CommunityIdentity has a value left in the store. One value
    // still there, such as the user name stored at sign-in, keeps the wait going.
    ASSERT_TRUE(test::spinUntil([&] {
        for (const QString &account : community::CommunityIdentity::accounts())
            if (secrets->storedValue(service, account))
                return false;
        return true;
    }));
}

}  // namespace
}  // namespace mainwindow
