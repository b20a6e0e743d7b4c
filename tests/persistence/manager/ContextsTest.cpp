#include "platform/store/PersistentStore.h"
#include "ManagerFixture.h"

using namespace persistence;

namespace {

class ContextsTest : public ManagerFixture {};

int countNotes(const std::shared_ptr<store::ManagedObjectContext> &context)
{
    int count = -1;
    context->performAndWait([&] { count = context->count(store::FetchRequest<Note>()).value(); });
    return count;
}

TEST_F(ContextsTest, TheLongLivedContextsAndStoresAreInPlace)
{
    EXPECT_EQ(manager->cloudPersistentStore()->configurationName(), QStringLiteral("Cloud"));
    EXPECT_EQ(manager->sharedPersistentStore()->configurationName(), QStringLiteral("Shared"));
    EXPECT_EQ(manager->localPersistentStore()->configurationName(), QStringLiteral("Local"));
    EXPECT_EQ(manager->mainThreadManagedObjectContext()->concurrencyType(),
              store::ManagedObjectContext::ConcurrencyType::MainQueue);
    EXPECT_EQ(manager->mainThreadManagedObjectContext()->parent(), nullptr);
    EXPECT_EQ(manager->privateObjectContext()->parent(), nullptr);
    EXPECT_EQ(manager->drawContext()->parent(), manager->privateObjectContext());
    EXPECT_FALSE(manager->drawContext()->automaticallyMergesChangesFromParent());
    EXPECT_TRUE(manager->mainThreadManagedObjectContext()->automaticallyMergesChangesFromParent());
    EXPECT_EQ(manager->privateObjectContext()->mergePolicy(), store::MergePolicy::PropertyStoreTrump);
    EXPECT_EQ(manager->mainThreadManagedObjectContext()->mergePolicy(),
              store::MergePolicy::PropertyObjectTrump);
}

TEST_F(ContextsTest, TheLazyContextsAreMadeOnceUnderThePrivateContextAndMergeItsChanges)
{
    std::shared_ptr<store::ManagedObjectContext> first;
    std::shared_ptr<store::ManagedObjectContext> second;
    std::thread other([&] { first = manager->socialManagedContext(); });
    second = manager->socialManagedContext();
    other.join();
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->parent(), manager->privateObjectContext());
    EXPECT_TRUE(first->automaticallyMergesChangesFromParent());
    EXPECT_NE(manager->thumbObjectContext(), first);

    auto thumb = manager->thumbObjectContext();
    EXPECT_EQ(thumb, manager->thumbObjectContext());
    EXPECT_EQ(countNotes(thumb), 0);
    auto writer = manager->newWritingContext();
    writer->performAndWait([&] { make<Note>(writer, manager->cloudPersistentStore()); });
    ASSERT_TRUE(saveAndWait(writer).ok());
    EXPECT_TRUE(spinUntil([&] { return countNotes(thumb) == 1; }));
}

TEST_F(ContextsTest, AChangeSavedIntoTheDrawContextStaysThereUntilItIsSaved)
{
    auto stroke = manager->newWritingContext(manager->drawContext());
    stroke->performAndWait([&] { make<Note>(stroke, manager->cloudPersistentStore()); });
    ASSERT_TRUE(saveAndWait(stroke).ok());
    EXPECT_EQ(countNotes(manager->drawContext()), 1);
    EXPECT_EQ(countNotes(manager->privateObjectContext()), 0);
    EXPECT_EQ(countNotes(manager->mainThreadManagedObjectContext()), 0);
    EXPECT_EQ(countNotes(manager->thumbObjectContext()), 0);

    ASSERT_TRUE(saveAndWait(manager->drawContext()).ok());
    EXPECT_TRUE(spinUntil([&] { return countNotes(manager->mainThreadManagedObjectContext()) == 1; }));
    EXPECT_EQ(countNotes(manager->thumbObjectContext()), 1);
}

TEST_F(ContextsTest, TheSharedInstanceIsPublishedByTheApplicationAndClearedWithIt)
{
    EXPECT_EQ(PersistenceManager::shared(), nullptr);
    PersistenceManager::setShared(manager.get());
    EXPECT_EQ(PersistenceManager::shared(), manager.get());
    manager.reset();
    EXPECT_EQ(PersistenceManager::shared(), nullptr);
}

}  // namespace
