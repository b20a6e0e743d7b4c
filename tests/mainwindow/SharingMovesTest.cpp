// A note the owner files elsewhere, out of the folder it shares, leaves the participant's copy (with its
// strokes) while the owner keeps it, and no tombstone is made on either side; filed back into the
// folder, it reaches the participant again with its strokes, which the move itself did not change.
#include "SharingFixture.h"

#include "persistence/library/Filing.h"

namespace {

using namespace sharingtest;

class SharingMovesTest : public TwoAccountsFixture {};

TEST_F(SharingMovesTest, ANoteFiledOutOfTheSharedFolderLeavesTheParticipantAndComesBackWholeWhenFiledBack)
{
    joined(cloud::SharePermission::ReadWrite);
    ASSERT_FALSE(HasFailure());

    m_owner->write([&](store::ManagedObjectContext &context) {
        auto &factories = m_owner->persistence->factories();
        auto elsewhere = factories.createFolder(nullptr, QStringLiteral("Elsewhere"), context, false, QStringLiteral("folder"), 1, 2);
        ASSERT_TRUE(context.assignObject(elsewhere, m_owner->persistence->sharedPersistentStore()).ok());
        auto note = m_owner->find<persistence::Note>(context, m_note);
        ASSERT_TRUE(note);
        const auto filed = persistence::moveToFolder(*m_owner->persistence, note, elsewhere, context);
        ASSERT_TRUE(filed);
        EXPECT_EQ(filed->recordName(), m_note) << "filed within its store, not copied";
    });

    // The participant keeps the folder, without the note or its strokes; the owner has both.
    EXPECT_TRUE(showsEventually(*m_participant, {true, QString(), {}, QString()}));
    int strokesLeft = -1;
    m_participant->read([&](store::ManagedObjectContext &context) {
        strokesLeft = 0;
        for (const QString &stroke : std::as_const(m_strokes))
            strokesLeft += m_participant->find<persistence::Annotation>(context, stroke) != nullptr;
    });
    EXPECT_EQ(strokesLeft, 0);
    EXPECT_EQ(m_participant->tombstones(), 0);
    EXPECT_TRUE(showsEventually(*m_owner, {true, QStringLiteral("Day 1"), m_strokes, QString()}));
    EXPECT_EQ(m_owner->tombstones(), 0);

    m_owner->write([&](store::ManagedObjectContext &context) {
        auto folder = m_owner->find<persistence::Folder>(context, m_folder);
        auto note = m_owner->find<persistence::Note>(context, m_note);
        ASSERT_TRUE(folder && note);
        ASSERT_TRUE(persistence::moveToFolder(*m_owner->persistence, note, folder, context));
    });
    EXPECT_TRUE(showsEventually(*m_participant, {true, QStringLiteral("Day 1"), m_strokes, m_ownerRecordName}));
    EXPECT_EQ(m_participant->tombstones(), 0);
}

}  // namespace
