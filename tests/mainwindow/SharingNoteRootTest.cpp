// A note shared on its own: the participant holds it without the owner's folder above it, edits it, and
// the edit reaches the owner while the note stays where the owner filed it. When the owner stops
// sharing, the participant is told which note went; a leave of its own is not news to it.
#include "SharingFixture.h"

#include "platform/cloud/FetchRecordsOperation.h"

namespace {

using namespace sharingtest;

// Here the note is the root of the share, so the participant's expected view starts with false (no
// folder), where the tests that share the folder expect true.
class SharingNoteRootTest : public TwoAccountsFixture {
protected:
    // Shares, invites, accepts and waits for the copy, each step using the answer of the one
    // before. Checks are EXPECT because ASSERT cannot be used in a function that returns a value;
    // a failed step therefore runs on with an empty share name, and callers must check
    // HasFailure() straight after.
    QString joinedNote(cloud::SharePermission permission)
    {
        const ShareAnswer made = await<ShareAnswer>([&](auto done) {
            m_owner->shares->shareRecord(m_note, [done](const std::optional<cloud::Share> &share, const QString &error) { done({share, error}); });
        });
        EXPECT_TRUE(made.error.isEmpty()) << made.error.toStdString();
        const TokenAnswer invitation = invite(made.share ? made.share->shareName : QString(), permission);
        EXPECT_TRUE(invitation.error.isEmpty()) << invitation.error.toStdString();
        const ShareAnswer accepted = accept(*m_participant, invitation.token);
        EXPECT_TRUE(accepted.error.isEmpty()) << accepted.error.toStdString();
        EXPECT_TRUE(showsEventually(*m_participant, {false, QStringLiteral("Day 1"), m_strokes, m_ownerRecordName}));
        return made.share ? made.share->shareName : QString();
    }

    // Gives an empty string when the note is missing, has no parent or its parent has no record
    // name. Callers assert that the first result is not empty, since two empty results would
    // compare as equal.
    QString ownersFolderGroupOfNote()
    {
        QString group;
        m_owner->read([&](store::ManagedObjectContext &context) {
            if (auto note = m_owner->find<persistence::Note>(context, m_note); note && note->parentObject())
                group = note->parentObject()->recordName().value_or(QString());
        });
        return group;
    }

    // The owner's note as the service keeps it.
    std::optional<cloud::Record> serviceNote()
    {
        std::optional<cloud::Record> found;
        std::atomic<bool> done{false};
        auto fetch = std::make_shared<cloud::FetchRecordsOperation>(
            m_owner->sync->manager().transport(), cloud::DatabaseScope::Private,
            QList<cloud::RecordID>{cloud::RecordID{m_note, cloud::RecordZoneID::myZone()}});
        // The error is not looked at: a fetch that brings no record leaves found empty, and done
        // is still set so that the wait ends at once instead of running its 30 seconds.
        fetch->fetchRecordsCompletionBlock = [&](const QList<cloud::Record> &records, const std::optional<cloud::CloudError> &) {
            if (!records.isEmpty())
                found = records.first();
            // Set last, so that whoever sees done as true also sees the finished write to found.
            done.store(true);
        };
        foundation::OperationQueue queue;
        queue.addOperation(fetch);
        EXPECT_TRUE(test::waitUntil([&] {
            test::spinOnce();
            return done.load();
        }, 30s));
        return found;
    }
};

TEST_F(SharingNoteRootTest, AReadWriteParticipantsEditOfTheSharedNoteReachesTheOwnerAndTheNoteStaysFiled)
{
    // Read before anything is shared, so the later checks compare with the place the owner chose.
    const QString group = ownersFolderGroupOfNote();
    ASSERT_FALSE(group.isEmpty());
    QList<QStringList> told;
    // Set before joining, so that a call made too early, while joining or editing, is caught too.
    // Each call adds one list, which makes a repeated call visible.
    m_participant->shares->setSharesEndedHandler([&](const QStringList &titles) { told.append(titles); });
    const QString shareName = joinedNote(cloud::SharePermission::ReadWrite);
    ASSERT_FALSE(HasFailure());

    // The note itself changes (its name), so its record is sent, and a stroke is added under it.
    QString participantStroke;
    m_participant->write([&](store::ManagedObjectContext &context) {
        auto note = m_participant->find<persistence::Note>(context, m_note);
        ASSERT_TRUE(note);
        EXPECT_FALSE(note->parentObject()) << "the owner's folder is not shared";
        note->setName(QStringLiteral("Day 1 (Peter)"));
        note->setLastUpdate(QDateTime::currentDateTimeUtc());
        participantStroke = addStroke(*m_participant, context, note);
    });
    QStringList strokes = m_strokes;
    strokes << participantStroke;
    strokes.sort();
    // The owner is waited for first: the participant shows its own edit as soon as it is written,
    // so its view proves something only once the edit has made the round trip.
    EXPECT_TRUE(showsEventually(*m_owner, {true, QStringLiteral("Day 1 (Peter)"), strokes, QString()}));
    EXPECT_TRUE(showsEventually(*m_participant, {false, QStringLiteral("Day 1 (Peter)"), strokes, m_ownerRecordName}))
        << "the participant's edit was refused and put back";
    EXPECT_EQ(ownersFolderGroupOfNote(), group);

    // Fetched after the owner has seen the edit, so this is the record as the participant's upload
    // left it. The participant's copy has no parent, and its upload must clear neither the
    // record's parent nor its "parent" field.
    const auto stored = serviceNote();
    ASSERT_TRUE(stored);
    ASSERT_TRUE(stored->parent());
    EXPECT_EQ(stored->parent()->recordID.recordName, group);
    const auto field = stored->value(QStringLiteral("parent"));
    const auto *reference = field ? cloud::scalarAs<cloud::Reference>(*field) : nullptr;
    ASSERT_TRUE(reference) << "the note's parent field was taken away";
    EXPECT_EQ(reference->recordID.recordName, group);

    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(stop(shareName).isEmpty());
    EXPECT_TRUE(showsEventually(*m_participant, {}));
    // Waited for separately from the copy's removal, so the test does not depend on which of the
    // two comes first.
    EXPECT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return !told.isEmpty();
    }, 30s));
    // One call with one title, and the title is the edited name, not the "Day 1" the note had when
    // it was shared.
    EXPECT_EQ(told, (QList<QStringList>{{QStringLiteral("Day 1 (Peter)")}}));
    EXPECT_EQ(m_participant->tombstones(), 0);
}

TEST_F(SharingNoteRootTest, LeavingIsNotToldAsAnEndedShare)
{
    QList<QStringList> told;
    m_participant->shares->setSharesEndedHandler([&](const QStringList &titles) { told.append(titles); });
    const QString shareName = joinedNote(cloud::SharePermission::ReadOnly);
    ASSERT_FALSE(HasFailure());
    const QString left = await<QString>([&](auto done) { m_participant->shares->leave(shareName, [done](const QString &error) { done(error); }); });
    EXPECT_TRUE(left.isEmpty()) << left.toStdString();
    EXPECT_TRUE(showsEventually(*m_participant, {}));
    // Another turn after the copy has gone gives a notice still waiting the chance to arrive
    // before the check that there was none.
    test::spinOnce();
    EXPECT_TRUE(told.isEmpty());
}

}  // namespace
