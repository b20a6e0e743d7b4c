/*
 * Saves objects through a managed object context and reads each store's change log back, checking
 * what a save adds, what a failed one leaves, and how tokens behave after trimming, acknowledging
 * and reopening. The tests share the fixture's coordinator, stores and main context, and usually
 * note the newest token first so that they can read only what came later. One note made without
 * annotations logs three entries (note, folder, group), which is where the threes in the
 * expectations come from. Entries of one save are sorted before their texts are compared, so their
 * order within the save is not relied on.
 */
#include "TestModel.h"

#include "platform/store/ChangeLog.h"

#include <QFile>

#include <sqlite3.h>

using namespace store;
using namespace storetest;
using Kind = ChangeLogEntry::Kind;

namespace {

// What the change log says, as "kind Entity recordName" lines in token order.
class ChangeLogTest : public StoreTest {
protected:
    // A failed read is reported as a test failure and then gives an empty list, so the calling
    // test goes on.
    QStringList entries(PersistentStore *store, qint64 after = 0)
    {
        // The log is built anew for each call, because tests that reopen the files replace the
        // coordinator and the store.
        auto read = ChangeLog(*coordinator, store).entriesAfter(after);
        EXPECT_TRUE(read.ok()) << read.errorMessage().toStdString();
        QStringList lines;
        // Starting from the requested token also proves that the lower bound is exclusive: read
        // after 3, an entry with token 3 would fail the check.
        qint64 lastToken = after;
        for (const ChangeLogEntry &entry : read ? read.value() : QList<ChangeLogEntry>()) {
            EXPECT_GT(entry.token, lastToken) << "tokens increase";
            lastToken = entry.token;
            EXPECT_EQ(entry.objectID.persistentStore(), store);
            EXPECT_EQ(entry.objectID.entityName(), entry.entityName);
            const char *kind = entry.kind == Kind::Inserted ? "inserted" : entry.kind == Kind::Updated ? "updated" : "deleted";
            // Without a record name the line would end in a space, as in "inserted Setting ";
            // trimming removes it.
            lines << QStringLiteral("%1 %2 %3").arg(QLatin1String(kind), entry.entityName, entry.recordName).trimmed();
        }
        return lines;
    }
    // The first note renamed and saved by another root context, under what this test's context holds.
    void renameNoteElsewhere()
    {
        // Both callers have exactly one note stored, so the first one fetched is the note their
        // own context holds. Saving it here moves the stored row on, and their next save of that
        // note then conflicts.
        auto other = newRoot();
        other->performAndWait([&] {
            fetchAll<Note>(other).first()->setName(QStringLiteral("theirs"));
            // A failing assertion leaves only the lambda, so the calling test still runs on.
            ASSERT_TRUE(other->save().ok());
        });
    }
    // Gives -1 when the token cannot be read, which no caller can mistake for the 0 of a log that
    // never had an entry.
    qint64 currentToken(PersistentStore *store)
    {
        auto token = ChangeLog(*coordinator, store).currentToken();
        EXPECT_TRUE(token.ok());
        return token ? token.value() : -1;
    }
};

TEST_F(ChangeLogTest, HoldsExactlyTheChangesOfEachSaveWithIdsEntitiesAndRecordNames)
{
    EXPECT_TRUE(entries(cloud).isEmpty());
    EXPECT_EQ(currentToken(cloud), 0);
    auto note = makeNote(main, QStringLiteral("N1"));
    // The setting belongs to the local store and the note to the cloud store, so this single save
    // has to write to two logs.
    auto setting = main->insertNewObject<Setting>();
    setting->setKey(QStringLiteral("k"));
    ASSERT_TRUE(main->save().ok());
    QStringList inserted = entries(cloud);
    inserted.sort();
    EXPECT_EQ(inserted, (QStringList{QStringLiteral("inserted AnnotationGroup AnnotationGroup.N1"),
                                     QStringLiteral("inserted Folder Folder.N1"), QStringLiteral("inserted Note N1")}));
    EXPECT_EQ(entries(local), QStringList{QStringLiteral("inserted Setting")}) << "entities without a record name";
    EXPECT_TRUE(entries(shared).isEmpty());
    auto logged = ChangeLog(*coordinator, cloud).entriesAfter(0);
    ASSERT_TRUE(logged.ok());
    QList<ObjectID> ids;
    for (const ChangeLogEntry &entry : logged.value())
        ids << entry.objectID;
    EXPECT_TRUE(ids.contains(note->objectID()));
    EXPECT_TRUE(ids.contains(note->parent()->objectID()));

    const qint64 afterInserts = currentToken(cloud);
    note->setName(QStringLiteral("renamed"));
    // Set together with a stored attribute, the transient value adds nothing: the save still logs
    // one update for the note.
    note->setScratch(QStringLiteral("transient only"));
    ASSERT_TRUE(main->save().ok());
    // The entry must still give the record name of the deleted row. The note loses a group here
    // but gets no second update entry.
    main->deleteObject(note->groups().first());
    ASSERT_TRUE(main->save().ok());
    EXPECT_EQ(entries(cloud, afterInserts),
              (QStringList{QStringLiteral("updated Note N1"), QStringLiteral("deleted AnnotationGroup AnnotationGroup.N1")}));

    auto onlyTransient = fetchAll<Note>(main).first();
    onlyTransient->setScratch(QStringLiteral("again"));
    ASSERT_TRUE(main->save().ok());
    EXPECT_EQ(entries(cloud, afterInserts).size(), 2) << "a change of transient values only writes nothing";
}

TEST_F(ChangeLogTest, ASaveThatFailsLeavesNothingInTheLog)
{
    auto n1 = makeNote(main, QStringLiteral("N1"));  // held, so the main context keeps what it read
    ASSERT_TRUE(main->save().ok());
    const qint64 before = currentToken(cloud);

    // Inserts run before the update that conflicts: the rolled-back transaction takes them with it.
    renameNoteElsewhere();
    const qint64 afterOther = currentToken(cloud);
    // The rename is one update and so takes exactly one token.
    EXPECT_EQ(afterOther, before + 1);
    // These three inserts would take the next three tokens; after the rollback the newest token
    // must still be the one from the other context's save.
    makeNote(main, QStringLiteral("N2"));
    n1->setName(QStringLiteral("mine"));
    auto saved = main->save();
    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().code, StoreError::Code::MergeConflict);
    EXPECT_EQ(currentToken(cloud), afterOther);
    EXPECT_EQ(entries(cloud, afterOther), QStringList());
}

// Another connection to a store's file, as another process has: it sees what was committed only, and
// takes the write lock at once or not at all.
class OtherConnection {
public:
    explicit OtherConnection(const QString &path) { sqlite3_open(QFile::encodeName(path).constData(), &m_db); }
    ~OtherConnection() { sqlite3_close(m_db); }
    // A copy would share the handle, and it would then be closed twice.
    OtherConnection(const OtherConnection &) = delete;
    OtherConnection &operator=(const OtherConnection &) = delete;

    // Counts exact matches, so "N1" finds the note but not "Folder.N1" or "AnnotationGroup.N1": 1,
    // not 3. A query that gives no row returns -1, which matches no expected count.
    int logEntriesNamed(const QString &recordName)
    {
        sqlite3_stmt *count = nullptr;
        sqlite3_prepare_v2(m_db, "SELECT COUNT(*) FROM Z_CHANGELOG WHERE recordName = ?", -1, &count, nullptr);
        const QByteArray name = recordName.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
        sqlite3_bind_text(count, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        const int found = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int(count, 0) : -1;
        // Finalizing ends the read; a statement left open would also keep sqlite3_close from
        // closing the connection.
        sqlite3_finalize(count);
        return found;
    }
    bool canTakeWriteLock()
    {
        // BEGIN IMMEDIATE asks for the write lock now instead of at the first write. No busy
        // timeout is set on this connection, so a lock held elsewhere is refused without waiting.
        const bool took = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        // The lock is given back at once, or the probe itself would block the store's next save.
        if (took)
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return took;
    }

private:
    sqlite3 *m_db = nullptr;
};

// Saves begin, commit and roll back through statements each store prepares once, and the log is read
// through one: each must be left ready for the next save, whatever became of the last one.
TEST_F(ChangeLogTest, EverySaveIsCommittedForOtherConnectionsAfterAFailedSaveAndAfterReopening)
{
    OtherConnection other(cloud->filePath());
    auto n1 = makeNote(main, QStringLiteral("N1"));
    ASSERT_TRUE(main->save().ok());
    EXPECT_EQ(other.logEntriesNamed(QStringLiteral("N1")), 1);
    const qint64 first = currentToken(cloud);

    // A save that fails after it has begun writing: rolled back, it holds no lock and left no entry.
    renameNoteElsewhere();
    const qint64 afterTheirs = currentToken(cloud);
    makeNote(main, QStringLiteral("Failed"));
    n1->setName(QStringLiteral("mine"));
    ASSERT_FALSE(main->save().ok());
    EXPECT_TRUE(other.canTakeWriteLock()) << "the failed save's transaction was ended";
    EXPECT_EQ(other.logEntriesNamed(QStringLiteral("Failed")), 0);
    EXPECT_EQ(currentToken(cloud), afterTheirs);

    // Drops the pending rename and the note named Failed, so the next save holds N2's objects
    // alone, as the list below expects.
    main->rollback();
    makeNote(main, QStringLiteral("N2"));
    ASSERT_TRUE(main->save().ok());
    EXPECT_EQ(other.logEntriesNamed(QStringLiteral("N2")), 1) << "the next save is committed";
    EXPECT_TRUE(other.canTakeWriteLock());
    QStringList logged = entries(cloud, afterTheirs);
    logged.sort();
    EXPECT_EQ(logged, (QStringList{QStringLiteral("inserted AnnotationGroup AnnotationGroup.N2"), QStringLiteral("inserted Folder Folder.N2"),
                                   QStringLiteral("inserted Note N2")}));

    // Reopened: the new stores prepare their own statements, and the old ones went with the old stores.
    const qint64 beforeReopening = currentToken(cloud);
    // The note, the context and the coordinator are let go in that order, so that none of them
    // keeps the old stores in use when the files are opened again.
    n1.reset();
    main.reset();
    coordinator.reset();
    coordinator = openCoordinator();
    // The old pointer belongs to the coordinator just released, so the store is looked up again by
    // name. The other store pointers are not renewed, and this test does not use them from here
    // on.
    cloud = coordinator->persistentStore(QStringLiteral("Cloud"));
    main = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::MainQueue, coordinator);
    EXPECT_EQ(currentToken(cloud), beforeReopening);
    makeNote(main, QStringLiteral("N3"));
    ASSERT_TRUE(main->save().ok());
    EXPECT_EQ(other.logEntriesNamed(QStringLiteral("N3")), 1);
    EXPECT_TRUE(other.canTakeWriteLock());
    EXPECT_EQ(entries(cloud, beforeReopening).size(), 3);
    EXPECT_GT(currentToken(cloud), first);
}

TEST_F(ChangeLogTest, ASaveAcrossStoresLogsInEachAndTrimmingKeepsLaterTokens)
{
    makeNote(main, QStringLiteral("InCloud"));
    makeNote(main, QStringLiteral("InShared"), 0, shared);
    ASSERT_TRUE(main->save().ok());
    EXPECT_EQ(entries(cloud).size(), 3);
    EXPECT_EQ(entries(shared).size(), 3);
    EXPECT_TRUE(entries(shared).contains(QStringLiteral("inserted Note InShared")));

    // Bound to the present coordinator and store, this log serves only until the reopening below;
    // after that a new one is made.
    ChangeLog log(*coordinator, cloud);
    const qint64 first = currentToken(cloud);
    makeNote(main, QStringLiteral("Later"));
    ASSERT_TRUE(main->save().ok());
    // Trimming includes the token given: with first at 3, entries 1 to 3 go and the later save's 4
    // to 6 stay.
    ASSERT_TRUE(log.trim(first).ok());
    EXPECT_EQ(entries(cloud).size(), 3) << "only the later save's entries are left";
    EXPECT_TRUE(entries(cloud).contains(QStringLiteral("inserted Note Later")));
    EXPECT_EQ(currentToken(cloud), first + 3);
    ASSERT_TRUE(log.trim(currentToken(cloud)).ok());
    EXPECT_TRUE(entries(cloud).isEmpty());
    // The log is empty by now, so the newest token cannot be worked out from the entries that are
    // left.
    EXPECT_EQ(currentToken(cloud), first + 3) << "trimming keeps the newest token";

    // Reopened, the file still remembers the trimmed tokens.
    main.reset();
    coordinator.reset();
    coordinator = openCoordinator();
    cloud = coordinator->persistentStore(QStringLiteral("Cloud"));
    main = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::MainQueue, coordinator);
    EXPECT_EQ(currentToken(cloud), first + 3);
    makeNote(main, QStringLiteral("AfterTrim"));
    ASSERT_TRUE(main->save().ok());
    auto fresh = ChangeLog(*coordinator, cloud).entriesAfter(0);
    ASSERT_TRUE(fresh.ok());
    ASSERT_FALSE(fresh.value().isEmpty());
    EXPECT_GT(fresh.value().first().token, first + 3) << "tokens are never reused";
}

TEST_F(ChangeLogTest, AcknowledgingRemovesExactlyTheNamedEntriesAndTheirTokensNeverComeBack)
{
    makeNote(main, QStringLiteral("A"));
    ASSERT_TRUE(main->save().ok());
    auto read = ChangeLog(*coordinator, cloud).entriesAfter(0);
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(read.value().size(), 3);
    const QList<ChangeLogEntry> all = read.value();

    // An older entry left pending (its upload failed) survives the acknowledging of newer ones.
    ChangeLog log(*coordinator, cloud);
    // Unlike trimming, this removes single tokens and not all up to a limit, so the lower first
    // token stays.
    ASSERT_TRUE(log.acknowledge({all[1].token, all[2].token, 987654}).ok()) << "an unknown token is ignored";
    auto left = log.entriesAfter(0);
    ASSERT_TRUE(left.ok());
    ASSERT_EQ(left.value().size(), 1);
    EXPECT_EQ(left.value().first().token, all[0].token);
    EXPECT_EQ(currentToken(cloud), all[2].token) << "an unknown token raises nothing";
    // An empty list is valid and succeeds.
    ASSERT_TRUE(log.acknowledge({}).ok());
    ASSERT_TRUE(log.acknowledge({all[0].token}).ok());
    EXPECT_TRUE(entries(cloud).isEmpty());

    // Reopened with every entry acknowledged, new entries still take new tokens.
    main.reset();
    coordinator.reset();
    coordinator = openCoordinator();
    cloud = coordinator->persistentStore(QStringLiteral("Cloud"));
    main = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::MainQueue, coordinator);
    makeNote(main, QStringLiteral("B"));
    ASSERT_TRUE(main->save().ok());
    auto fresh = ChangeLog(*coordinator, cloud).entriesAfter(0);
    ASSERT_TRUE(fresh.ok());
    ASSERT_FALSE(fresh.value().isEmpty());
    // The third token was the highest ever given, though its entry has long been removed.
    EXPECT_GT(fresh.value().first().token, all[2].token);
}

TEST_F(ChangeLogTest, EachEntryKeepsTheTransactionAuthorOfItsChange)
{
    // The author stays set on the context, so the later save of "Also mine" carries it too.
    main->setTransactionAuthor(QStringLiteral("local"));
    auto note = makeNote(main, QStringLiteral("Mine"));
    ASSERT_TRUE(main->save().ok());
    const qint64 afterMine = currentToken(cloud);

    // A child authored otherwise brings its change into a parent of another author: each keeps its own.
    auto child = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::MainQueue, main);
    child->setTransactionAuthor(QStringLiteral("sync"));
    fetchAll<Note>(child).first()->setName(QStringLiteral("from the service"));
    ASSERT_TRUE(child->save().ok());
    makeNote(main, QStringLiteral("Also mine"));
    ASSERT_TRUE(main->save().ok());

    auto read = ChangeLog(*coordinator, cloud).entriesAfter(0);
    ASSERT_TRUE(read.ok());
    QStringList authored;
    // Folders and groups are skipped. The renamed note is still listed as "Mine", because the
    // record name does not follow the name.
    for (const ChangeLogEntry &entry : read.value())
        if (entry.entityName == QLatin1String("Note"))
            authored << QStringLiteral("%1 %2 %3").arg(entry.token > afterMine ? "later" : "first", entry.recordName, entry.author);
    authored.sort();
    EXPECT_EQ(authored, (QStringList{QStringLiteral("first Mine local"), QStringLiteral("later Also mine local"),
                                     QStringLiteral("later Mine sync")}));
    (void)note;
}

}  // namespace
