#pragma once

#include "platform/store/ObjectID.h"
#include "platform/store/SlotMask.h"
#include "platform/store/SlotValues.h"
#include "platform/store/SqliteStatement.h"
#include "platform/store/StoreError.h"
#include "platform/store/predicate/SqlSchema.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <functional>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

struct sqlite3;

namespace store {

class EntityDescription;
class Model;
class WalCheckpointer;
struct AttributeDescription;
struct RelationshipDescription;

// The values of one row as objects hold them: one slot per attribute, then per to-one relationship
// (transient attributes hold their default).
struct RowValues {
    SlotValues values;
    qint64 version = 0;
    // Slots of attributes that allow external storage and were not read (nil in `values` until loaded).
    SlotMask unloadedSlots{};
    // The stored attributes and relationships in `values` are the row of `version` as a store holds it
    // (read from the store, or what a root save just wrote); false for anything else, such as the unsaved
    // values of a context.
    bool isStoredRow = false;
};

// One SQLite file holding the entities of one configuration. Opened by the coordinator, which
// serialises every use of the connection; everything below `identifier()` is for the coordinator and
// the contexts, called under the coordinator's lock.
class PersistentStore {
public:
    ~PersistentStore();
    PersistentStore(const PersistentStore &) = delete;
    PersistentStore &operator=(const PersistentStore &) = delete;

    // The page cache of each store's connection (SQLite's default is 2 MB): 16 MB keep a page of a few
    // thousand records in memory between the fetches that draw it.
    static constexpr const char *kCacheSizePragma = "PRAGMA cache_size=-16384";

    // A UUID kept in the file, stable across openings.
    const QString &identifier() const { return m_identifier; }
    const QString &configurationName() const { return m_configuration; }
    const QString &filePath() const { return m_path; }
    const Model &model() const { return *m_model; }
    bool holdsEntity(const EntityDescription *entity) const;

    // Opens or creates the file and brings its tables and indexes up to the model. A file that is not a
    // database of this store, or whose tables contradict the model, is left untouched.
    static Result<std::unique_ptr<PersistentStore>> open(std::shared_ptr<const Model> model,
                                                         const QString &configuration, const QString &path);

    sqlite3 *connection() const { return m_db; }
    const SqlSchema &schema() const;

    static QString tableName(const EntityDescription *entity);
    static QString quoted(const QString &identifier);
    // "t.Z_PK, t.Z_OPT, t.<stored attributes…>, t.<to-one keys…>" for readRow, without the attributes
    // whose slots are in leftOut; readRow marks those unloaded, to be read on first use
    // (readLazySlots). The attributes that allow external storage are left out so (EntityDescription::lazySlots).
    QString rowColumns(const EntityDescription *entity, const QString &alias, SlotMask leftOut = {}) const;
    // Reads the columns of rowColumns starting at `firstColumn`; the primary key is column firstColumn.
    RowValues readRow(const SqliteStatement &statement, int firstColumn, const EntityDescription *entity,
                      SlotMask leftOut = {});
    // Reads rows as readRow does, for the many rows of one query: what each row starts from is looked
    // up once rather than for every row. Valid while the store is.
    class RowReader {
    public:
        RowValues read(const SqliteStatement &statement, int firstColumn) const;

    private:
        friend class PersistentStore;
        RowReader(PersistentStore *store, const EntityDescription *entity, SlotMask leftOut, const SlotValues &start,
                  const std::vector<int> &readSlots)
            : m_store(store), m_entity(entity), m_leftOut(leftOut), m_start(&start), m_readSlots(&readSlots)
        {
        }
        PersistentStore *m_store;
        const EntityDescription *m_entity;
        SlotMask m_leftOut;
        const SlotValues *m_start;
        const std::vector<int> *m_readSlots;
    };
    RowReader rowReader(const EntityDescription *entity, SlotMask leftOut = {});
    // Reads the given lazy slots of a row into `values`; a row that is gone leaves them nil.
    Result<void> readLazySlots(const EntityDescription *entity, qint64 primaryKey, SlotMask wanted, SlotValues &values);
    // The same for many rows of one entity, a few hundred per query: each row's values (by primary key,
    // keys distinct) get the wanted slots; rows that are gone leave them nil.
    Result<void> readLazySlotsOfRows(const EntityDescription *entity, SlotMask wanted,
                                     std::vector<std::pair<qint64, SlotValues *>> &rows);
    ObjectID rowID(const SqliteStatement &statement, int column, const EntityDescription *entity);

    std::shared_ptr<SqliteStatement> statement(const QString &sql, QString *error = nullptr);
    class Reader;
    // While one lives, the connection reading for a fetch reads the store's file through a memory map
    // rather than into its page cache (FetchRequestBase::readsManyRowsOnce); the map goes with it. The
    // connection is the reader's when one holds it, else the store's own, which is then mapped and
    // unmapped under the stores' lock; either way around statements that are reset before it goes.
    // Nothing is mapped without a store.
    class MappedReads {
    public:
        explicit MappedReads(PersistentStore *store, const Reader *reader = nullptr);
        ~MappedReads();
        MappedReads(const MappedReads &) = delete;
        MappedReads &operator=(const MappedReads &) = delete;

    private:
        sqlite3 *m_db = nullptr;
    };

    // One of the store's own read-only connections, for reading on another thread without the
    // coordinator's lock (FetchReadAhead): the first one free, else the next in turn once it is.
    // Opened on first use; false when it cannot be opened. Its holder has it to itself; its statements
    // are its own. Unlike the coordinator's connection it sees only what was committed.
    class Reader {
    public:
        explicit operator bool() const { return m_connection != nullptr; }
        std::shared_ptr<SqliteStatement> statement(const QString &sql, QString *error = nullptr);

        struct Connection;

    private:
        friend class PersistentStore;
        friend class MappedReads;
        Connection *m_connection = nullptr;
        std::unique_lock<std::mutex> m_lock;
    };
    // How many reader connections each store keeps: up to four, fewer on a machine with few processors.
    static int readerCount();
    Reader reader();
    // Parameters: Z_PK, stored attributes, to-one keys.
    SqliteStatement *insertStatement(const EntityDescription *entity);
    // Parameters: stored attributes, to-one keys, new Z_OPT, Z_PK, expected Z_OPT.
    SqliteStatement *updateStatement(const EntityDescription *entity);
    // The same for only the given value slots (stored attributes and to-one relationships, ascending):
    // parameters are those slots' columns, then new Z_OPT, Z_PK, expected Z_OPT. A save that moved
    // thousands of rows writes their changed columns only, leaving the indexes of the others alone.
    SqliteStatement *updateStatement(const EntityDescription *entity, const std::vector<int> &columnSlots);
    SqliteStatement *deleteStatement(const EntityDescription *entity);
    // Runs `head` ("SELECT <columns, Z_PK first> FROM … WHERE "Z_PK" IN (") over `keyCount` keys given by
    // `keyAt`, at most 256 a query, and hands each row read to `visit`. The key lists are padded with
    // their last key to a power of two, so few statements are prepared. Fails when a statement cannot be
    // prepared or a step fails; rows visited before stay visited.
    Result<void> selectByKeys(const QString &head, size_t keyCount, const std::function<qint64(size_t)> &keyAt,
                              const std::function<void(const SqliteStatement &)> &visit);
    // rowColumns of one row by Z_PK.
    SqliteStatement *selectByKeyStatement(const EntityDescription *entity);
    // Parameters: token, kind, entity name, Z_PK, record name, author (see ChangeLog.h).
    SqliteStatement *changeLogStatement();
    // Tokens increase with every entry and are never reused: the next comes from a counter kept above the
    // newest entry and above the highest token ever trimmed (Z_METADATA "changelog.trimmed").
    qint64 allocateChangeToken() { return m_nextChangeToken++; }
    qint64 lastChangeToken();
    qint64 trimmedChangeToken();
    // The entity's name in UTF-8, for binding.
    const QByteArray &entityNameUtf8(const EntityDescription *entity) const;

    // The next unused primary key of the entity's table.
    qint64 allocatePrimaryKey(const EntityDescription *entity);


    QString lastError() const;

    // Begins (BEGIN IMMEDIATE), commits or rolls back a transaction on the store's connection, through
    // statements prepared once: every save runs two of them. Empty, or SQLite's message.
    enum class TransactionStep { Begin, Commit, Rollback };
    QString runTransactionStep(TransactionStep step);

    // Tells whether the file may have changed between two calls: the rows this connection has written,
    // and SQLite's count of commits by other connections. The same stamp twice means no change in
    // between; a stamp that could not be read is the same as none.
    struct ChangeStamp {
        qint64 ownChanges = 0;
        qint64 othersCommits = 0;
        bool known = false;
        bool sameAs(const ChangeStamp &other) const
        {
            return known && other.known && ownChanges == other.ownChanges && othersCommits == other.othersCommits;
        }
    };
    ChangeStamp changeStamp();

    // While set, statements of this store record what they run (for cross-store transactions).
    void setRecorder(StatementRecorder *recorder) { m_recorder = recorder; }
    // Runs recorded operations; for completing an interrupted cross-store transaction.
    Result<void> replay(const QList<QPair<QString, QVariantList>> &operations);
    // Re-reads the next primary keys (after rows were added behind the store's back).
    void refreshPrimaryKeys();

private:
    PersistentStore() = default;
    Result<void> checkExistingSchema();
    Result<void> migrate();
    static void registerFunctions(sqlite3 *db);
    SqliteStatement *entityStatement(std::unique_ptr<SqliteStatement> &slot, const QString &sql);
    // The same, for a statement a cross-store save must not record (its redo log replays writes only).
    SqliteStatement *unrecordedStatement(std::unique_ptr<SqliteStatement> &slot, const QString &sql);

    class Schema;
    std::shared_ptr<const Model> m_model;
    QString m_configuration;
    QString m_path;
    QString m_identifier;
    sqlite3 *m_db = nullptr;
    std::unique_ptr<Schema> m_schema;
    std::vector<bool> m_holds;
    std::vector<qint64> m_nextKey;
    qint64 m_nextChangeToken = 1;
    StatementRecorder *m_recorder = nullptr;
    QHash<QString, std::shared_ptr<SqliteStatement>> m_statements;
    struct EntityStatements {
        std::unique_ptr<SqliteStatement> insert;
        std::unique_ptr<SqliteStatement> update;
        std::unique_ptr<SqliteStatement> remove;
        std::unique_ptr<SqliteStatement> select;
        std::map<std::vector<int>, std::unique_ptr<SqliteStatement>> partialUpdates;
    };
    std::vector<EntityStatements> m_entityStatements;
    std::unique_ptr<SqliteStatement> m_changeLogInsert;
    std::unique_ptr<SqliteStatement> m_dataVersion;
    std::unique_ptr<SqliteStatement> m_newestToken;
    std::unique_ptr<SqliteStatement> m_trimmedToken;
    std::unique_ptr<SqliteStatement> m_transactionSteps[3];
    std::vector<QByteArray> m_entityNamesUtf8;
    // The column lists of rowColumns and the lazy-slot reads, made once per entity, alias and slot mask:
    // every fetch and every first use of a lazy value asks for one. rowColumns runs outside the stores'
    // lock, hence the mutex.
    struct ColumnsKey {
        const EntityDescription *entity;
        QString alias;
        SlotMask slotMask;
        bool operator==(const ColumnsKey &) const = default;
    };
    friend size_t qHash(const ColumnsKey &key, size_t seed) noexcept
    {
        return qHashMulti(seed, key.entity, key.alias, key.slotMask);
    }
    mutable std::mutex m_columnsMutex;
    mutable QHash<ColumnsKey, QString> m_rowColumns;
    QHash<ColumnsKey, QString> m_lazySelects;
    // What readRow starts each row of an entity and slot mask from, made once:
    // the entity's defaults with the stored attributes it does not read set nil, and the slots of those
    // it reads in column order. A fetch reads thousands of rows; each would otherwise go through every
    // attribute of its entity.
    struct RowStart {
        SlotValues values;
        std::vector<int> readSlots;
    };
    const RowStart &rowStart(const EntityDescription *entity, SlotMask leftOut);
    std::map<std::pair<const EntityDescription *, SlotMask>, RowStart> m_rowStarts;
    std::mutex m_rowStartsMutex;  // rows are read on reader connections too
    std::vector<std::unique_ptr<Reader::Connection>> m_readers;
    std::atomic<unsigned> m_nextReader{0};
    std::unique_ptr<WalCheckpointer> m_checkpointer;
};

}  // namespace store
