// Sharing between two accounts, each on its own machine as the application runs it, with one record
// service: the owner shares a folder of notes, the participant accepts, both edit and see each other's
// changes by push; stopping (also while the participant is offline) and leaving remove the
// participant's copy without touching the owner's records.
#include "SharingFixture.h"
#include "sync/upload/ChangeUploader.h"

#include <thread>

namespace {

using namespace sharingtest;

class SharingTwoAccountsTest : public TwoAccountsFixture {};

TEST_F(SharingTwoAccountsTest, BothEditTheSharedFolderAndStoppingTakesTheParticipantsCopy)
{
    const QString shareName = joined(cloud::SharePermission::ReadWrite);
    ASSERT_FALSE(HasFailure());

    // The participant renames the note and adds a stroke; the owner sees both by push.
    QString participantStroke;
    m_participant->write([&](store::ManagedObjectContext &context) {
        auto note = m_participant->find<persistence::Note>(context, m_note);
        ASSERT_TRUE(note);
        note->setName(QStringLiteral("Day 1 (Peter)"));
        note->setLastUpdate(QDateTime::currentDateTimeUtc());
        participantStroke = addStroke(*m_participant, context, note);
    });
    QStringList strokes = m_strokes;
    strokes << participantStroke;
    strokes.sort();
    EXPECT_TRUE(showsEventually(*m_owner, {true, QStringLiteral("Day 1 (Peter)"), strokes, QString()}));

    // The owner adds a stroke; the participant sees it by push.
    QString ownerStroke;
    m_owner->write([&](store::ManagedObjectContext &context) {
        auto note = m_owner->find<persistence::Note>(context, m_note);
        ASSERT_TRUE(note);
        ownerStroke = addStroke(*m_owner, context, note);
    });
    strokes << ownerStroke;
    strokes.sort();
    EXPECT_TRUE(showsEventually(*m_participant, {true, QStringLiteral("Day 1 (Peter)"), strokes, m_ownerRecordName}));

    // Stopping: the participant's copy goes, with no tombstone; the owner's folder stays, once.
    EXPECT_TRUE(stop(shareName).isEmpty());
    EXPECT_TRUE(showsEventually(*m_participant, {}));
    EXPECT_EQ(m_participant->tombstones(), 0);
    EXPECT_TRUE(showsEventually(*m_owner, {true, QStringLiteral("Day 1 (Peter)"), strokes, QString()}));
}

TEST_F(SharingTwoAccountsTest, AcceptingReportsFailuresAndLeavingKeepsTheOwnersRecords)
{
    // Nothing shared yet: no invitation for a share the service does not have.
    const TokenAnswer noShare = invite(QStringLiteral("Share-00000000000000000000000000000000"), cloud::SharePermission::ReadOnly);
    EXPECT_TRUE(noShare.token.isEmpty());
    EXPECT_FALSE(noShare.error.isEmpty());
    const ShareAnswer notSaved = await<ShareAnswer>([&](auto done) {
        m_owner->shares->shareRecord(QStringLiteral("Folder.NOT-UPLOADED"),
                                     [done](const std::optional<cloud::Share> &share, const QString &error) { done({share, error}); });
    });
    EXPECT_FALSE(notSaved.share);
    EXPECT_FALSE(notSaved.error.isEmpty());
    const ShareAnswer bogus = accept(*m_participant, QStringLiteral("i.not-an-invitation"));
    EXPECT_FALSE(bogus.share);
    EXPECT_FALSE(bogus.error.isEmpty());

    const QString shareName = joined(cloud::SharePermission::ReadWrite);
    ASSERT_FALSE(HasFailure());
    const QString left = await<QString>([&](auto done) { m_participant->shares->leave(shareName, [done](const QString &error) { done(error); }); });
    EXPECT_TRUE(left.isEmpty()) << left.toStdString();
    EXPECT_TRUE(showsEventually(*m_participant, {}));
    EXPECT_EQ(m_participant->tombstones(), 0);
    // The owner still has everything after its own sync.
    bool synced = false;
    m_owner->sync->session()->performFullSync([&](bool) { synced = true; });
    ASSERT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return synced && m_owner->idle();
    }, 60s));
    EXPECT_TRUE(showsEventually(*m_owner, {true, QStringLiteral("Day 1"), m_strokes, QString()}));
}

TEST_F(SharingTwoAccountsTest, StoppingWhileTheParticipantIsOfflineConvergesWhenItReconnects)
{
    const QString shareName = joined(cloud::SharePermission::ReadOnly);
    ASSERT_FALSE(HasFailure());
    // The participant's program quits; the owner stops sharing; the participant starts again and signs in.
    m_participant->close();
    EXPECT_TRUE(stop(shareName).isEmpty());
    ASSERT_TRUE(m_participant->reopen());
    EXPECT_EQ(view(*m_participant), (FolderView{true, QStringLiteral("Day 1"), m_strokes, m_ownerRecordName})) << "its copy was kept while offline";
    signIn(*m_participant, false);
    EXPECT_TRUE(showsEventually(*m_participant, {}));
    EXPECT_EQ(m_participant->tombstones(), 0);
}

// The participant edits its copy while offline, after the owner stopped sharing: the first sync on
// reconnecting tells it the share ended and takes the copy, with no failure reported for it, and its
// own library is untouched.
TEST_F(SharingTwoAccountsTest, AnOfflineEditAfterTheShareStoppedEndsTheShareInOneSync)
{
    const QString shareName = joined(cloud::SharePermission::ReadWrite);
    ASSERT_FALSE(HasFailure());
    m_participant->close();
    EXPECT_TRUE(stop(shareName).isEmpty());
    ASSERT_TRUE(m_participant->reopen());
    QString ownFolder;
    m_participant->write([&](store::ManagedObjectContext &context) {
        auto note = m_participant->find<persistence::Note>(context, m_note);
        ASSERT_TRUE(note);
        note->setName(QStringLiteral("Day 1 (offline)"));
        note->setLastUpdate(QDateTime::currentDateTimeUtc());
        addStroke(*m_participant, context, note);
        auto &factories = m_participant->persistence->factories();
        auto folder = factories.createFolder(nullptr, QStringLiteral("Mine"), context, false, QStringLiteral("folder"), 1, 2);
        ASSERT_TRUE(context.assignObject(folder, m_participant->persistence->sharedPersistentStore()).ok());
        ownFolder = *folder->recordName();
    });
    QStringList told;
    m_participant->shares->setSharesEndedHandler([&](const QStringList &titles) { told += titles; });
    // Every failure the window would show once signed in (signed out, its fetch was refused: that
    // report is let through first).
    ASSERT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return m_participant->idle();
    }, 60s));
    test::spinFor(100ms);
    QStringList failures;
    cloudsync::SyncMonitor &monitor = m_participant->sync->session()->monitor();
    const QDateTime signingIn = QDateTime::currentDateTimeUtc();
    monitor.setObserver([&] {
        for (const cloudsync::SyncState *state : {&monitor.importState(), &monitor.exportState()})
            if (state->kind == cloudsync::SyncState::Kind::Failed && state->ended >= signingIn &&
                !failures.contains(state->error.value_or(QString())))
                failures << state->error.value_or(QString());
    });

    signIn(*m_participant, false);
    EXPECT_TRUE(showsEventually(*m_participant, {}));
    monitor.setObserver({});
    EXPECT_EQ(told, QStringList{QStringLiteral("Trip")});
    EXPECT_EQ(failures, QStringList{});
    EXPECT_TRUE(m_participant->sync->isSyncComplete());
    EXPECT_EQ(m_participant->tombstones(), 0);
    bool ownKept = false;
    m_participant->read([&](store::ManagedObjectContext &context) { ownKept = bool(m_participant->find<persistence::Folder>(context, ownFolder)); });
    EXPECT_TRUE(ownKept) << "the participant's own folder stays";
    EXPECT_TRUE(showsEventually(*m_owner, {true, QStringLiteral("Day 1"), m_strokes, QString()}));
}

}  // namespace

namespace {

using namespace sharingtest;

class EndedShareUploadTest : public TwoAccountsFixture {};

// An upload that meets the ended share before any download has seen it (the participant's sync queue
// held back, its edit already saved): the upload ends the share itself, and does not fail.
TEST_F(EndedShareUploadTest, TheUploadEndsTheShareWithoutFailing)
{
    const QString shareName = joined(cloud::SharePermission::ReadWrite);
    ASSERT_FALSE(HasFailure());
    QStringList told;
    m_participant->shares->setSharesEndedHandler([&](const QStringList &titles) { told += titles; });
    foundation::OperationQueue &queue = m_participant->sync->manager().operationQueue();
    queue.setSuspended(true);
    EXPECT_TRUE(stop(shareName).isEmpty());
    m_participant->write([&](store::ManagedObjectContext &context) {
        auto note = m_participant->find<persistence::Note>(context, m_note);
        ASSERT_TRUE(note);
        note->setName(QStringLiteral("Day 1 (late)"));
        note->setLastUpdate(QDateTime::currentDateTimeUtc());
        addStroke(*m_participant, context, note);
    });

    cloudsync::UploadResult uploaded;
    std::thread worker([&] {
        uploaded = m_participant->sync->session()->pipeline().uploader().uploadPendingChanges(
            m_participant->persistence->sharedPersistentStore());
    });
    worker.join();
    EXPECT_TRUE(uploaded.succeeded()) << (uploaded.error ? uploaded.error->message.toStdString() : std::string());
    EXPECT_EQ(view(*m_participant), FolderView{});
    EXPECT_EQ(recordTraces(*m_participant), "tags 0, unsent 0");

    queue.setSuspended(false);
    EXPECT_TRUE(showsEventually(*m_participant, {}));
    EXPECT_EQ(told, QStringList{QStringLiteral("Trip")}) << "told once";
    EXPECT_EQ(m_participant->tombstones(), 0);
    const cloudsync::SyncMonitor &monitor = m_participant->sync->session()->monitor();
    EXPECT_FALSE(monitor.lastError()) << monitor.lastError().value_or(QString()).toStdString();
    EXPECT_TRUE(showsEventually(*m_owner, {true, QStringLiteral("Day 1"), m_strokes, QString()}));
}

}  // namespace

namespace {

using namespace sharingtest;

class ReadOnlySharingTest : public TwoAccountsFixture {};

// The service refuses a read-only participant's edit; the owner's note stays as it was, and the
// participant's copy is put back as the owner has it (the renamed note named again, the added stroke gone).
TEST_F(ReadOnlySharingTest, AReadOnlyParticipantsEditIsRefusedAndUndoneOnItsMachine)
{
    joined(cloud::SharePermission::ReadOnly);
    ASSERT_FALSE(HasFailure());
    m_participant->write([&](store::ManagedObjectContext &context) {
        auto note = m_participant->find<persistence::Note>(context, m_note);
        ASSERT_TRUE(note);
        note->setName(QStringLiteral("Day 1 (not allowed)"));
        note->setLastUpdate(QDateTime::currentDateTimeUtc());
        addStroke(*m_participant, context, note);
    });
    EXPECT_TRUE(showsEventually(*m_participant, {true, QStringLiteral("Day 1"), m_strokes, m_ownerRecordName}));
    EXPECT_EQ(m_participant->tombstones(), 0);
    bool synced = false;
    m_owner->sync->session()->performFullSync([&](bool) { synced = true; });
    ASSERT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return synced && m_owner->idle();
    }, 60s));
    EXPECT_EQ(view(*m_owner), (FolderView{true, QStringLiteral("Day 1"), m_strokes, QString()}));
}

}  // namespace
