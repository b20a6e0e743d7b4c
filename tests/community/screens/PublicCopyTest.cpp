// A library note published as the window does it: a public copy made in a context that is never saved,
// published through the service, and published again with the Replace answer.
#include "CommunityScreensFixture.h"
#include "community/PublicNoteRecords.h"
#include "community/screens/NotePublisher.h"
#include "community/screens/NoteShowing.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/EntityFactories.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"

namespace communitytest {
namespace {

using community::screens::NotePublisher;

// Makes public copies of a library note, checks that the library is unchanged, and publishes two
// copies in turn. A real store in a temporary folder supplies the note, and the records of each
// copy go to one publisher working against the fixture's service. Both copies are sent with the
// same original record name, and the second stops for an answer before it replaces the first. Each
// publishing step must be idle before its stage is read.
TEST_F(CommunityScreensFixture, ALibraryNoteIsPublishedAsACopyAndTheLibraryStaysAsItWas)
{
    seed(1, 0);
    // Declared before the manager, so it is destroyed after it and the folder outlives the open
    // store.
    QTemporaryDir stores;
    auto created = persistence::PersistenceManager::create(stores.path(), {});
    ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
    std::shared_ptr<persistence::PersistenceManager> manager = created.value();
    auto main = manager->mainThreadManagedObjectContext();
    auto note = manager->factories().createNote(nullptr, *main, false);
    note->setName(QStringLiteral("Galois theory"));
    manager->factories().availableAnnotationGroup(note, *main, false, false, false);
    // Saved first, because the copy is asked for by object ID alone and the count below is the
    // baseline for comparison.
    ASSERT_TRUE(main->save().ok());
    const QString original = note->recordName().value_or(QString());
    const auto notesBefore = persistence::fetchObjects(QStringLiteral("Note"), {}, *main).size();

    auto copy = community::publicCopyOfNote(*manager, note->objectID(), QStringLiteral("device-1"), m_data.path());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->title, note->displayName()) << "titled as the library shows it";
    EXPECT_EQ(copy->originalRecordName, original);
    // The note's record and at least one more belonging to it. Stopping here also protects the
    // first() calls below.
    ASSERT_GE(copy->records.size(), 2);
    EXPECT_EQ(copy->records.first().recordType(), QStringLiteral("Note"));
    EXPECT_EQ(community::screens::recordText(copy->records.first(), QStringLiteral("snnotename")), note->displayName())
        << "published under the name the library shows";
    for (const cloud::Record &record : copy->records)
        EXPECT_NE(record.recordID().recordName, original) << "every copied record has a name of its own";
    EXPECT_EQ(persistence::fetchObjects(QStringLiteral("Note"), {}, *main).size(), notesBefore) << "the copy is never saved";

    NotePublisher publisher(m_transport, m_queue, m_viewer->userRecordName);
    publisher.publish(copy->records, copy->originalRecordName, QStringLiteral("Fields and #galois groups"));
    ASSERT_TRUE(waitFor([&] { return !publisher.isBusy(); }));
    ASSERT_EQ(publisher.stage(), NotePublisher::Stage::Published) << publisher.problem().toStdString();

    auto again = community::publicCopyOfNote(*manager, note->objectID(), QStringLiteral("device-1"), m_data.path());
    ASSERT_TRUE(again);
    publisher.publish(again->records, again->originalRecordName, QString());
    ASSERT_TRUE(waitFor([&] { return !publisher.isBusy(); }));
    // Waiting for an answer does not count as busy, so the wait above ends here and only the stage
    // tells this from a finished publishing.
    ASSERT_EQ(publisher.stage(), NotePublisher::Stage::AwaitingChoice);
    // Gives the answer the publisher is waiting for; the records passed to the last publish call
    // are not handed over again.
    publisher.replaceEarlier();
    ASSERT_TRUE(waitFor([&] { return !publisher.isBusy(); }));
    EXPECT_EQ(publisher.stage(), NotePublisher::Stage::Published) << publisher.problem().toStdString();
}

}  // namespace
}  // namespace communitytest
