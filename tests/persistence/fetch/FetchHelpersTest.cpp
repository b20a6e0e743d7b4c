/*
 * Checks the fetch helpers against real stores, both for what they return and for what they log.
 * Two contexts are stacked, child on root on the coordinator, so a fetch in the child can meet
 * saved objects, unsaved ones of its parent and unsaved ones of its own. A global message handler
 * records every log line, which lets a test require silence or an exact number of messages.
 * Objects are touched only inside performAndWait of the context they belong to.
 */
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/model/Schema.h"
#include "persistence/model/StoreLoader.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace persistence;
using store::ManagedObjectContext;

namespace {

QStringList messages;

// Takes messages of every type, so an empty list means that nothing at all was logged, not merely
// no warning.
void recordMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    messages.append(message);
}

class FetchHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        store::ModelBuilder builder;
        declareSchema(builder);
        auto loaded = loadPersistentStores(builder.build().value(), dir.path());
        // A failure here ends SetUp before the handler is installed. TearDown then passes the null
        // previous to Qt, which selects the default handler.
        ASSERT_TRUE(loaded.ok());
        stores = loaded.value();
        root = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                            stores.coordinator);
        // Its parent is root instead of the coordinator, which is what lets it see objects root
        // has not saved yet.
        child = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::PrivateQueue, root);
        // Cleared and hooked up last, so that whatever opening the stores logs is not counted
        // against a test.
        messages.clear();
        previous = qInstallMessageHandler(recordMessage);
    }
    void TearDown() override
    {
        // The handler goes back first, so teardown adds no messages. The child is released before
        // the root it was created on, and events still queued are processed while the folder
        // exists.
        qInstallMessageHandler(previous);
        child.reset();
        root.reset();
        QCoreApplication::processEvents();
    }

    std::shared_ptr<store::ManagedObject> insert(const std::shared_ptr<ManagedObjectContext> &context,
                                                 const QString &entity, const QString &recordName,
                                                 store::PersistentStore *store = nullptr)
    {
        // Unwraps the result at once, so the entity name has to exist in the model.
        auto object = context->insertNewObject(entity).value();
        EXPECT_TRUE(object->setValue(QStringLiteral("recordName"), recordName).ok());
        if (store) {
            EXPECT_TRUE(context->assignObject(object, store).ok());
        }
        return object;
    }

    // Declared first and so destroyed last: members go in reverse order, and the folder must
    // outlive the stores whose files it holds.
    QTemporaryDir dir;
    LoadedStores stores;
    std::shared_ptr<ManagedObjectContext> root;
    std::shared_ptr<ManagedObjectContext> child;
    QtMessageHandler previous = nullptr;
};

TEST_F(FetchHelpersTest, NothingFoundIsEmptyAndQuiet)
{
    child->performAndWait([&] {
        // Finding nothing is a normal result, in three forms: an empty list, a null object and a
        // count of 0, none of them logged.
        EXPECT_TRUE(fetchObjects(QStringLiteral("Note"), store::Predicate(), *child).isEmpty());
        EXPECT_EQ(fetchObjectByRecordName(QStringLiteral("Note"), QStringLiteral("Note.none"), *child),
                  nullptr);
        EXPECT_EQ(countChildren(QStringLiteral("AnnotationGroup.none"), QStringLiteral("Annotation"), *child),
                  0);
    });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(FetchHelpersTest, DuplicateRecordNamesAreReportedOnceAndOneIsReturned)
{
    child->performAndWait([&] {
        // The two objects share a name but sit in different stores, and the fetch without a store
        // covers both.
        insert(child, QStringLiteral("Note"), QStringLiteral("Note.same"), stores.cloud);
        insert(child, QStringLiteral("Note"), QStringLiteral("Note.same"), stores.shared);
        auto found = fetchObjectByRecordName(QStringLiteral("Note"), QStringLiteral("Note.same"), *child);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->value(QStringLiteral("recordName")), QStringLiteral("Note.same"));
    });
    // Comparing the whole list also proves that the duplicate was reported a single time and that
    // nothing else was logged.
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("ERROR: Found more then one core data object with recordName")});
}

TEST_F(FetchHelpersTest, AStoreRestrictionSearchesThatStoreAlone)
{
    // Saved through root, so the object is in the cloud store's file before the child searches for
    // it.
    root->performAndWait([&] {
        insert(root, QStringLiteral("Note"), QStringLiteral("Note.cloud"), stores.cloud);
        ASSERT_TRUE(root->save().ok());
    });
    child->performAndWait([&] {
        // The prefix matches the saved note, so an empty result for the shared store comes from
        // the restriction and not from the predicate.
        const auto all = predicateFor(QStringLiteral("recordName BEGINSWITH %@"), {QStringLiteral("Note.")});
        EXPECT_EQ(fetchObjects(QStringLiteral("Note"), all, *child, stores.cloud).size(), 1);
        EXPECT_TRUE(fetchObjects(QStringLiteral("Note"), all, *child, stores.shared).isEmpty());
        EXPECT_EQ(fetchObjects(QStringLiteral("Note"), all, *child).size(), 1);
        // Without a sort, the sorted fetch gives the same objects.
        EXPECT_EQ(fetchSortedObjects(QStringLiteral("Note"), all, std::nullopt, *child),
                  fetchObjects(QStringLiteral("Note"), all, *child));
    });
}

TEST_F(FetchHelpersTest, CountsIncludeUnsavedChildrenOfTheContextAndItsParent)
{
    root->performAndWait([&] {
        auto group = insert(root, QStringLiteral("AnnotationGroup"), QStringLiteral("AnnotationGroup.g"),
                            stores.shared);
        // Two annotations are saved with the group, a third is added to root after the save and a
        // fourth to the child. The count must find all of them: 2 + 1 + 1 = 4.
        for (int i = 0; i < 2; ++i) {
            auto annotation =
                insert(root, QStringLiteral("Annotation"), QStringLiteral("Annotation.r%1").arg(i));
            ASSERT_TRUE(annotation->setRelated(QStringLiteral("parent"), group).ok());
        }
        ASSERT_TRUE(root->save().ok());
        auto unsaved = insert(root, QStringLiteral("Annotation"), QStringLiteral("Annotation.parentUnsaved"));
        ASSERT_TRUE(unsaved->setRelated(QStringLiteral("parent"), group).ok());
    });
    child->performAndWait([&] {
        // The child needs its own instance of the group, because a relationship joins objects of
        // one context.
        auto group = fetchObjectByRecordName(QStringLiteral("AnnotationGroup"),
                                             QStringLiteral("AnnotationGroup.g"), *child);
        auto mine = insert(child, QStringLiteral("Annotation"), QStringLiteral("Annotation.childUnsaved"));
        ASSERT_TRUE(mine->setRelated(QStringLiteral("parent"), group).ok());
        EXPECT_EQ(countChildren(QStringLiteral("AnnotationGroup.g"), QStringLiteral("Annotation"), *child),
                  4);
    });
}

TEST_F(FetchHelpersTest, SortedFetchesOrderByTheDescriptor)
{
    child->performAndWait([&] {
        // Inserted as 2, 3, 1, which is neither rising nor falling, so a fetch that ignored the
        // descriptor would hardly pass. The false in the descriptor asks for falling order and
        // gives 3, 2, 1.
        for (double order : {2.0, 3.0, 1.0}) {
            auto folder =
                insert(child, QStringLiteral("Folder"), QStringLiteral("Folder.%1").arg(order), stores.cloud);
            ASSERT_TRUE(folder->setValue(QStringLiteral("order"), order).ok());
        }
        const auto sorted = fetchSortedObjects(QStringLiteral("Folder"), store::Predicate(),
                                               store::SortDescriptor{QStringLiteral("order"), false}, *child);
        QList<double> orders;
        for (const auto &folder : sorted)
            orders << folder->value(QStringLiteral("order")).toDouble();
        EXPECT_EQ(orders, (QList<double>{3, 2, 1}));
    });
}

TEST_F(FetchHelpersTest, FailuresPrintOneLineAndYieldNothing)
{
    child->performAndWait([&] {
        // An unknown entity yields the same empty list or 0 as a fetch without matches. Only the
        // logged line tells the two apart.
        EXPECT_TRUE(fetchObjects(QStringLiteral("NoSuchEntity"), store::Predicate(), *child).isEmpty());
        EXPECT_EQ(countChildren(QStringLiteral("X.1"), QStringLiteral("NoSuchEntity"), *child), 0);
        // A format that does not parse matches nothing.
        EXPECT_TRUE(
            fetchObjects(QStringLiteral("Note"), predicateFor(QStringLiteral("recordName ==")), *child)
                .isEmpty());
    });
    // One line for each of the three failing calls. The check is fatal because the list is indexed
    // next.
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Error fetching from CoreData: ")));
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Error fetching from CoreData: ")));
}

}  // namespace
