/*
 * Checks against real stores that save metadata, meaning keyed values and settled change-log
 * tokens, takes effect together with the context save it was added to, or not at all. The tests
 * add a SaveMetadata to a root context on its queue, save, and then read the values and the log
 * back through the coordinator. They therefore see what reached the store, not what the context
 * still holds in memory.
 */
#include "RealStoresFixture.h"

#include "persistence/entities/LibraryEntities.h"
#include "platform/store/ChangeLog.h"
#include "platform/store/SaveMetadata.h"

namespace {

class SaveMetadataTest : public RealStoresFixture {
protected:
    SaveMetadataTest() : RealStoresFixture(ConcurrencyType::PrivateQueue) {}
    // Gives nullopt both for a missing key and for a failed read; the EXPECT tells them apart by
    // failing the test. An ASSERT cannot stand here, as it needs a function returning void.
    std::optional<QString> stored(const QString &key)
    {
        auto read = store::readSaveMetadata(*stores.coordinator, stores.shared, key);
        EXPECT_TRUE(read.ok());
        return read.ok() ? read.value() : std::nullopt;
    }
    QList<store::ChangeLogEntry> log()
    {
        auto entries = store::ChangeLog(*stores.coordinator, stores.shared).entriesAfter(0);
        EXPECT_TRUE(entries.ok());
        return entries.ok() ? entries.value() : QList<store::ChangeLogEntry>{};
    }
    // Inserts and assigns but does not save. The caller has to be on the context's own queue,
    // inside performAndWait. The folder gets no name, so a later setName is a real change.
    std::shared_ptr<persistence::Folder> insertFolder(store::ManagedObjectContext &into, const QString &name)
    {
        auto folder = into.insertNewObject<persistence::Folder>();
        folder->setRecordName(name);
        EXPECT_TRUE(into.assignObject(folder, stores.shared).ok());
        return folder;
    }
};

}  // namespace

TEST_F(SaveMetadataTest, MetadataIsCommittedWithTheObjectsAndAFailedSaveLeavesNeither)
{
    std::shared_ptr<persistence::Folder> folder;
    context->performAndWait([&] {
        folder = insertFolder(*context, QStringLiteral("Folder.1"));
        // A failed ASSERT in here leaves the lambda, not the test, so the checks after
        // performAndWait still run.
        ASSERT_TRUE(context->save().ok());
    });
    ASSERT_EQ(log().size(), 1);  // a local change, pending

    // Another root changes the folder underneath; this context's save then fails with a conflict.
    auto other = store::ManagedObjectContext::create(ConcurrencyType::PrivateQueue, stores.coordinator);
    context->performAndWait([&] {
        folder->setName(QStringLiteral("from the service"));
        store::SaveMetadata metadata;
        metadata.store = stores.shared;
        metadata.values.insert(QStringLiteral("token"), QStringLiteral("t-2"));
        metadata.settledChangeTokens = {log().first().token};
        metadata.settlesOwnChanges = true;
        ASSERT_TRUE(context->addSaveMetadata(metadata).ok());
    });
    // This save moves the stored row on from the version the first context knows, which turns that
    // context's pending rename into a conflict. It also logs a second entry, so pendingBefore
    // becomes 2.
    other->performAndWait([&] {
        auto mine = std::dynamic_pointer_cast<persistence::Folder>(other->objectWithID(folder->objectID()));
        ASSERT_TRUE(mine);
        mine->setName(QStringLiteral("edited meanwhile"));
        ASSERT_TRUE(other->save().ok());
    });
    const qsizetype pendingBefore = log().size();
    context->performAndWait([&] { EXPECT_FALSE(context->save().ok()); });
    EXPECT_FALSE(stored(QStringLiteral("token"))) << "no token without the records it covers";
    EXPECT_EQ(log().size(), pendingBefore) << "no local change settled by a save that did not happen";

    // Decided again: now both land together, the settled entries and the save's own entries go,
    // the other root's edit stays pending.
    context->performAndWait([&] {
        // The refresh comes before the rename so that the rename starts from the row the other
        // root stored; otherwise the save would meet the same conflict.
        context->refreshObject(folder, false);
        folder->setName(QStringLiteral("from the service"));
        store::SaveMetadata metadata;
        metadata.store = stores.shared;
        metadata.values.insert(QStringLiteral("token"), QStringLiteral("t-2"));
        // Still the insert's token, since the failed save settled nothing. Of 2 entries this one
        // goes, and the rename adds none because of settlesOwnChanges, which leaves 1.
        metadata.settledChangeTokens = {log().first().token};
        metadata.settlesOwnChanges = true;
        ASSERT_TRUE(context->addSaveMetadata(metadata).ok());
        ASSERT_TRUE(context->save().ok());
    });
    EXPECT_EQ(stored(QStringLiteral("token")), std::optional<QString>(QStringLiteral("t-2")));
    const auto left = log();
    ASSERT_EQ(left.size(), pendingBefore - 1) << "the insert settled, the save's own update not logged";
    EXPECT_EQ(left.first().kind, store::ChangeLogEntry::Kind::Updated);
}

TEST_F(SaveMetadataTest, AMetadataOnlySaveWritesAndRemovesValuesAndPrefixesReadExactly)
{
    context->performAndWait([&] {
        store::SaveMetadata metadata;
        metadata.store = stores.shared;
        metadata.values.insert(QStringLiteral("a/tag/x"), QStringLiteral("1"));
        // Underscore and percent sign are wildcards in SQL LIKE; in a key they have to be kept as
        // plain characters.
        metadata.values.insert(QStringLiteral("a/tag/y_%"), QStringLiteral("2"));
        // Shares the letters of the prefix read below but not its closing slash, so 2 of the 3
        // keys match.
        metadata.values.insert(QStringLiteral("a/tagz"), QStringLiteral("3"));
        ASSERT_TRUE(context->addSaveMetadata(metadata).ok());
        ASSERT_TRUE(context->save().ok());
    });
    auto read = store::readSaveMetadataWithPrefix(*stores.coordinator, stores.shared, QStringLiteral("a/tag/"));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.value().size(), 2);
    context->performAndWait([&] {
        store::SaveMetadata metadata;
        metadata.store = stores.shared;
        // A key mapped to nullopt is removed by the save, while keys not named here stay as they
        // are.
        metadata.values.insert(QStringLiteral("a/tag/x"), std::nullopt);
        ASSERT_TRUE(context->addSaveMetadata(metadata).ok());
        ASSERT_TRUE(context->save().ok());
    });
    EXPECT_FALSE(stored(QStringLiteral("a/tag/x")));
    EXPECT_EQ(stored(QStringLiteral("a/tagz")), std::optional<QString>(QStringLiteral("3")));

    auto child = store::ManagedObjectContext::create(ConcurrencyType::PrivateQueue, context);
    store::SaveMetadata refused;
    refused.store = stores.shared;
    refused.values.insert(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_FALSE(child->addSaveMetadata(refused).ok()) << "only a root's save reaches the store file";
}
