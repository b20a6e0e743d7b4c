#include "LibraryFixture.h"

#include "persistence/library/LibraryQueries.h"
#include "persistence/library/TrashPurge.h"
#include "platform/foundation/NotificationCenter.h"

using namespace persistence;

namespace {

class LibraryQueriesTest : public LibraryFixture {};

QStringList namesOf(const QList<std::shared_ptr<Note>> &notes)
{
    QStringList names;
    for (const auto &note : notes)
        names.append(note->name().value_or(QString()));
    return names;
}

}  // namespace

TEST_F(LibraryQueriesTest, ObjectsAreSelectedByTheDatabaseTheirOwnerPutsThemIn)
{
    auto mine = make<Note>(cloud());
    auto empty = make<Note>(cloud(), QString());
    auto marker = make<Note>(cloud(), QString::fromLatin1(cloud::kCurrentUserOwnerName));
    auto other = make<Note>(shared(), QStringLiteral("_someone"));
    auto notSynced = context->insertNewObject<ParentTagMap>();
    const QList<store::ObjectID> ids{other->objectID(), mine->objectID(), notSynced->objectID(),
                                     empty->objectID(), marker->objectID()};

    const auto privateOnes = cloudKitManagedObjects(*context, ids, cloud::DatabaseScope::Private);
    ASSERT_EQ(privateOnes.size(), 3);
    EXPECT_EQ(privateOnes[0], mine);
    EXPECT_EQ(privateOnes[1], empty);
    EXPECT_EQ(privateOnes[2], marker);
    const auto sharedOnes = cloudKitManagedObjects(*context, ids, cloud::DatabaseScope::Shared);
    ASSERT_EQ(sharedOnes.size(), 1);
    EXPECT_EQ(sharedOnes[0], other);
    EXPECT_EQ(cloudKitManagedObjects(*context, ids, cloud::DatabaseScope::Public).size(), 4);
}

TEST_F(LibraryQueriesTest, NotesOfAFolderTreeComeFolderFirstThenDepthFirst)
{
    auto top = folder(cloud());
    top->setRecordName(QStringLiteral("Folder.top"));
    auto sub = folder(cloud(), top);
    note(cloud(), sub)->setName(QStringLiteral("in sub"));
    note(cloud(), top)->setName(QStringLiteral("in top"));
    note(cloud())->setName(QStringLiteral("elsewhere"));

    EXPECT_EQ(namesOf(notesInFolderTree(*top, *context)), (QStringList{"in top", "in sub"}));
}

TEST_F(LibraryQueriesTest, AStoredCycleEndsTheFolderWalk)
{
    auto a = folder(cloud());
    auto b = folder(cloud(), a);
    a->setParenttag(b->recordName());  // a under b under a
    note(cloud(), b)->setName(QStringLiteral("n"));

    EXPECT_EQ(namesOf(notesInFolderTree(*a, *context)), QStringList{"n"});
}

TEST_F(LibraryQueriesTest, CountsTellAnUnfiledNoteFromOneFiledAtTheTopLevel)
{
    auto unfiled = make<Note>(cloud());
    auto topLevel = make<Note>(cloud());
    topLevel->setParenttag(QString());
    auto trash = manager->factories().trashFolder(*context);
    auto trashed = note(cloud(), trash);

    EXPECT_EQ(countObjects(QString(), *context), 1);
    EXPECT_EQ(countObjects(QStringLiteral("Folder.Trash"), *context), 1);
    EXPECT_EQ(countNotesOutsideTrash(*context), 2);
}

TEST_F(LibraryQueriesTest, ChildFoldersComeHighestOrderFirst)
{
    auto top = folder(cloud());
    auto low = folder(cloud(), top);
    low->setOrder(1);
    auto high = folder(cloud(), top);
    high->setOrder(5);
    const auto children = childFolders(*context, *top->recordName());
    ASSERT_EQ(children.size(), 2);
    EXPECT_EQ(children[0], high);
    EXPECT_EQ(children[1], low);
}

TEST_F(LibraryQueriesTest, PurgeDeletesNotesThirtyDaysInTheTrashAndAnnouncesItOnce)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    auto trash = manager->factories().trashFolder(*context);
    auto recent = note(cloud(), trash);
    recent->setDeletedDate(now.addDays(-29));
    auto expired = note(cloud(), trash);
    expired->setDeletedDate(now.addDays(-30));
    auto notInTrash = note(cloud());
    notInTrash->setDeletedDate(now.addDays(-40));
    ASSERT_TRUE(save());

    int posts = 0;
    auto subscription = foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(kRefreshTrashStateNotification), nullptr, nullptr,
        [&](const foundation::Notification &) { ++posts; });
    purgeExpiredTrash(*manager, now);
    ASSERT_TRUE(spinUntil([&] { return posts > 0; }));
    spinFor(100);
    EXPECT_EQ(posts, 1);
    EXPECT_FALSE(fetchObjectByRecordName<Note>(*expired->recordName(), *context));
    EXPECT_TRUE(fetchObjectByRecordName<Note>(*recent->recordName(), *context));
    EXPECT_TRUE(fetchObjectByRecordName<Note>(*notInTrash->recordName(), *context));

    purgeExpiredTrash(*manager, now);
    spinFor(300);
    EXPECT_EQ(posts, 1) << "nothing expired: no save and no notification";
}
