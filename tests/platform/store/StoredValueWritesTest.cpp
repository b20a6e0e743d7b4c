/*
 * Checks batches of attribute values that a context queues with writeStoredValues and writes to
 * the rows when it saves. A batch names one entity, a list of keys, and rows whose values stand in
 * the order of those keys. A child's save hands its batches to the parent, and a root's save
 * writes them to the stores, after which contexts holding the objects can merge the result. Tests
 * that look at the change log take a token just before the save under test and read the entries
 * after it. Stored values are read back through a newly made root, so that objects already in
 * memory cannot hide what was written.
 */
#include "TestModel.h"

#include "platform/store/ChangeLog.h"

using namespace store;
using namespace storetest;

namespace {

// Fixture with the helpers the tests share: one builds a standard batch, the others read back its
// two visible results, the stored rows and the change-log entries. The change log is read per
// store, so a test that spans two stores needs a token and a check for each.
class StoredValueWritesTest : public StoreTest {
protected:
    // The "updated" entries of the store's change log after the token, as record names.
    QStringList updatedEntries(PersistentStore *store, qint64 after)
    {
        // Any entry of another kind after the token fails the test too, so the token has to be
        // taken after set-up saves that insert or delete.
        auto read = ChangeLog(*coordinator, store).entriesAfter(after);
        // Not an ASSERT, because GoogleTest's fatal assertions can only be used in functions
        // returning void. A failed read is recorded here and the loop below then runs over an
        // empty list.
        EXPECT_TRUE(read.ok());
        QStringList names;
        for (const ChangeLogEntry &entry : read ? read.value() : QList<ChangeLogEntry>()) {
            EXPECT_EQ(entry.kind, ChangeLogEntry::Kind::Updated);
            names << entry.recordName;
        }
        // Sorting makes the result independent of the order of the writes but keeps duplicates, so
        // a row written twice is listed twice. A test about entry order has to read the ChangeLog
        // itself.
        names.sort();
        return names;
    }
    qint64 token(PersistentStore *store) { return ChangeLog(*coordinator, store).currentToken().value(); }

    // Builds one row per annotation, moving boundy1 by dy from the value the object has in memory
    // at the time of the call and setting linewidth to 2.5, which a float holds exactly and can be
    // compared with ==. With boundy1 at 10 and dy at 100 the row carries {110, 2.5}. Only the ID,
    // name and values go into the batch, so it can be queued on a context other than the one the
    // annotations came from.
    static StoredValueWrites boundWrites(const QList<std::shared_ptr<Annotation>> &annotations, double dy)
    {
        StoredValueWrites writes;
        writes.entityName = QStringLiteral("Annotation");
        writes.keys = {QStringLiteral("boundy1"), QStringLiteral("linewidth")};
        for (const auto &annotation : annotations) {
            // The values follow the order of the keys above; changing one list without the other
            // would put a value under the wrong key. The empty list is the row's previous values,
            // which these tests leave out.
            writes.rows.append({annotation->objectID(), annotation->recordName(),
                                {annotation->boundy1() + dy, QVariant::fromValue(2.5f)}, {}, 0});
        }
        return writes;
    }

    // Values as a fresh root reads them from the stores.
    QMap<QString, QPair<double, float>> storedBounds()
    {
        auto reader = newRoot();
        QMap<QString, QPair<double, float>> values;
        // The lambda may capture the local map by reference because performAndWait returns only
        // after it has run.
        reader->performAndWait([&] {
            for (const auto &annotation : fetchAll<Annotation>(reader))
                values.insert(annotation->recordName(), {annotation->boundy1(), annotation->linewidth()});
        });
        return values;
    }
};

TEST_F(StoredValueWritesTest, AChildsWritesReachTheStoresWithTheParentsSaveLoggedAndMergedIntoHoldingContexts)
{
    // Set-up gives annotation i a boundy1 of 10 * i and a linewidth of 0, which is where the
    // expected sums below come from.
    makeNote(main, QStringLiteral("C"), 3, cloud);
    makeNote(main, QStringLiteral("S"), 2, shared);
    ASSERT_TRUE(main->save().ok());
    main->setAutomaticallyMergesChangesFromParent(true);
    QList<std::shared_ptr<Annotation>> held = fetchAll<Annotation>(main);  // kept alive: main holds them
    // Sorting by record name fixes the indexes used below: 0 to 2 are C.0 to C.2, and 3 and 4 are
    // S.0 and S.1.
    std::sort(held.begin(), held.end(), [](const auto &a, const auto &b) { return a->recordName() < b->recordName(); });
    ASSERT_EQ(held.size(), 5);
    // Inserting replaces an earlier list for the same object, so the map shows the keys of the
    // last notification that named it.
    QHash<ObjectID, QStringList> mergedKeys;
    auto subscription = main->addObjectsDidChangeObserver([&](const ObjectsDidChangeNotification &change) {
        for (auto it = change.changedKeys.begin(); it != change.changedKeys.end(); ++it)
            mergedKeys.insert(it.key(), it.value());
    });
    // Taken after the set-up save, so that the inserted rows are not among the entries read later.
    const qint64 cloudToken = token(cloud);
    const qint64 sharedToken = token(shared);

    auto root = newRoot();
    auto child = newPrivateChild(root);
    // C.0 stays; C.1, C.2 (cloud) and S.0, S.1 (shared) are written in one save across both stores.
    const QList<std::shared_ptr<Annotation>> written{held[1], held[2], held[3], held[4]};
    QList<ObjectID> didSaveIDs;
    // The list is assigned, not appended to, so finding four IDs later means that a single
    // notification covered the rows of both stores.
    auto saved = root->addDidSaveObserver([&](const ContextDidSaveNotification &n) { didSaveIDs = n.updatedObjectIDs; });
    // An ASSERT that fails in this lambda leaves only the lambda; the test body goes on after
    // performAndWait.
    child->performAndWait([&] {
        ASSERT_TRUE(child->writeStoredValues(boundWrites(written, 100)).ok());
        EXPECT_TRUE(child->hasChanges());
        ASSERT_TRUE(child->save().ok());
        EXPECT_FALSE(child->hasChanges());
    });
    EXPECT_EQ(storedBounds().value(QStringLiteral("Annotation.C.1")).first, 10.0) << "nothing stored before the root saves";
    // The child's save has moved the writes up one level, so now the root is the one with changes,
    // and its save is what reaches the stores.
    root->performAndWait([&] {
        EXPECT_TRUE(root->hasChanges());
        ASSERT_TRUE(root->save().ok());
        EXPECT_FALSE(root->hasChanges());
    });

    const auto stored = storedBounds();
    // C.0 was not in the batch and keeps its set-up values, which shows that the write is limited
    // to the named rows.
    EXPECT_EQ(stored.value(QStringLiteral("Annotation.C.0")), qMakePair(0.0, 0.0f));
    EXPECT_EQ(stored.value(QStringLiteral("Annotation.C.1")), qMakePair(110.0, 2.5f));
    EXPECT_EQ(stored.value(QStringLiteral("Annotation.C.2")), qMakePair(120.0, 2.5f));
    EXPECT_EQ(stored.value(QStringLiteral("Annotation.S.0")), qMakePair(100.0, 2.5f));
    EXPECT_EQ(stored.value(QStringLiteral("Annotation.S.1")), qMakePair(110.0, 2.5f));
    EXPECT_EQ(updatedEntries(cloud, cloudToken), (QStringList{QStringLiteral("Annotation.C.1"), QStringLiteral("Annotation.C.2")}));
    EXPECT_EQ(updatedEntries(shared, sharedToken), (QStringList{QStringLiteral("Annotation.S.0"), QStringLiteral("Annotation.S.1")}));
    EXPECT_EQ(didSaveIDs.size(), 4);

    // The other root merges the new values into the objects it holds, with their changed keys, and its
    // objects take the rows' versions: its next change of one saves without a conflict.
    ASSERT_TRUE(drain(main));
    EXPECT_EQ(held[0]->boundy1(), 0.0);
    EXPECT_EQ(held[1]->boundy1(), 110.0);
    EXPECT_EQ(held[4]->linewidth(), 2.5f);
    EXPECT_EQ(mergedKeys.value(held[3]->objectID()), (QStringList{QStringLiteral("boundy1"), QStringLiteral("linewidth")}));
    EXPECT_FALSE(mergedKeys.contains(held[0]->objectID()));
    // Merged values count as the stored state, not as edits, so the object stays unchanged until
    // the setter below.
    EXPECT_FALSE(held[1]->hasChanges());
    held[1]->setSmall(7);
    // Under the Error policy a stale row version would make the save fail instead of being
    // resolved silently, so a successful save proves that the merge also brought the new version.
    main->setMergePolicy(MergePolicy::Error);
    EXPECT_TRUE(main->save().ok());
    // Saving the change of small must not put the old boundy1 of 10 back.
    EXPECT_EQ(storedBounds().value(QStringLiteral("Annotation.C.1")).first, 110.0);
}

// More rows than one statement of change-log entries holds, with long text and nil values: every row
// keeps its own values, gets its version and one entry, the entries in the order the rows were given.
TEST_F(StoredValueWritesTest, ManyRowsKeepTheirOwnValuesVersionsAndEntriesInTheirOrder)
{
    constexpr int kRows = 600;
    makeNote(main, QStringLiteral("N"), kRows);
    ASSERT_TRUE(main->save().ok());
    main->setAutomaticallyMergesChangesFromParent(true);
    QList<std::shared_ptr<Annotation>> held = fetchAll<Annotation>(main);
    ASSERT_EQ(held.size(), kRows);
    // Given in reverse of the table's order, so that the entries' order is the rows' and not the table's.
    std::sort(held.begin(), held.end(), [](const auto &a, const auto &b) { return a->objectID().primaryKey() > b->objectID().primaryKey(); });
    // Builds a long text that is different for every row: i = 3 gives 5000 times "d" followed by
    // "3". Rows 26 apart share the letter, and the number at the end tells them apart.
    const auto typeOf = [](int i) { return QString(5000, QChar(u'a' + i % 26)) + QString::number(i); };
    StoredValueWrites writes;
    writes.entityName = QStringLiteral("Annotation");
    writes.keys = {QStringLiteral("type"), QStringLiteral("boundy1"), QStringLiteral("small")};
    for (int i = 0; i < kRows; ++i) {
        // Every seventh row, starting with row 0, gets an invalid QVariant, which stands for nil.
        // Nil and set values are thus mixed within one batch, and a value slipping to a
        // neighbouring row would show.
        const QVariant small = i % 7 == 0 ? QVariant() : QVariant(qint16(i % 100));
        // i * 1.5 + 0.25 is exact in binary, so == is a fair comparison, and it is never a whole
        // number: row 0 gets 0.25 and row 1 gets 1.75.
        writes.rows.append({held[i]->objectID(), held[i]->recordName(), {typeOf(i), i * 1.5 + 0.25, small}, {}, 0});
    }
    const qint64 before = token(cloud);
    auto root = newRoot();
    root->performAndWait([&] {
        ASSERT_TRUE(root->writeStoredValues(writes).ok());
        ASSERT_TRUE(root->save().ok());
    });

    auto reader = newRoot();
    reader->performAndWait([&] {
        // Keyed by record name, since the fetch promises no order here and the reader has its own
        // objects, separate from those in held.
        QHash<QString, std::shared_ptr<Annotation>> stored;
        for (const auto &annotation : fetchAll<Annotation>(reader))
            stored.insert(annotation->recordName(), annotation);
        for (int i = 0; i < kRows; ++i) {
            SCOPED_TRACE(i);
            const auto annotation = stored.value(held[i]->recordName());
            ASSERT_TRUE(annotation);
            EXPECT_EQ(annotation->type(), typeOf(i));
            EXPECT_EQ(annotation->boundy1(), i * 1.5 + 0.25);
            // An invalid value read back means nil was stored, which has to be so for exactly the
            // multiples of 7.
            EXPECT_EQ(annotation->value(QStringLiteral("small")).isValid(), i % 7 != 0);
        }
    });
    // Read directly and not through updatedEntries, whose sorting would lose the order being
    // checked. The size is asserted first so that the indexing below stays in range.
    auto read = ChangeLog(*coordinator, cloud).entriesAfter(before);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.value().size(), kRows);
    for (int i = 0; i < kRows; ++i) {
        EXPECT_EQ(read.value()[i].kind, ChangeLogEntry::Kind::Updated);
        EXPECT_EQ(read.value()[i].objectID, held[i]->objectID()) << i;
        EXPECT_EQ(read.value()[i].recordName, held[i]->recordName()) << i;
    }

    // The holding root takes the values with the rows' versions: its next change saves without a conflict.
    ASSERT_TRUE(drain(main));
    EXPECT_EQ(held[kRows - 1]->boundy1(), (kRows - 1) * 1.5 + 0.25);
    EXPECT_EQ(held[3]->type(), typeOf(3));
    // Changes a key that the batch did not write, so that a conflict could come only from the
    // row's version.
    held[3]->setBig(9);
    main->setMergePolicy(MergePolicy::Error);
    EXPECT_TRUE(main->save().ok());
}

// A row named twice: the later values stay, and each write has its entry.
TEST_F(StoredValueWritesTest, ARowNamedTwiceKeepsTheLaterValuesWithAnEntryForEachWrite)
{
    makeNote(main, QStringLiteral("N"), 2);
    ASSERT_TRUE(main->save().ok());
    auto annotations = fetchAll<Annotation>(main);
    std::sort(annotations.begin(), annotations.end(),
              [](const auto &a, const auto &b) { return a->recordName() < b->recordName(); });
    // The rows are N.1, N.0, N.1 with boundy1 values 11, 1 and 11.
    StoredValueWrites writes = boundWrites({annotations[1], annotations[0], annotations[1]}, 1);
    // Makes the last row differ from the first, which names the same object: 50 in the store means
    // the later row won, 11 would mean the earlier one did.
    writes.rows[2].values[0] = 50.0;
    const qint64 before = token(cloud);
    ASSERT_TRUE(main->writeStoredValues(writes).ok());
    ASSERT_TRUE(main->save().ok());
    EXPECT_EQ(storedBounds().value(QStringLiteral("Annotation.N.1")).first, 50.0);
    EXPECT_EQ(storedBounds().value(QStringLiteral("Annotation.N.0")).first, 1.0);
    EXPECT_EQ(updatedEntries(cloud, before),
              (QStringList{QStringLiteral("Annotation.N.0"), QStringLiteral("Annotation.N.1"), QStringLiteral("Annotation.N.1")}));
    // The object held by the saving context has to agree with the store on the later value as
    // well.
    EXPECT_EQ(annotations[1]->boundy1(), 50.0);
}

TEST_F(StoredValueWritesTest, ARootSavesItsOwnWritesWithItsObjectChangesInOneTransaction)
{
    makeNote(main, QStringLiteral("N"), 2);
    ASSERT_TRUE(main->save().ok());
    QList<std::shared_ptr<Annotation>> held = fetchAll<Annotation>(main, QStringLiteral("recordName == %@"),
                                                                   {QStringLiteral("Annotation.N.1")});
    ASSERT_EQ(held.size(), 1);
    auto note = fetchAll<Note>(main).first();
    // N.1 starts at 10, so the queued value is 15.
    ASSERT_TRUE(main->writeStoredValues(boundWrites(held, 5)).ok());
    // The object change is to a Note while the queued writes are for Annotation; unsaved changes
    // of the same entity would make a context refuse writes.
    note->setName(QStringLiteral("renamed"));
    ASSERT_TRUE(main->save().ok());
    EXPECT_EQ(held[0]->boundy1(), 15.0) << "the saving root's own object takes the written values";
    EXPECT_FALSE(held[0]->hasChanges());
    EXPECT_EQ(storedBounds().value(QStringLiteral("Annotation.N.1")).first, 15.0);
    held[0]->setSmall(1);
    main->setMergePolicy(MergePolicy::Error);
    EXPECT_TRUE(main->save().ok()) << "its version is the row's";
}

TEST_F(StoredValueWritesTest, WritesThatCannotBeTakenAsTheyAreAreRefusedAndQueueNothing)
{
    // Two annotations are needed because one of the cases below spoils the second row.
    makeNote(main, QStringLiteral("N"), 2);
    ASSERT_TRUE(main->save().ok());
    const auto annotations = fetchAll<Annotation>(main);
    const auto note = fetchAll<Note>(main).first();
    struct Case {
        const char *name;
        std::function<void(StoredValueWrites &)> spoil;
    };
    // Each case turns an otherwise valid batch into one with a single defect. The duplicate key
    // replaces a key instead of adding one, so the number of values still matches and only the
    // repetition is wrong.
    const Case cases[] = {
        {"unknown entity", [](StoredValueWrites &w) { w.entityName = QStringLiteral("Nothing"); }},
        {"unknown key", [](StoredValueWrites &w) { w.keys[1] = QStringLiteral("nothing"); }},
        {"a key twice", [](StoredValueWrites &w) { w.keys[1] = w.keys[0]; }},
        {"a relationship", [](StoredValueWrites &w) { w.keys[1] = QStringLiteral("parent"); }},
        {"a value of another type", [](StoredValueWrites &w) { w.rows[0].values[0] = QStringLiteral("high"); }},
        {"a value missing", [](StoredValueWrites &w) { w.rows[1].values.removeLast(); }},
        {"an object of another entity", [&](StoredValueWrites &w) { w.rows[0].id = note->objectID(); }},
        {"an unsaved object", [&](StoredValueWrites &w) { w.rows[0].id = main->insertNewObject<Annotation>()->objectID(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for every case, so that no defect carries over to the next.
        StoredValueWrites writes = boundWrites(annotations, 1);
        c.spoil(writes);
        EXPECT_FALSE(main->writeStoredValues(writes).ok());
        EXPECT_TRUE(main->pendingStoredValueWrites().isEmpty());
        // Also removes the annotation inserted by the last case, which would otherwise leave main
        // with changes and fail the final check.
        main->rollback();
    }
    // Needs a batch of its own because the transient attribute belongs to Note, not to Annotation.
    StoredValueWrites transient;
    transient.entityName = QStringLiteral("Note");
    transient.keys = {QStringLiteral("scratch")};
    transient.rows.append({note->objectID(), note->recordName(), {QStringLiteral("x")}, {}, 0});
    EXPECT_FALSE(main->writeStoredValues(transient).ok()) << "a transient attribute";
    EXPECT_FALSE(main->hasChanges());
}

TEST_F(StoredValueWritesTest, UnsavedChangesOfTheEntityAnywhereUpTheChainRefuseTheWrites)
{
    makeNote(main, QStringLiteral("N"), 2);
    ASSERT_TRUE(main->save().ok());
    auto root = newRoot();
    auto child = newPrivateChild(root);
    // A change in the root (the child's parent) and one in the child itself: both refuse.
    for (const bool inParent : {true, false}) {
        SCOPED_TRACE(inParent ? "parent" : "child");
        auto changing = inParent ? root : child;
        changing->performAndWait([&] { fetchAll<Annotation>(changing).first()->setSmall(3); });
        child->performAndWait([&] {
            // The check covers the context itself and its ancestors, and it goes by entity: the
            // changed annotation counts for Annotation and leaves Note free.
            EXPECT_TRUE(child->chainHasChangesOf(QStringLiteral("Annotation")));
            EXPECT_FALSE(child->chainHasChangesOf(QStringLiteral("Note")));
            EXPECT_FALSE(child->writeStoredValues(boundWrites(fetchAll<Annotation>(child), 1)).ok());
            EXPECT_TRUE(child->pendingStoredValueWrites().isEmpty());
        });
        // Without this rollback the parent's change would still be there in the second pass, and
        // the child's own change would not be tested alone.
        changing->performAndWait([&] { changing->rollback(); });
    }
    // With both contexts rolled back the same batch is accepted, so the refusals above came from
    // the unsaved changes and not from the batch.
    child->performAndWait([&] {
        EXPECT_FALSE(child->chainHasChangesOf(QStringLiteral("Annotation")));
        EXPECT_TRUE(child->writeStoredValues(boundWrites(fetchAll<Annotation>(child), 1)).ok());
        child->rollback();
        EXPECT_FALSE(child->hasChanges()) << "a rollback drops the writes";
    });
}

TEST_F(StoredValueWritesTest, ARowGoneBeforeTheSaveIsSkippedWithoutAChangeLogEntry)
{
    makeNote(main, QStringLiteral("N"), 2);
    ASSERT_TRUE(main->save().ok());
    auto annotations = fetchAll<Annotation>(main);
    std::sort(annotations.begin(), annotations.end(),
              [](const auto &a, const auto &b) { return a->recordName() < b->recordName(); });
    auto root = newRoot();
    // Queued while both rows still exist; the deletion below then happens between queueing and
    // saving.
    root->performAndWait([&] { ASSERT_TRUE(root->writeStoredValues(boundWrites(annotations, 1)).ok()); });
    main->deleteObject(annotations[0]);
    ASSERT_TRUE(main->save().ok());
    // Taken after the deletion has been saved, because its entry is not an update and would fail
    // the kind check in updatedEntries.
    const qint64 before = token(cloud);
    // The save has to succeed although one of its two rows is gone; N.1 is still written and
    // logged.
    root->performAndWait([&] { ASSERT_TRUE(root->save().ok()); });
    EXPECT_EQ(updatedEntries(cloud, before), QStringList{QStringLiteral("Annotation.N.1")});
    EXPECT_EQ(storedBounds().keys(), QStringList{QStringLiteral("Annotation.N.1")});
}

TEST_F(StoredValueWritesTest, AStampGivenToPendingWritesIsWrittenToEveryRowOfEntitiesWithTheAttribute)
{
    makeNote(main, QStringLiteral("N"), 1);
    ASSERT_TRUE(main->save().ok());
    auto annotations = fetchAll<Annotation>(main);
    auto folder = fetchAll<Folder>(main).first();
    StoredValueWrites folderWrites;
    folderWrites.entityName = QStringLiteral("Folder");
    folderWrites.keys = {QStringLiteral("order")};
    // Gives a previous value, 1.0, next to the new one, 4.0, so that the lists can be checked for
    // staying the same length as the keys.
    folderWrites.rows.append({folder->objectID(), folder->recordName(), {4.0}, {1.0}, 0});
    ASSERT_TRUE(main->writeStoredValues(folderWrites).ok());
    ASSERT_TRUE(main->writeStoredValues(boundWrites(annotations, 1)).ok());
    // The odd 123 milliseconds make the comparison below fail if storage rounds the time to whole
    // seconds.
    const QDateTime stamp = QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC);
    // Called once both batches are queued and before the save, since it alters pending writes.
    main->setInPendingStoredValueWrites(QStringLiteral("lastUpdate"), stamp);
    const QList<StoredValueWrites> pending = main->pendingStoredValueWrites();
    ASSERT_EQ(pending.size(), 2);
    // The stamp's key is appended, so the position of each existing key still matches its value.
    // Batches stay in the order they were queued: folder first, annotations second.
    EXPECT_EQ(pending[0].keys, (QStringList{QStringLiteral("order"), QStringLiteral("lastUpdate")}));
    EXPECT_EQ(pending[0].rows[0].previous.size(), 2) << "the previous values keep one per key";
    EXPECT_EQ(pending[1].keys.size(), 2) << "annotations have no such attribute";
    ASSERT_TRUE(main->save().ok());
    // The saving context's own folder takes the stamp too, although no setter was called on it.
    EXPECT_EQ(folder->lastUpdate(), stamp);
    EXPECT_EQ(folder->order(), 4.0);
    auto reader = newRoot();
    reader->performAndWait([&] { EXPECT_EQ(fetchAll<Folder>(reader).first()->lastUpdate(), stamp); });
}

// Queued values are not read by fetches; a caller about to read the rows again turns them into changes
// of the objects, and a child saving changes of the same entity has the parent do so before it merges.
TEST_F(StoredValueWritesTest, QueuedWritesBecomeObjectChangesBeforeTheRowsAreReadOrChangedAgain)
{
    makeNote(main, QStringLiteral("N"), 2);
    ASSERT_TRUE(main->save().ok());
    auto root = newRoot();
    auto child = newPrivateChild(root);
    // Lets the child's save merge by property: its changed small wins, while boundy1, which it did
    // not touch, comes from the parent.
    child->setMergePolicy(MergePolicy::PropertyObjectTrump);
    root->performAndWait([&] {
        auto annotations = fetchAll<Annotation>(root, QStringLiteral("recordName == %@"), {QStringLiteral("Annotation.N.1")});
        // Queues 10 + 100 = 110 for N.1 in the parent only.
        ASSERT_TRUE(root->writeStoredValues(boundWrites(annotations, 100)).ok());
    });
    child->performAndWait([&] {
        // What the child reads through its parent is the stored row until the writes are taken up.
        EXPECT_EQ(fetchAll<Annotation>(child, QStringLiteral("recordName == %@"), {QStringLiteral("Annotation.N.1")})
                      .first()->boundy1(),
                  10.0);
        EXPECT_TRUE(child->chainHasChangesOf(QStringLiteral("Annotation"))) << "queued writes count as changes";
        auto annotation = fetchAll<Annotation>(child, QStringLiteral("recordName == %@"), {QStringLiteral("Annotation.N.1")}).first();
        // The child read boundy1 as 10 and changes only small. If the parent did not take up its
        // queued writes before this save, the values 110 and 5 could not be combined in one
        // object.
        annotation->setSmall(5);
        ASSERT_TRUE(child->save().ok());
    });
    root->performAndWait([&] {
        EXPECT_TRUE(root->pendingStoredValueWrites().isEmpty()) << "the child's save took them up";
        auto annotation = fetchAll<Annotation>(root, QStringLiteral("recordName == %@"), {QStringLiteral("Annotation.N.1")}).first();
        // Both changes are now on the root's object, 110 from the queued batch and 5 from the
        // child, before anything has been saved to the store.
        EXPECT_EQ(annotation->boundy1(), 110.0);
        EXPECT_EQ(annotation->small(), 5);
        ASSERT_TRUE(root->save().ok());
    });
    auto reader = newRoot();
    reader->performAndWait([&] {
        auto annotation = fetchAll<Annotation>(reader, QStringLiteral("recordName == %@"), {QStringLiteral("Annotation.N.1")}).first();
        EXPECT_EQ(annotation->boundy1(), 110.0);
        EXPECT_EQ(annotation->linewidth(), 2.5f);
        EXPECT_EQ(annotation->small(), 5);
    });

    // Absorbed along the chain: the parent's writes become its changes, which its children read.
    auto all = fetchAll<Annotation>(main);
    // Covers both annotations. N.1 already has a linewidth of 2.5 from the save above, but N.0
    // still has 0, so N.0 is the one that shows whether the writes were taken up.
    root->performAndWait([&] { ASSERT_TRUE(root->writeStoredValues(boundWrites(all, 1)).ok()); });
    // A new child holds no objects yet, so what it fetches below comes through the root.
    auto fresh = newPrivateChild(root);
    fresh->performAndWait([&] {
        // The child has nothing queued itself; the parent's pending batch is enough to refuse this
        // one.
        EXPECT_FALSE(fresh->writeStoredValues(boundWrites(all, 0)).ok()) << "the parent's writes refuse more";
        // Called on the child but acting on the whole chain: the batch it takes up is the one
        // queued in the root.
        fresh->absorbStoredValueWrites(QStringLiteral("Annotation"));
        EXPECT_TRUE(fresh->pendingStoredValueWrites().isEmpty());
        for (const auto &annotation : fetchAll<Annotation>(fresh))
            EXPECT_EQ(annotation->linewidth(), 2.5f) << annotation->recordName().toStdString();
    });
    root->performAndWait([&] {
        EXPECT_TRUE(root->pendingStoredValueWrites().isEmpty());
        // The two rows of the batch are now ordinary unsaved updates in the root, one object each,
        // and still need a save to reach the store.
        EXPECT_EQ(root->updatedObjects().size(), 2);
    });
}

}  // namespace
