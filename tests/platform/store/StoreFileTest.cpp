/*
 * Tests the store files themselves, along with model validation and batch deletes. Most store
 * tests write through a managed object context and save, then look at the result by another way: a
 * plain SQLite connection, a copy of the file, a reopened coordinator or a fresh context. That way
 * they see what reached the file and not what objects in memory still hold. The fixture supplies
 * the coordinator, its stores and the main context; tests that reopen a file let go of that
 * context first.
 */
#include "TestModel.h"

#include "platform/store/ChangeLog.h"
#include "platform/store/SqliteStatement.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sqlite3.h>

#include <mutex>
#include <set>

using namespace store;
using namespace storetest;

namespace {

class StoreFileTest : public StoreTest {
protected:
    QString pragma(const QString &file, const QString &name)
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path(file)).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        SqliteStatement statement(db, QStringLiteral("PRAGMA ") + name);
        const QString value = statement.step() ? statement.anyValue(0).toString() : QString();
        // Lets go of the prepared statement before the close, since sqlite3_close refuses a
        // connection that still has one.
        statement = SqliteStatement();
        sqlite3_close(db);
        return value;
    }

    // Covers the main file only; changes that are still in the write-ahead log do not show in it.
    static QByteArray digest(const QString &file)
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }

    // Uses the fixture's model when none is given. The coordinator is kept in `other`, because the
    // result is a plain pointer to a store; the next call replaces it, so a store from an earlier
    // call must not be used after that.
    Result<PersistentStore *> openInFreshCoordinator(const QString &file, const std::shared_ptr<const Model> &withModel = {})
    {
        other = std::make_shared<PersistentStoreCoordinator>(withModel ? withModel : model);
        return other->addPersistentStore(QStringLiteral("Cloud"), file);
    }

    std::shared_ptr<PersistentStoreCoordinator> other;
};

// Every SQLite connection of the process opened while one is alive, each until it closes.
class OpenConnections {
public:
    OpenConnections()
    {
        // Set before the hook is registered, so that the first connection already finds a set to
        // enter. There is one such pointer for the process, so only one instance may be alive at a
        // time.
        s_open = &m_open;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&OpenConnections::opened));
    }
    ~OpenConnections()
    {
        // The hook goes first, so that no further connection enters the set while it is taken
        // apart. The connections still open then lose their close callback, which would otherwise
        // run after this object is gone.
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&OpenConnections::opened));
        std::lock_guard lock(m_mutex);
        for (sqlite3 *db : m_open)
            sqlite3_trace_v2(db, 0, nullptr, nullptr);
        s_open = nullptr;
    }
    // Returns a copy, so the caller can walk it without holding the lock. A handle in it is good
    // only as long as its connection stays open.
    std::set<sqlite3 *> open() const
    {
        std::lock_guard lock(m_mutex);
        return m_open;
    }

private:
    // SQLite calls this for each connection as it is opened. Anything but SQLITE_OK would make
    // that open fail.
    static int opened(sqlite3 *db, const char **, const void *)
    {
        std::lock_guard lock(s_mutex());
        if (s_open) {
            s_open->insert(db);
            sqlite3_trace_v2(db, SQLITE_TRACE_CLOSE, &OpenConnections::closed, nullptr);
        }
        return SQLITE_OK;
    }
    // For the close event the third argument is the connection itself. Removing it here matters
    // because SQLite may give the same address to a later connection.
    static int closed(unsigned, void *, void *db, void *)
    {
        std::lock_guard lock(s_mutex());
        if (s_open)
            s_open->erase(static_cast<sqlite3 *>(db));
        return 0;
    }
    static std::mutex &s_mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    // The same mutex that the static callbacks lock, so reading the set and changing it from a
    // callback exclude each other.
    std::mutex &m_mutex = s_mutex();
    std::set<sqlite3 *> m_open;
    static inline std::set<sqlite3 *> *s_open = nullptr;
};

TEST_F(StoreFileTest, EveryConnectionOfEveryStoreSyncsEachCommitFully)
{
    // Power loss keeps what was saved only while every commit waits for the disk: synchronous FULL (2)
    // or EXTRA (3), on the writing connections and on the readers alike.
    OpenConnections connections;
    // Opened after `connections` was set up, so its connections are counted, and released before
    // it, so their closing is seen.
    auto opened = openCoordinator();
    auto context = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::MainQueue, opened);
    makeNote(context, QStringLiteral("kept"), 3);
    ASSERT_TRUE(context->save().ok());
    // The readers are held together until the connections have been listed, so that the count
    // below can expect one connection for each.
    std::vector<PersistentStore::Reader> readers;
    for (PersistentStore *store : opened->persistentStores()) {
        for (int i = 0; i < PersistentStore::readerCount(); ++i) {
            readers.push_back(store->reader());
            ASSERT_TRUE(readers.back());
        }
    }
    const std::set<sqlite3 *> open = connections.open();
    // Three stores with one writing connection each, plus their readers: with 4 readers per store
    // that makes 15. It is a lower bound because other connections of the process may be open too.
    EXPECT_GE(open.size(), size_t(3 + 3 * PersistentStore::readerCount()));
    // The setting belongs to a connection and not to the file, so it is asked on every handle.
    for (sqlite3 *db : open) {
        SqliteStatement synchronous(db, QStringLiteral("PRAGMA synchronous"));
        ASSERT_TRUE(synchronous.step());
        EXPECT_GE(synchronous.int64(0), 2) << sqlite3_db_filename(db, "main");
    }
}

// The log of a save longer than SQLite's checkpoint length (a thousand pages) is copied into the file
// after its commit, by a connection that syncs as fully as the others, and the next saves reuse it.
TEST_F(StoreFileTest, ALongLogReachesTheFileWithoutAnotherCommitAndStaysBounded)
{
    // Sees the connections opened from here on, not those the fixture opened before the test body.
    OpenConnections connections;
    const QString file = cloud->filePath();
    constexpr int kBytes = 5 << 20;  // 1,280 pages
    // Five rounds write 25 MiB in all. The limit on the log below is (5 - 2) * 5 MiB = 15 MiB, so
    // it holds only if later saves reuse the space.
    constexpr int kRounds = 5;
    // A copy of the file alone, without its log, holds what was copied into it.
    const auto fileHolds = [&](const QString &name, int bytes) {
        const QString copy = path(QStringLiteral("copy.sqlite"));
        // QFile::copy does not overwrite, and this runs again with every poll.
        QFile::remove(copy);
        if (!QFile::copy(file, copy))
            return false;
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        // Stays false when the copy cannot be read, has no such note yet or holds another length;
        // the caller then simply polls again. The inner block ends the statement before the
        // connection is closed.
        bool holds = false;
        {
            SqliteStatement read(db, QStringLiteral("SELECT length(thumbnail) FROM Note WHERE name = ?"));
            read.bindText(1, name);
            holds = read.step() && read.int64(0) == bytes;
        }
        sqlite3_close(db);
        return holds;
    };
    for (int round = 0; round < kRounds; ++round) {
        const QString name = QStringLiteral("large %1").arg(round);
        auto note = makeNote(main, name);
        note->setThumbnail(QByteArray(kBytes, char('a' + round)));
        ASSERT_TRUE(main->save().ok());
        // Nothing is saved while this waits, so the data must reach the file without another
        // commit to push it.
        EXPECT_TRUE(spinUntil([&] { return fileHolds(name, kBytes); }, 20000)) << "round " << round;
    }
    // Without checkpoints the log would hold every round.
    EXPECT_LT(QFileInfo(file + QStringLiteral("-wal")).size(), qint64(kRounds - 2) * kBytes);
    // The checkpoints' own connection among them.
    for (sqlite3 *db : connections.open()) {
        SqliteStatement synchronous(db, QStringLiteral("PRAGMA synchronous"));
        ASSERT_TRUE(synchronous.step());
        EXPECT_GE(synchronous.int64(0), 2) << sqlite3_db_filename(db, "main");
    }
}

// Small saves write into room made ahead in the log file, so their syncs need not record a new file
// size; a log left with that room after a crash (the program killed: file and log as they are on disk,
// without the index SQLite keeps beside them) still opens with every commit in it and nothing else.
TEST_F(StoreFileTest, SmallSavesWriteIntoRoomMadeAheadAndALogLeftWithItStillHoldsEveryCommit)
{
    const QString file = cloud->filePath();
    const QString log = file + QStringLiteral("-wal");
    // Saves after each note, so `count` notes make `count` commits. A failed ASSERT leaves only
    // this lambda, not the test.
    auto save = [&](int from, int count) {
        for (int i = from; i < from + count; ++i) {
            makeNote(main, QStringLiteral("Note.%1").arg(i), 2);
            ASSERT_TRUE(main->save().ok());
        }
    };
    save(0, 3);
    // The length that the first three commits brought about; any growth from here on is room,
    // since nothing is being saved.
    const qint64 written = QFileInfo(log).size();
    // Made once the saves paused.
    ASSERT_TRUE(spinUntil([&] { return QFileInfo(log).size() > written; }, 10000)) << "no room was made";
    // The wait above ends at the first growth it sees. The pause lets the size settle, as the
    // check after the next saves compares it exactly.
    QThread::msleep(50);
    const qint64 made = QFileInfo(log).size();
    save(3, 5);
    EXPECT_EQ(QFileInfo(log).size(), made) << "written into the room, the file kept its size";

    // The stores are still open, so nothing has tidied up the files, just as after a kill. The
    // index file is left out; SQLite rebuilds it from the log.
    const QString copied = path(QStringLiteral("crashed"));
    ASSERT_TRUE(QDir().mkpath(copied));
    ASSERT_TRUE(QFile::copy(file, copied + QStringLiteral("/cloud.sqlite")));
    ASSERT_TRUE(QFile::copy(log, copied + QStringLiteral("/cloud.sqlite-wal")));
    sqlite3 *db = nullptr;
    // Opened for writing, because recovering the log and the checkpoint below both write.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(copied + QStringLiteral("/cloud.sqlite")).constData(), &db,
                              SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    {
        SqliteStatement frames(db, QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)"));
        ASSERT_TRUE(frames.step());
        SqliteStatement pageSize(db, QStringLiteral("PRAGMA page_size"));
        ASSERT_TRUE(pageSize.step());
        // A log is a header of 32 bytes followed by frames, each a 24-byte header and a page. With
        // pages of 4096 bytes, 10 frames end at 32 + 10 * 4120 = 41,232 bytes; the file must be
        // longer than its last valid frame.
        EXPECT_LT(32 + frames.int64(1) * (pageSize.int64(0) + 24), made) << "the copy's log ends in room never written";
        SqliteStatement check(db, QStringLiteral("PRAGMA integrity_check"));
        ASSERT_TRUE(check.step());
        EXPECT_EQ(check.text(0), QStringLiteral("ok"));
        // Three and five saves make 8 notes. Counting distinct names as well shows that none is
        // missing behind one that appears twice.
        SqliteStatement notes(db, QStringLiteral("SELECT count(*), count(DISTINCT name) FROM Note"));
        ASSERT_TRUE(notes.step());
        EXPECT_EQ(notes.int64(0), 8);
        EXPECT_EQ(notes.int64(1), 8);
        SqliteStatement annotations(db, QStringLiteral("SELECT count(*) FROM Annotation"));
        ASSERT_TRUE(annotations.step());
        // Two annotations were made with each of the 8 notes.
        EXPECT_EQ(annotations.int64(0), 16);
    }
    sqlite3_close(db);
}

TEST_F(StoreFileTest, StoresAreWalFilesWithFullSyncAndOneFilePerConfiguration)
{
    EXPECT_EQ(pragma(QStringLiteral("cloud.sqlite"), QStringLiteral("journal_mode")), QStringLiteral("wal"));
    EXPECT_EQ(cloud->filePath(), path(QStringLiteral("cloud.sqlite")));
    EXPECT_EQ(local->configurationName(), QStringLiteral("Local"));
    EXPECT_NE(cloud->identifier(), shared->identifier());
    // Taken before the coordinator is replaced, since `cloud` points to a store of the old one.
    const QString identifier = cloud->identifier();
    main.reset();
    coordinator = openCoordinator();
    EXPECT_EQ(coordinator->persistentStore(QStringLiteral("Cloud"))->identifier(), identifier) << "kept in the file";
    // Asked on the store's own connection, because the file does not record this setting as it
    // does the journal mode.
    sqlite3 *db = coordinator->persistentStore(QStringLiteral("Cloud"))->connection();
    SqliteStatement synchronous(db, QStringLiteral("PRAGMA synchronous"));
    ASSERT_TRUE(synchronous.step());
    EXPECT_EQ(synchronous.int64(0), 2) << "FULL";
}

TEST_F(StoreFileTest, AModelWithNewEntitiesAttributesAndIndexesMigratesTheFileInPlace)
{
    // This row is written under the old model, so it has none of the columns added below.
    makeNote(main, QStringLiteral("Note.old"), 1);
    ASSERT_TRUE(main->save().ok());
    // The context and the coordinator are both let go, so that the file is opened afresh with the
    // larger model.
    main.reset();
    coordinator.reset();

    // Adds to the usual model: three attributes on an existing entity, two of them with defaults,
    // an index over two existing columns, and an entity that needs a new table. Sticker is also
    // named in the list so that it gets a store, which the last check expects to be Cloud's.
    auto grown = buildModel([](ModelBuilder &builder) {
        builder.entity(QStringLiteral("Note"))
            .attribute(QStringLiteral("subtitle"), AttributeType::String).defaultValue(QStringLiteral("none"))
            .attribute(QStringLiteral("rating"), AttributeType::Integer16).defaultValue(3)
            .attribute(QStringLiteral("remark"), AttributeType::String);
        builder.entity(QStringLiteral("Annotation")).index({QStringLiteral("type"), QStringLiteral("boundy1")});
        builder.entity(QStringLiteral("Sticker")).attribute(QStringLiteral("name"), AttributeType::String).indexed();
    }, {QStringLiteral("Sticker")});
    ASSERT_TRUE(grown);
    coordinator = openCoordinator(grown);
    ASSERT_TRUE(coordinator);
    main = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::MainQueue, coordinator);
    auto notes = fetchAll<Note>(main);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes.first()->value(QStringLiteral("subtitle")).toString(), QStringLiteral("none"))
        << "old rows take the model's default";
    EXPECT_EQ(notes.first()->value(QStringLiteral("rating")).toInt(), 3);
    EXPECT_FALSE(notes.first()->value(QStringLiteral("remark")).isValid()) << "no default: nil";
    EXPECT_EQ(countOf(main, QStringLiteral("Note"), QStringLiteral("subtitle = 'none' AND rating = 3")), 1) << "in SQL too";
    // Writing to an added column and finding the value with a query shows that the column is a
    // real one in the table, not just a default filled in on reading.
    ASSERT_TRUE(notes.first()->setValue(QStringLiteral("subtitle"), QStringLiteral("new")).ok());
    ASSERT_TRUE(main->save().ok());
    EXPECT_EQ(countOf(main, QStringLiteral("Note"), QStringLiteral("subtitle = %@"), {QStringLiteral("new")}), 1);
    sqlite3 *db = coordinator->persistentStore(QStringLiteral("Cloud"))->connection();
    // The index name is made of Z_, the entity and the attributes in their order, joined by
    // underscores.
    SqliteStatement index(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name = 'Z_Annotation_type_boundy1'"));
    EXPECT_TRUE(index.step());
    // Saving an object of the new entity fails unless its table was created.
    auto sticker = main->insertNewObject(QStringLiteral("Sticker"));
    ASSERT_TRUE(sticker.ok());
    ASSERT_TRUE(main->save().ok());
    EXPECT_EQ(sticker.value()->objectID().persistentStore()->configurationName(), QStringLiteral("Cloud"));
}

TEST_F(StoreFileTest, UnreadableOrForeignFilesAreErrorsNamingTheFileAndAreNotTouched)
{
    struct Case {
        const char *name;
        std::function<void(const QString &)> make;
    };
    // Three ways to be unusable: not a database at all, a database with somebody else's table, and
    // a store whose column does not fit the model.
    const Case cases[] = {
        {"garbage", [](const QString &file) {
             QFile f(file);
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray(4096, 'x'));
         }},
        {"foreign", [](const QString &file) {
             sqlite3 *db = nullptr;
             sqlite3_open(QFile::encodeName(file).constData(), &db);
             sqlite3_exec(db, "CREATE TABLE people (name TEXT); INSERT INTO people VALUES ('x');", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"conflicting", [](const QString &file) {
             // A store file whose Note.pagecount column holds text.
             auto broken = std::make_shared<PersistentStoreCoordinator>(buildModel());
             // Starts as a valid store, so that the only thing wrong is the Note table rebuilt by
             // hand, where pagecount is text although the model declares an integer.
             auto added = broken->addPersistentStore(QStringLiteral("Cloud"), file);
             sqlite3 *db = added.value()->connection();
             executeSql(db, QStringLiteral("ALTER TABLE Note RENAME TO NoteOld"));
             executeSql(db, QStringLiteral("CREATE TABLE Note (Z_PK INTEGER PRIMARY KEY, Z_OPT INTEGER, pagecount TEXT)"));
             // Moves the changes from the log into the main file and empties the log, so that the
             // digest taken next covers them.
             executeSql(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
         }},
    };
    for (const Case &c : cases) {
        const QString file = path(QString::fromLatin1(c.name) + QStringLiteral(".sqlite"));
        c.make(file);
        // Taken before the attempt to open and compared after it failed. Even switching the
        // foreign database to write-ahead logging would change its header and show here.
        const QByteArray before = digest(file);
        auto opened = openInFreshCoordinator(file);
        ASSERT_FALSE(opened.ok()) << c.name;
        EXPECT_EQ(opened.error().code, StoreError::Code::StoreOpenFailed) << c.name;
        EXPECT_TRUE(opened.error().message.contains(file)) << opened.error().message.toStdString();
        EXPECT_EQ(digest(file), before) << c.name;
        EXPECT_TRUE(QFile::exists(file));
    }
    // SQLite creates a missing file but not the folders above it, so this must come back as an
    // error.
    auto missingFolder = openInFreshCoordinator(path(QStringLiteral("no/such/folder/x.sqlite")));
    EXPECT_FALSE(missingFolder.ok());
    other = std::make_shared<PersistentStoreCoordinator>(model);
    // An unknown configuration has to be refused before the file is opened, as opening would leave
    // an empty one behind.
    EXPECT_FALSE(other->addPersistentStore(QStringLiteral("Nope"), path(QStringLiteral("x.sqlite"))).ok());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.sqlite"))));
}

// Needs no store fixture: the model is built and queried in memory.
TEST(ModelTest, IntrospectionOfAttributesRelationshipsAndConfigurations)
{
    auto model = buildModel();
    ASSERT_TRUE(model);
    const EntityDescription *note = model->entity(QStringLiteral("Note"));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->attribute(QStringLiteral("pagecount"))->type, AttributeType::Integer32);
    EXPECT_EQ(note->attribute(QStringLiteral("pagecount"))->defaultValue.toInt(), 1);
    EXPECT_TRUE(note->attribute(QStringLiteral("scratch"))->isTransient);
    EXPECT_TRUE(note->attributeNames().contains(QStringLiteral("thumbnail")));
    const RelationshipDescription *groups = note->relationship(QStringLiteral("groups"));
    ASSERT_TRUE(groups);
    EXPECT_TRUE(groups->isToMany);
    EXPECT_EQ(groups->deleteRule, DeleteRule::Cascade);
    // The inverse is a resolved description and not just a name, so it can be followed from the
    // groups back to the relationship that points at the note.
    EXPECT_EQ(groups->inverse->name, QStringLiteral("parent"));
    EXPECT_EQ(note->configurations(), (QStringList{QStringLiteral("Cloud"), QStringLiteral("Shared")}));
    EXPECT_EQ(model->entityNames(QStringLiteral("Local")), QStringList{QStringLiteral("Setting")});
    EXPECT_EQ(model->entity(QStringLiteral("Nope")), nullptr);
}

TEST(ModelTest, InvalidModelsAreRejected)
{
    // Each case declares something that build() must refuse; the declaring calls themselves report
    // nothing. The bad default, for example, is 1,000,000 for a 16-bit attribute, which ends at
    // 32,767.
    const std::pair<const char *, std::function<void(ModelBuilder &)>> cases[] = {
        {"bad entity name", [](ModelBuilder &b) { b.entity(QStringLiteral("bad name")); }},
        {"reserved entity name", [](ModelBuilder &b) { b.entity(QStringLiteral("Z_METADATA")); }},
        // Names become the store's table and column names: nothing may follow the name's characters.
        {"entity name with a line break after it", [](ModelBuilder &b) { b.entity(QStringLiteral("Note\n")); }},
        {"entity name with a carriage return and a line break after it", [](ModelBuilder &b) { b.entity(QStringLiteral("Note\r\n")); }},
        {"entity name with a NUL after it", [](ModelBuilder &b) { b.entity(QStringLiteral("Note") + QChar(u'\0')); }},
        {"attribute name with a line break after it", [](ModelBuilder &b) {
             b.entity(QStringLiteral("A")).attribute(QStringLiteral("title\n"), AttributeType::String);
         }},
        {"case-insensitive duplicate key", [](ModelBuilder &b) {
             // SQLite compares column names without regard to case, so these two would be the same
             // column.
             b.entity(QStringLiteral("A")).attribute(QStringLiteral("x"), AttributeType::String).attribute(QStringLiteral("X"), AttributeType::String);
         }},
        {"reserved key", [](ModelBuilder &b) { b.entity(QStringLiteral("A")).attribute(QStringLiteral("Z_PK"), AttributeType::Integer64); }},
        {"bad default", [](ModelBuilder &b) { b.entity(QStringLiteral("A")).attribute(QStringLiteral("n"), AttributeType::Integer16).defaultValue(1'000'000); }},
        {"unknown destination", [](ModelBuilder &b) { b.entity(QStringLiteral("A")).toOne(QStringLiteral("b"), QStringLiteral("B")); }},
        {"to-many without inverse", [](ModelBuilder &b) {
             // B is declared, so the lacking inverse is the only thing wrong.
             b.entity(QStringLiteral("B"));
             b.entity(QStringLiteral("A")).toMany(QStringLiteral("bs"), QStringLiteral("B"), QString());
         }},
        {"mismatched inverse", [](ModelBuilder &b) {
             // The two sides disagree: A.bs names B.a as its inverse, while B.a names `other`,
             // which A does not have.
             b.entity(QStringLiteral("B")).toOne(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("other"));
             b.entity(QStringLiteral("A")).toMany(QStringLiteral("bs"), QStringLiteral("B"), QStringLiteral("a"));
         }},
        {"relationship across configurations", [](ModelBuilder &b) {
             b.entity(QStringLiteral("B"));
             b.entity(QStringLiteral("A")).toOne(QStringLiteral("b"), QStringLiteral("B"));
             // Each configuration is a store file of its own, so this relationship would have to
             // lead from one file into another.
             b.configuration(QStringLiteral("One"), {QStringLiteral("A")});
             b.configuration(QStringLiteral("Two"), {QStringLiteral("B")});
         }},
        {"configuration of unknown entity", [](ModelBuilder &b) { b.configuration(QStringLiteral("One"), {QStringLiteral("Nope")}); }},
        {"external storage of a string", [](ModelBuilder &b) {
             b.entity(QStringLiteral("A")).attribute(QStringLiteral("s"), AttributeType::String).allowsExternalStorage();
         }},
    };
    for (const auto &[name, declare] : cases) {
        // A fresh builder for each case, so that no declaration carries over into the next.
        ModelBuilder builder;
        declare(builder);
        auto built = builder.build();
        ASSERT_FALSE(built.ok()) << name;
        EXPECT_EQ(built.error().code, StoreError::Code::InvalidModel) << name;
    }
}

class BatchDeleteTest : public StoreTest {};

TEST_F(BatchDeleteTest, DeletesMatchingRowsInSqlAndMergesTheIdsIntoNamedContexts)
{
    for (int i = 0; i < 5; ++i)
        main->insertNewObject<Setting>()->setKey(QStringLiteral("k%1").arg(i));
    ASSERT_TRUE(main->save().ok());
    // Keeps one of the objects alive in the main context, so that the merge has something to mark
    // as deleted.
    auto held = fetchAll<Setting>(main, QStringLiteral("key = %@"), {QStringLiteral("k1")}).first();
    QList<ObjectsDidChangeNotification> changes;
    auto observer = main->addObjectsDidChangeObserver([&](const ObjectsDidChangeNotification &n) { changes.append(n); });

    auto worker = newRoot();
    QList<ObjectID> deleted;
    worker->performAndWait([&] {
        FetchRequest<Setting> request;
        // "zz" matches no row, so three keys give two deletions.
        request.predicate = makePredicate(QStringLiteral("key IN %@"), {QStringList{QStringLiteral("k1"), QStringLiteral("k3"), QStringLiteral("zz")}}).value();
        // The second argument lists the contexts that are told about the deleted IDs.
        auto result = worker->executeBatchDelete(request, {main});
        // A failed ASSERT only leaves the lambda; the list outside then stays empty and the size
        // check after the block fails too.
        ASSERT_TRUE(result.ok());
        deleted = result.value();
        EXPECT_FALSE(worker->hasChanges()) << "the batch bypasses the context";
    });
    EXPECT_EQ(deleted.size(), 2);
    EXPECT_TRUE(deleted.contains(held->objectID()));
    // The merge reaches the main context through its queue, so that has to be worked off before
    // the notification is counted.
    ASSERT_TRUE(drain(main));
    ASSERT_EQ(changes.size(), 1);
    // The row of k3 is gone too, but the notification is expected to list just the object still
    // held here.
    EXPECT_EQ(changes.first().deletedObjects, QList<std::shared_ptr<ManagedObject>>{held});
    EXPECT_TRUE(held->isDeleted());
    EXPECT_EQ(held->key(), QStringLiteral("k1"));
    EXPECT_EQ(countOf(main, QStringLiteral("Setting")), 3);

    FetchRequest<Setting> bad;
    // The predicate parses, as the key is not checked against an entity there; the error must come
    // from running the batch.
    bad.predicate = makePredicate(QStringLiteral("nope = 1")).value();
    EXPECT_FALSE(main->executeBatchDelete(bad, {}).ok());
}

TEST_F(BatchDeleteTest, DeleteRulesApplyAsForDeletedObjects)
{
    // Folder A holds the subfolder B and a note with two annotations, which makes one case each
    // for nullify and cascade. Folder C has a label, which must make its deletion fail.
    auto a = main->insertNewObject<Folder>();
    a->setRecordName(QStringLiteral("A"));
    auto b = main->insertNewObject<Folder>();
    b->setRecordName(QStringLiteral("B"));
    b->setParent(a);
    auto note = makeNote(main, QStringLiteral("N"), 2);
    // The folder that makeNote gave the note, remembered before the note moves to A. It must
    // survive, since by the time of the batch the note no longer belongs to it.
    auto emptied = note->parent();
    note->setParent(a);
    auto c = main->insertNewObject<Folder>();
    c->setRecordName(QStringLiteral("C"));
    auto label = main->insertNewObject<Label>();
    label->setFolder(c);
    ASSERT_TRUE(main->save().ok());
    QList<ObjectsDidChangeNotification> changes;
    auto observer = main->addObjectsDidChangeObserver([&](const ObjectsDidChangeNotification &n) { changes.append(n); });
    ChangeLog log(*coordinator, cloud);
    // Taken after the save, so that the entries read later leave out the insertions above.
    const qint64 beforeBatch = log.currentToken().value();

    auto worker = newRoot();
    worker->performAndWait([&] {
        FetchRequest<Folder> request;
        request.predicate = makePredicate(QStringLiteral("recordName = 'A'")).value();
        auto deleted = worker->executeBatchDelete(request, {main});
        ASSERT_TRUE(deleted.ok()) << deleted.errorMessage().toStdString();
        EXPECT_EQ(deleted.value(), QList<ObjectID>{a->objectID()}) << "the rows the request matched";

        // The label still refers to C, so the whole batch is refused with an error.
        request.predicate = makePredicate(QStringLiteral("recordName = 'C'")).value();
        auto denied = worker->executeBatchDelete(request, {main});
        ASSERT_FALSE(denied.ok());
        EXPECT_EQ(denied.error().code, StoreError::Code::DeleteDenied);
    });
    QStringList logged;
    const auto entries = log.entriesAfter(beforeBatch);
    ASSERT_TRUE(entries.ok());
    // Each entry becomes its kind number and entity, for example "3 Note" for a deleted note.
    // Sorting makes the comparison independent of the order in which the batch logged its work.
    for (const ChangeLogEntry &entry : entries.value())
        logged << QStringLiteral("%1 %2").arg(int(entry.kind)).arg(entry.entityName);
    logged.sort();
    EXPECT_EQ(logged, (QStringList{QStringLiteral("2 Folder"), QStringLiteral("3 Annotation"), QStringLiteral("3 Annotation"),
                                   QStringLiteral("3 AnnotationGroup"), QStringLiteral("3 Folder"), QStringLiteral("3 Note")}))
        << "B updated; A, its note, group and annotations deleted; nothing of the denied batch";
    ASSERT_TRUE(drain(main));
    EXPECT_TRUE(a->isDeleted());
    EXPECT_TRUE(note->isDeleted()) << "cascade: the folder's notes";
    EXPECT_FALSE(b->isDeleted());
    EXPECT_EQ(b->parent(), nullptr) << "nullify: the subfolder stays, without its parent";
    EXPECT_FALSE(emptied->isDeleted());
    EXPECT_FALSE(c->isDeleted());
    ASSERT_FALSE(changes.isEmpty());
    // Clearing B's parent is a change to B, so the main context reports it as updated, not just A
    // as deleted.
    EXPECT_TRUE(changes.first().updatedObjects.contains(b));

    // Counts in a new context, so that the numbers do not depend on objects the main context
    // already holds. Of the four folders only A is gone, which leaves 3.
    auto reader = newRoot();
    reader->performAndWait([&] {
        EXPECT_EQ(countOf(reader, QStringLiteral("Folder")), 3) << "B, C and the folder makeNote made";
        EXPECT_EQ(countOf(reader, QStringLiteral("Note")), 0);
        EXPECT_EQ(countOf(reader, QStringLiteral("AnnotationGroup")), 0);
        EXPECT_EQ(countOf(reader, QStringLiteral("Annotation")), 0);
        EXPECT_EQ(countOf(reader, QStringLiteral("Folder"), QStringLiteral("recordName = 'B' AND parent == nil")), 1);
        EXPECT_EQ(countOf(reader, QStringLiteral("Label")), 1) << "the denied batch deleted nothing";
    });
}

}  // namespace
