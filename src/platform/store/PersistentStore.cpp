/*
 * Opens one SQLite file as the storage of a model, a table per entity, and supplies the prepared
 * statements, row readers and keys that loading and saving are built from. open() works in a fixed
 * order: check what the file holds, switch on the write-ahead log, create or extend tables in one
 * transaction, then attach the checkpointer, the SQL functions and the reader slots. Writes go
 * through the main connection, whose statement caches take no lock here, while a reader connection
 * is used under its own mutex. Rows are selected as Z_PK, Z_OPT, stored attributes, then to-one
 * relationships, and the code that reads them counts columns in that order.
 */
#include "platform/store/PersistentStore.h"

#include "platform/store/Model.h"
#include "platform/store/WalCheckpointer_p.h"
#include "platform/store/predicate/StringFolding.h"

#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <thread>
#include <utility>

#include <sqlite3.h>

namespace store {

namespace {

constexpr char kFormatKey[] = "format";
// How long a connection waits for another one's lock before a statement fails as busy.
constexpr int kBusyTimeoutMs = 10000;
// checkExistingSchema() compares the file's metadata with this text exactly, so changing it makes
// open() refuse the stores already written.
constexpr char kFormatValue[] = "inkwarden-object-store-1";

// SQLite counts every allocation it makes under one process-wide mutex unless told not to; the store's
// reader connections and the main one allocate all the time, and with several at once that mutex is
// what they wait for. Nothing here asks SQLite for its memory figures. It only takes effect before
// SQLite is first set up, hence before the first connection.
void leaveAllocationsUncounted()
{
    // A function-local static runs its initialiser once, even if several threads open stores
    // together. The result is ignored: if SQLite is already set up it refuses the call, and
    // counting simply stays on.
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        return true;
    }();
    (void)configured;
}

// migrate() declares columns with these names and checkExistingSchema() demands them again, so
// mapping a type differently makes files with the old declaration fail to open. The names must be
// upper case, as the check compares them with upper-cased text. Types without a case of their own
// are stored as INTEGER.
QString declaredType(AttributeType type)
{
    switch (type) {
    case AttributeType::Float:
    case AttributeType::Double:
        return QStringLiteral("REAL");
    case AttributeType::String:
    case AttributeType::Uuid:
        return QStringLiteral("TEXT");
    case AttributeType::Binary:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("INTEGER");
    }
}

// Both texts go into one arg() call, so a path that happens to contain "%2" is not filled in a
// second time by the message.
StoreError openError(const QString &path, const QString &message)
{
    return makeError(StoreError::Code::StoreOpenFailed,
                     QStringLiteral("Could not open the store file \"%1\": %2").arg(path, message));
}

// The single callback behind the functions that registerFunctions() adds: the user data tells
// which SqlFunction is meant. Arguments become QVariants by the type SQLite reports for each
// value, not by a column's declaration, and the result is turned back by its own QVariant type.
void callFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    const auto *function = static_cast<const SqlFunction *>(sqlite3_user_data(context));
    QVariantList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i) {
        sqlite3_value *value = argv[i];
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            arguments << QVariant::fromValue<qint64>(sqlite3_value_int64(value));
            break;
        case SQLITE_FLOAT:
            arguments << QVariant::fromValue<double>(sqlite3_value_double(value));
            break;
        case SQLITE_TEXT:
            arguments << QVariant::fromValue(QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_value_text(value)), sqlite3_value_bytes(value)));
            break;
        case SQLITE_BLOB:
            arguments << QVariant::fromValue(QByteArray(static_cast<const char *>(sqlite3_value_blob(value)),
                                                        sqlite3_value_bytes(value)));
            break;
        default:
            // SQL NULL becomes an invalid QVariant that keeps its place, so the later arguments
            // stay at their positions.
            arguments << QVariant();
        }
    }
    const QVariant result = function->invoke(arguments);
    if (!result.isValid() || result.isNull()) {
        sqlite3_result_null(context);
        return;
    }
    switch (result.metaType().id()) {
    case QMetaType::QString: {
        const QByteArray utf8 = result.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns; the local array
        // they lie in is gone right after.
        sqlite3_result_text(context, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_result_double(context, result.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = result.toByteArray();
        sqlite3_result_blob(context, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    // What is left, such as bool and the integer types, goes back as an integer: true becomes 1.
    default:
        sqlite3_result_int64(context, result.toLongLong());
    }
}

// Readies a cached statement for its next use and reports whether its last step failed.
Result<void> resetAfterSteps(SqliteStatement &select)
{
    // The outcome is read before reset(), so it does not depend on what a reset leaves of it. The
    // reset itself happens after a failure too: a cached statement left in the middle of its rows
    // would keep its read transaction open and hold up checkpoints of the log.
    const bool failed = select.failed();
    const QString message = select.errorMessage();
    select.reset();
    if (failed)
        return makeError(StoreError::Code::SqlFailed, message);
    return {};
}

}  // namespace

// The store's tables as the predicate compiler sees them.
class PersistentStore::Schema : public SqlSchema {
public:
    explicit Schema(const PersistentStore &store) : m_store(store) {}

    std::optional<QString> tableName(const QString &entityName) const override
    {
        // Gives nothing both for a name the model does not know and for an entity of another
        // configuration, for which migrate() makes no table in this file.
        const EntityDescription *entity = m_store.model().entity(entityName);
        if (!entity || !m_store.holdsEntity(entity))
            return std::nullopt;
        return PersistentStore::tableName(entity);
    }

    // An unknown entity, an unknown name and a transient attribute all give the key as it was
    // constructed, because there is no column to name. Unlike tableName(), this does not ask
    // whether the store holds the entity.
    SchemaKey key(const QString &entityName, const QString &keyName) const override
    {
        SchemaKey key;
        const EntityDescription *entity = m_store.model().entity(entityName);
        if (!entity)
            return key;
        if (const AttributeDescription *attribute = entity->attribute(keyName)) {
            if (attribute->isTransient)
                return key;
            key.kind = SchemaKey::Kind::Attribute;
            key.column = attribute->name;
            key.type = attribute->type;
        } else if (const RelationshipDescription *relationship = entity->relationship(keyName)) {
            key.kind = relationship->isToMany ? SchemaKey::Kind::ToMany : SchemaKey::Kind::ToOne;
            // migrate() makes columns for to-one relationships only, so a to-many one has no
            // column to name here and is described by its destination alone.
            key.column = relationship->isToMany ? QString() : relationship->name;
            key.destinationEntity = relationship->destinationName;
        }
        return key;
    }

    QString storeIdentifier() const override { return m_store.identifier(); }

private:
    const PersistentStore &m_store;
};

const SqlSchema &PersistentStore::schema() const
{
    return *m_schema;
}

// One read-only connection, opened by reader() at first use. The mutex guards the other fields and
// stays locked for as long as a Reader uses the connection, so its statements are never stepped by
// two threads at once.
struct PersistentStore::Reader::Connection {
    std::mutex mutex;
    sqlite3 *db = nullptr;
    bool failed = false;  // opening failed once: not tried again
    QHash<QString, std::shared_ptr<SqliteStatement>> statements;

    ~Connection()
    {
        // The cache lets go of its statements before the connection closes. One that a caller
        // still holds remains usable: sqlite3_close_v2 puts off the real closing until the last
        // statement is finalized.
        statements.clear();
        if (db)
            sqlite3_close_v2(db);
    }
};

PersistentStore::~PersistentStore()
{
    // Its checkpoint finished and its connection closed first: the writing connection, closed last,
    // copies what is left of the log into the file and removes the log.
    m_checkpointer.reset();
    m_readers.clear();
    // The statements prepared on the main connection go before it is closed. With one left,
    // sqlite3_close_v2 would only mark the connection as closing, and the last work on the log
    // would be put off as well.
    m_statements.clear();
    m_entityStatements.clear();
    m_changeLogInsert.reset();
    m_dataVersion.reset();
    m_newestToken.reset();
    m_trimmedToken.reset();
    for (auto &statement : m_transactionSteps)
        statement.reset();
    if (m_db)
        sqlite3_close_v2(m_db);
}

// Models are compared by address because index() has a meaning only within its own model: an
// entity of an equal model loaded separately is not held. Null gives false.
bool PersistentStore::holdsEntity(const EntityDescription *entity) const
{
    return entity && &entity->model() == m_model.get() && m_holds[entity->index()];
}

// Makes a name one SQL identifier whatever characters it holds, by doubling the quotes inside: a"b
// becomes "a""b".
QString PersistentStore::quoted(const QString &identifier)
{
    QString escaped = identifier;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// `head` must end inside an open parenthesis, as in `WHERE "Z_PK" IN (`; the placeholders and the
// closing one are added here. Rows reach `visit` in SQLite's order, not that of the keys, and a
// key without a row causes no call. If a later batch fails, the rows of earlier ones have been
// visited already.
Result<void> PersistentStore::selectByKeys(const QString &head, size_t keyCount,
                                           const std::function<qint64(size_t)> &keyAt,
                                           const std::function<void(const SqliteStatement &)> &visit)
{
    // Longer key lists are split: 600 keys run as batches of 256, 256 and 88. No keys means no
    // query and success.
    constexpr size_t kKeysPerQuery = 256;
    for (size_t first = 0; first < keyCount; first += kKeysPerQuery) {
        const size_t count = std::min(kKeysPerQuery, keyCount - first);
        // The number of placeholders is rounded up to a power of two, 88 keys taking 128. One
        // `head` thus has at most nine different texts (1, 2, 4 and so on to 256), which the
        // statement cache can keep, instead of one for each count.
        size_t placeholders = 1;
        while (placeholders < count)
            placeholders *= 2;
        QString sql = head;
        for (size_t i = 0; i < placeholders; ++i)
            sql += i ? QStringLiteral(",?") : QStringLiteral("?");
        sql += QLatin1Char(')');
        QString error;
        const std::shared_ptr<SqliteStatement> select = statement(sql, &error);
        if (!select)
            return makeError(StoreError::Code::SqlFailed, error);
        // Places beyond the batch repeat its last key: with 88 keys, places 88 to 127 all get key
        // 87 of the batch. A repeated value in an IN list does not return its row twice. SQLite
        // numbers parameters from 1, hence the + 1.
        for (size_t i = 0; i < placeholders; ++i)
            select->bindInt64(int(i) + 1, keyAt(first + std::min(i, count - 1)));
        while (select->step())
            visit(*select);
        if (auto ended = resetAfterSteps(*select); !ended)
            return ended;
    }
    return {};
}

QString PersistentStore::tableName(const EntityDescription *entity)
{
    return entity->name();
}

Result<std::unique_ptr<PersistentStore>> PersistentStore::open(std::shared_ptr<const Model> model,
                                                                const QString &configuration,
                                                                const QString &path)
{
    if (!model->configurationNames().contains(configuration))
        return openError(path, QStringLiteral("the model has no configuration \"%1\"").arg(configuration));
    // From here an early return destroys the half-built store. Its destructor copes with members
    // not yet set and closes m_db, which is needed even after a failed sqlite3_open_v2, as that
    // usually leaves a handle behind.
    std::unique_ptr<PersistentStore> store(new PersistentStore);
    store->m_model = std::move(model);
    store->m_configuration = configuration;
    store->m_path = path;
    store->m_schema = std::make_unique<Schema>(*store);
    const auto &entities = store->m_model->entities();
    // These lists are looked up by entity->index(). The UTF-8 names are appended in the order of
    // entities(), so index() has to be the entity's position there.
    store->m_holds.assign(entities.size(), false);
    // An empty table starts with key 1; refreshPrimaryKeys() moves the counter past the rows a
    // file already has.
    store->m_nextKey.assign(entities.size(), 1);
    store->m_entityStatements.resize(entities.size());
    for (const auto &entity : entities)
        store->m_entityNamesUtf8.push_back(entity->name().toUtf8());
    for (const QString &name : store->m_model->entityNames(configuration))
        store->m_holds[store->m_model->entity(name)->index()] = true;

    const QFileInfo info(path);
    const bool exists = info.exists();
    if (exists && !info.isFile())
        return openError(path, QStringLiteral("it is not a file"));
    // NOMUTEX drops SQLite's own lock on the connection, so two threads must not use m_db at the
    // same time. CREATE is passed only if no file was found: one that disappears after that check
    // gives an error rather than a new, empty store.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (exists ? 0 : SQLITE_OPEN_CREATE);
    leaveAllocationsUncounted();
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &store->m_db, flags, nullptr) != SQLITE_OK) {
        const QString message = store->m_db ? QString::fromUtf8(sqlite3_errmsg(store->m_db))
                                            : QStringLiteral("out of memory");
        return openError(path, message);
    }
    sqlite3_extended_result_codes(store->m_db, 1);
    // Before the first read: another connection to the file (of this process too, one that closes and
    // checkpoints) may hold its lock for a moment, which is a wait, not an error.
    sqlite3_busy_timeout(store->m_db, kBusyTimeoutMs);
    if (auto checked = store->checkExistingSchema(); !checked)
        return checked.error();
    // WAL lets the readers go on while this connection writes. FULL syncs the log at each commit,
    // so a finished save outlasts a power cut.
    for (const char *pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", kCacheSizePragma}) {
        if (const QString error = executeSql(store->m_db, QString::fromLatin1(pragma)); !error.isEmpty())
            return openError(path, error);
    }
    if (auto migrated = store->migrate(); !migrated)
        return migrated.error();
    store->m_checkpointer = std::make_unique<WalCheckpointer>(path);
    store->m_checkpointer->attach(store->m_db);
    // SQL functions belong to a connection, not to the file, which is why reader() registers them
    // again on each connection it opens.
    registerFunctions(store->m_db);
    // These are empty slots; no file is opened until reader() first picks one.
    for (int i = 0; i < readerCount(); ++i)
        store->m_readers.push_back(std::make_unique<Reader::Connection>());
    return store;
}

// Maps the file into memory for one connection while this object lives. A reader without a
// connection means the main one, the same fallback a caller needs for its statements. The handle
// is a plain pointer, so the store and the reader have to outlive this object.
PersistentStore::MappedReads::MappedReads(PersistentStore *store, const Reader *reader)
{
    if (!store)
        return;
    m_db = reader && reader->m_connection ? reader->m_connection->db : store->m_db;
    // A file larger than the map is read through it as far as it reaches, the rest as usual; a build of
    // SQLite without maps reads as usual.
    if (m_db)
        executeSql(m_db, QStringLiteral("PRAGMA mmap_size=1073741824"));
}

// Sets the size to 0 instead of restoring an earlier one, so of two overlapping objects on one
// connection the first to end stops the mapping for both.
PersistentStore::MappedReads::~MappedReads()
{
    if (m_db)
        executeSql(m_db, QStringLiteral("PRAGMA mmap_size=0"));
}

// Only reads. It refuses a file that is not a store of this format or whose columns have other
// types than the model needs; tables and columns that are merely absent pass, because migrate()
// adds them.
Result<void> PersistentStore::checkExistingSchema()
{
    SqliteStatement tables(m_db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (!tables.isValid())
        return openError(m_path, tables.errorMessage());
    QSet<QString> tableNames;
    while (tables.step())
        tableNames.insert(tables.text(0));
    if (tables.failed())
        return openError(m_path, tables.errorMessage());
    // No tables at all means a file just created or still empty, which migrate() fills from
    // scratch.
    if (tableNames.isEmpty())
        return {};
    if (!tableNames.contains(QStringLiteral("Z_METADATA")))
        return openError(m_path, QStringLiteral("the file holds tables of an unknown schema"));
    SqliteStatement format(m_db, QStringLiteral("SELECT value FROM Z_METADATA WHERE key = ?"));
    if (!format.isValid())
        return openError(m_path, QStringLiteral("unknown schema: %1").arg(format.errorMessage()));
    const QString formatKey = QString::fromLatin1(kFormatKey);
    format.bindText(1, formatKey);
    if (!format.step() || format.text(0) != QLatin1String(kFormatValue))
        return openError(m_path, QStringLiteral("the file has an unknown schema format"));

    for (const auto &entity : m_model->entities()) {
        if (!m_holds[entity->index()] || !tableNames.contains(tableName(entity.get())))
            continue;
        SqliteStatement columns(m_db, QStringLiteral("PRAGMA table_info(%1)").arg(quoted(tableName(entity.get()))));
        // SQLite ignores ASCII case in column names, so the names are compared in lower case: the
        // table declares Z_PK and the check below asks for z_pk. In a table_info row, column 1 is
        // the name and column 2 the declared type.
        QHash<QString, QString> declared;
        while (columns.step())
            declared.insert(columns.text(1).toLower(), columns.text(2).toUpper());
        auto expect = [&](const QString &column, const QString &type) -> Result<void> {
            // A column found must have exactly the expected type, since nothing here converts
            // stored values: a Double attribute over an INTEGER column is refused.
            const auto it = declared.constFind(column.toLower());
            if (it != declared.constEnd() && *it != type)
                return openError(m_path, QStringLiteral("column \"%1.%2\" is %3, the model needs %4")
                                             .arg(entity->name(), column, *it, type));
            return {};
        };
        // For these two columns absence is an error as well, since value() then gives an empty
        // string. migrate() adds missing attributes and relationships, but not these, and SQLite
        // cannot add a primary key to an existing table.
        if (declared.value(QStringLiteral("z_pk")) != QLatin1String("INTEGER")
            || declared.value(QStringLiteral("z_opt")) != QLatin1String("INTEGER"))
            return openError(m_path, QStringLiteral("table \"%1\" has an unknown layout").arg(entity->name()));
        for (const auto &attribute : entity->attributes()) {
            if (attribute.isTransient)
                continue;
            if (auto ok = expect(attribute.name, declaredType(attribute.type)); !ok)
                return ok;
        }
        for (const RelationshipDescription *relationship : entity->toOneRelationships()) {
            if (auto ok = expect(relationship->name, QStringLiteral("INTEGER")); !ok)
                return ok;
        }
    }
    return {};
}

// Brings the file to the model's layout inside one transaction, so a failure on the way leaves the
// file as it was. It runs at each open and is repeatable: on an up-to-date file the statements
// find everything in place. Only afterwards are the identifier and the key counters read.
Result<void> PersistentStore::migrate()
{
    auto fail = [this](const QString &message) {
        executeSql(m_db, QStringLiteral("ROLLBACK"));
        return makeError(StoreError::Code::MigrationFailed,
                         QStringLiteral("Could not update the store file \"%1\": %2").arg(m_path, message));
    };
    // IMMEDIATE takes the write lock at the start. If two processes open the same new file
    // together, the second waits here for up to the busy timeout and then finds the tables already
    // made. A failure needs no rollback, as no transaction has begun.
    if (const QString error = executeSql(m_db, QStringLiteral("BEGIN IMMEDIATE")); !error.isEmpty())
        return openError(m_path, error);
    // OR IGNORE keeps rows that exist: a fresh UUID is made at each open, but it becomes the
    // identifier only if the file has none yet.
    QStringList statements = {
        QStringLiteral("CREATE TABLE IF NOT EXISTS Z_METADATA (key TEXT PRIMARY KEY, value TEXT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS Z_REDO (txid INTEGER, target TEXT, operations BLOB, "
                       "PRIMARY KEY (txid, target))"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS Z_APPLIED (txid INTEGER PRIMARY KEY)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS Z_CHANGELOG (token INTEGER PRIMARY KEY, "
                       "kind INTEGER NOT NULL, entity TEXT NOT NULL, pk INTEGER NOT NULL, recordName TEXT, author TEXT)"),
        QStringLiteral("INSERT OR IGNORE INTO Z_METADATA (key, value) VALUES ('%1', '%2')")
            .arg(QLatin1String(kFormatKey), QLatin1String(kFormatValue)),
        QStringLiteral("INSERT OR IGNORE INTO Z_METADATA (key, value) VALUES ('identifier', '%1')")
            .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()),
    };
    for (const QString &sql : statements) {
        if (const QString error = executeSql(m_db, sql); !error.isEmpty())
            return fail(error);
    }
    // Files made before the change log kept its authors gain the column; their entries have none.
    {
        SqliteStatement logInfo(m_db, QStringLiteral("PRAGMA table_info(Z_CHANGELOG)"));
        bool hasAuthor = false;
        while (logInfo.step())
            hasAuthor = hasAuthor || logInfo.text(1).compare(QLatin1String("author"), Qt::CaseInsensitive) == 0;
        if (!hasAuthor) {
            if (const QString error = executeSql(m_db, QStringLiteral("ALTER TABLE Z_CHANGELOG ADD COLUMN author TEXT"));
                !error.isEmpty())
                return fail(error);
        }
    }

    for (const auto &entity : m_model->entities()) {
        if (!m_holds[entity->index()])
            continue;
        const QString table = quoted(tableName(entity.get()));
        // INTEGER PRIMARY KEY makes Z_PK the table's rowid, so a lookup by key needs no separate
        // index. Z_OPT starts at 1, the same value insertStatement() writes.
        QStringList columns = {QStringLiteral("\"Z_PK\" INTEGER PRIMARY KEY"),
                               QStringLiteral("\"Z_OPT\" INTEGER NOT NULL DEFAULT 1")};
        // Attributes that allow external storage go last: SQLite walks a large value's overflow pages to
        // reach the columns after it.
        QList<QPair<QString, QString>> wanted;
        for (const auto &attribute : entity->attributes()) {
            if (!attribute.isTransient && !attribute.allowsExternalStorage)
                wanted.append({attribute.name, declaredType(attribute.type)});
        }
        for (const RelationshipDescription *relationship : entity->toOneRelationships())
            wanted.append({relationship->name, QStringLiteral("INTEGER")});
        for (const auto &attribute : entity->attributes()) {
            if (!attribute.isTransient && attribute.allowsExternalStorage)
                wanted.append({attribute.name, declaredType(attribute.type)});
        }
        for (const auto &[name, type] : std::as_const(wanted))
            columns << quoted(name) + QLatin1Char(' ') + type;
        if (const QString error = executeSql(
                m_db, QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(table, columns.join(QStringLiteral(", "))));
            !error.isEmpty())
            return fail(error);

        // CREATE TABLE IF NOT EXISTS leaves an older table alone, so its real columns are read
        // back and the missing ones added. An added column lands at the end of the table whatever
        // its place in `wanted`, which is why statements name their columns. Columns the model no
        // longer mentions stay.
        SqliteStatement info(m_db, QStringLiteral("PRAGMA table_info(%1)").arg(table));
        QSet<QString> present;
        while (info.step())
            present.insert(info.text(1).toLower());
        for (const auto &[name, type] : std::as_const(wanted)) {
            if (present.contains(name.toLower()))
                continue;
            if (const QString error = executeSql(
                    m_db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, quoted(name), type));
                !error.isEmpty())
                return fail(error);
            // Rows that existed before the attribute take its default value, as new objects do.
            const AttributeDescription *attribute = entity->attribute(name);
            // A relationship's name finds no attribute, so its new column stays NULL in the old
            // rows, meaning no destination. An attribute whose default is nil needs no update
            // either.
            if (attribute && !entity->defaultValues().isNil(attribute->slot)) {
                SqliteStatement fill(m_db, QStringLiteral("UPDATE %1 SET %2 = ?").arg(table, quoted(name)));
                fill.bindSlot(1, entity->defaultValues(), attribute->slot);
                fill.step();
                if (fill.failed())
                    return fail(fill.errorMessage());
            }
        }

        // To-one columns are indexed without being asked for, so finding the rows that refer to an
        // object does not scan the table.
        QList<QStringList> indexes;
        for (const auto &attribute : entity->attributes()) {
            if (attribute.isIndexed && !attribute.isTransient)
                indexes.append({attribute.name});
        }
        for (const RelationshipDescription *relationship : entity->toOneRelationships())
            indexes.append({relationship->name});
        for (const QStringList &compound : entity->compoundIndexes())
            indexes.append(compound);
        for (const QStringList &indexColumns : std::as_const(indexes)) {
            QStringList quotedColumns;
            for (const QString &column : indexColumns)
                quotedColumns << quoted(column);
            // An entity Note with a compound index over folder and title gets Z_Note_folder_title.
            // IF NOT EXISTS goes by this name alone: an index already there under it is not
            // compared or rebuilt.
            const QString indexName = quoted(QStringLiteral("Z_%1_%2").arg(entity->name(), indexColumns.join(QLatin1Char('_'))));
            if (const QString error = executeSql(m_db, QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                                                           .arg(indexName, table, quotedColumns.join(QStringLiteral(", "))));
                !error.isEmpty())
                return fail(error);
        }
    }
    if (const QString error = executeSql(m_db, QStringLiteral("COMMIT")); !error.isEmpty())
        return fail(error);

    // Read back from the file instead of using the UUID made above, which was dropped if the store
    // already had an identifier.
    SqliteStatement identifier(m_db, QStringLiteral("SELECT value FROM Z_METADATA WHERE key = 'identifier'"));
    if (!identifier.step())
        return openError(m_path, QStringLiteral("the store has no identifier"));
    m_identifier = identifier.text(0);

    refreshPrimaryKeys();
    return {};
}

// Moves the counters past what the file holds and never back, so keys handed out but not yet
// written stay reserved. With the next key at 12, a largest stored key of 9 leaves it at 12, while
// 20 moves it to 21.
void PersistentStore::refreshPrimaryKeys()
{
    m_nextChangeToken = std::max(m_nextChangeToken, lastChangeToken() + 1);
    for (const auto &entity : m_model->entities()) {
        if (!m_holds[entity->index()])
            continue;
        // MAX gives one row even for an empty table. Its value is NULL, which SQLite reads as 0,
        // so the next key is at least 1.
        SqliteStatement maximum(m_db, QStringLiteral("SELECT MAX(\"Z_PK\") FROM %1").arg(quoted(tableName(entity.get()))));
        if (maximum.step())
            m_nextKey[entity->index()] = std::max(m_nextKey[entity->index()], maximum.int64(0) + 1);
    }
}

// Runs the operations in order and stops at the first failure. What ran before is not undone here
// and no transaction is opened, so the caller needs one around the call to get all or nothing. The
// statements are prepared without the recorder, unlike those from statement().
Result<void> PersistentStore::replay(const QList<QPair<QString, QVariantList>> &operations)
{
    for (const auto &[sql, parameters] : operations) {
        SqliteStatement statement(m_db, sql);
        if (!statement.isValid())
            return makeError(StoreError::Code::SqlFailed, statement.errorMessage());
        for (int i = 0; i < parameters.size(); ++i)
            statement.bindStorageValue(i + 1, parameters[i]);
        statement.step();
        if (statement.failed())
            return makeError(StoreError::Code::SqlFailed, statement.errorMessage());
    }
    return {};
}

// SQLite keeps the pointer to each SqlFunction and callFunction() follows it at every call, so the
// list from sqlFunctions() has to outlive the connections. DETERMINISTIC allows SQLite to reuse a
// result, so a function must give the same answer for the same arguments.
void PersistentStore::registerFunctions(sqlite3 *db)
{
    for (const SqlFunction &function : sqlFunctions()) {
        sqlite3_create_function_v2(db, function.name, function.argumentCount, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   const_cast<SqlFunction *>(&function), callFunction, nullptr, nullptr, nullptr);
    }
}

namespace {

// rowColumns() and rowStart() both ask this, which keeps the selected columns and the slots they
// are read into in step. A condition added to only one of them would shift values into the wrong
// slots.
bool isRead(const AttributeDescription &attribute, SlotMask leftOut)
{
    return !attribute.isTransient && !leftOut.contains(attribute.slot);
}

}  // namespace

// Gives the column list that RowReader::read() expects, in its order; both must be used with the
// same `leftOut`. The alias goes in as it stands, without quotes. The text is built outside the
// lock, so two threads may both build it, but they store the same result.
QString PersistentStore::rowColumns(const EntityDescription *entity, const QString &alias, SlotMask leftOut) const
{
    const ColumnsKey key{entity, alias, leftOut};
    {
        std::lock_guard lock(m_columnsMutex);
        if (auto found = m_rowColumns.constFind(key); found != m_rowColumns.constEnd())
            return *found;
    }
    const QString prefix = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    QStringList columns = {prefix + QStringLiteral("\"Z_PK\""), prefix + QStringLiteral("\"Z_OPT\"")};
    for (const auto &attribute : entity->attributes()) {
        if (isRead(attribute, leftOut))
            columns << prefix + quoted(attribute.name);
    }
    for (const RelationshipDescription *relationship : entity->toOneRelationships())
        columns << prefix + quoted(relationship->name);
    QString joined = columns.join(QStringLiteral(", "));
    std::lock_guard lock(m_columnsMutex);
    m_rowColumns.insert(key, joined);
    return joined;
}

ObjectID PersistentStore::rowID(const SqliteStatement &statement, int column, const EntityDescription *entity)
{
    return ObjectID::permanent(entity, this, statement.int64(column));
}

RowValues PersistentStore::readRow(const SqliteStatement &statement, int firstColumn, const EntityDescription *entity,
                                  SlotMask leftOut)
{
    return rowReader(entity, leftOut).read(statement, firstColumn);
}

// For many rows, take one reader and call read() on it: readRow() repeats the lock and the map
// search of rowStart() for each row. The reader relies on an entry of m_rowStarts, so it must not
// outlive the store.
PersistentStore::RowReader PersistentStore::rowReader(const EntityDescription *entity, SlotMask leftOut)
{
    const RowStart &start = rowStart(entity, leftOut);
    return RowReader(this, entity, leftOut, start.values, start.readSlots);
}

RowValues PersistentStore::RowReader::read(const SqliteStatement &statement, int firstColumn) const
{
    // Made as a copy of the start, not assigned over an empty row: one block per row, not two.
    RowValues row{*m_start, statement.int64(firstColumn + 1), m_leftOut, true};
    // With firstColumn 0, two attributes and one to-one relationship, column 0 is the key (read by
    // rowID(), not here), 1 is Z_OPT, 2 and 3 are the attributes and 4 the relationship.
    int column = firstColumn + 2;
    for (int slot : *m_readSlots)
        statement.readSlot(column++, row.values, slot);
    for (const RelationshipDescription *relationship : m_entity->toOneRelationships()) {
        // NULL means no destination, and the slot keeps its starting value. The column is stepped
        // past in both cases, or the relationships after it would be read from the wrong places.
        if (!statement.isNull(column))
            row.values.setObjectID(relationship->slot,
                                   ObjectID::permanent(relationship->destination, m_store, statement.int64(column)));
        ++column;
    }
    return row;
}

const PersistentStore::RowStart &PersistentStore::rowStart(const EntityDescription *entity, SlotMask leftOut)
{
    // Made once, then only read (the map's nodes stay where they are).
    std::lock_guard<std::mutex> lock(m_rowStartsMutex);
    const auto key = std::make_pair(entity, leftOut);
    if (auto found = m_rowStarts.find(key); found != m_rowStarts.end())
        return found->second;
    RowStart start;
    // Transient attributes keep their defaults.
    start.values = entity->defaultValues();
    for (const auto &attribute : entity->attributes()) {
        // An attribute left out of the query becomes nil even if it has a default: keeping a
        // default of 5, say, would look like a value read from the row.
        if (isRead(attribute, leftOut))
            start.readSlots.push_back(attribute.slot);
        else if (!attribute.isTransient && !start.values.isNil(attribute.slot))
            start.values.setNil(attribute.slot);  // most defaults are nil already
    }
    return m_rowStarts.emplace(key, std::move(start)).first->second;
}

// Fetches slots that a row was read without, over the main connection. Slots in `wanted` that are
// not attributes are ignored, and if none remain no query runs. The map of SQL texts has no lock,
// so this is for the thread using the main connection.
Result<void> PersistentStore::readLazySlots(const EntityDescription *entity, qint64 primaryKey, SlotMask wanted,
                                           SlotValues &values)
{
    std::vector<int> read;
    for (const auto &attribute : entity->attributes()) {
        if (wanted.contains(attribute.slot))
            read.push_back(attribute.slot);
    }
    if (read.empty())
        return {};
    // Here the mask names the columns to read, whereas rowColumns() keys its texts by the columns
    // left out; the two kinds are kept in separate maps.
    const ColumnsKey key{entity, QString(), wanted};
    auto sql = m_lazySelects.constFind(key);
    if (sql == m_lazySelects.constEnd()) {
        QStringList columns;
        for (const auto &attribute : entity->attributes()) {
            if (wanted.contains(attribute.slot))
                columns << quoted(attribute.name);
        }
        sql = m_lazySelects.insert(key, QStringLiteral("SELECT %1 FROM %2 WHERE \"Z_PK\" = ?")
                                            .arg(columns.join(QStringLiteral(", ")), quoted(tableName(entity))));
    }
    QString error;
    auto select = statement(*sql, &error);
    if (!select)
        return makeError(StoreError::Code::SqlFailed, error);
    select->bindInt64(1, primaryKey);
    // No row, because it was deleted or because the step failed, sets the slots to nil. Only the
    // failure is then reported as an error, by resetAfterSteps().
    const bool found = select->step();
    for (size_t i = 0; i < read.size(); ++i) {
        if (found)
            select->readSlot(static_cast<int>(i), values, read[i]);
        else
            values.setNil(read[i]);
    }
    return resetAfterSteps(*select);
}

// The same as readLazySlots() for many rows, with one query for up to 256 of them. `rows` is
// sorted in place, so the caller gets it back in key order. A key should occur once: a row found
// is written to a single entry.
Result<void> PersistentStore::readLazySlotsOfRows(const EntityDescription *entity, SlotMask wanted,
                                                  std::vector<std::pair<qint64, SlotValues *>> &rows)
{
    std::vector<int> read;
    QStringList columns{QStringLiteral("\"Z_PK\"")};
    for (const auto &attribute : entity->attributes()) {
        if (wanted.contains(attribute.slot)) {
            read.push_back(attribute.slot);
            columns << quoted(attribute.name);
        }
    }
    if (read.empty() || rows.empty())
        return {};
    // The order by key is what the binary search in the visitor below depends on.
    std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    const QString head = QStringLiteral("SELECT %1 FROM %2 WHERE \"Z_PK\" IN (")
                             .arg(columns.join(QStringLiteral(", ")), quoted(tableName(entity)));
    std::vector<bool> found(rows.size(), false);
    auto selected = selectByKeys(
        head, rows.size(), [&](size_t i) { return rows[i].first; },
        [&](const SqliteStatement &select) {
            // Column 0 is the key, needed because rows do not come back in a promised order, so
            // the slots are read from column 1 on.
            const qint64 key = select.int64(0);
            const auto row = std::lower_bound(rows.begin(), rows.end(), key,
                                              [](const auto &entry, qint64 wanted) { return entry.first < wanted; });
            if (row == rows.end() || row->first != key)
                return;
            found[size_t(row - rows.begin())] = true;
            for (size_t i = 0; i < read.size(); ++i)
                select.readSlot(static_cast<int>(i) + 1, *row->second, read[i]);
        });
    // After an error the rows visited so far are filled and the others are as the caller passed
    // them.
    if (!selected)
        return selected;
    // Keys without a row get nil, the same answer readLazySlots() gives.
    for (size_t index = 0; index < rows.size(); ++index) {
        if (!found[index]) {
            for (int slot : read)
                rows[index].second->setNil(slot);
        }
    }
    return {};
}

namespace {

// A connection's prepared statements by their text. Fetch statements vary with their predicates, so the
// cache is emptied when it reaches `bound`; callers still holding an evicted statement keep it alive.
std::shared_ptr<SqliteStatement> cachedStatement(QHash<QString, std::shared_ptr<SqliteStatement>> &cache,
                                                 qsizetype bound, sqlite3 *db, const QString &sql,
                                                 QString *error, StatementRecorder *const *recorder = nullptr)
{
    if (auto cached = cache.value(sql))
        return cached;
    auto prepared = std::make_shared<SqliteStatement>(db, sql, recorder);
    // A text that cannot be prepared is not cached, so the next call tries again, for instance
    // once its table exists.
    if (!prepared->isValid()) {
        if (error)
            *error = prepared->errorMessage();
        return nullptr;
    }
    if (cache.size() >= bound)
        cache.clear();
    cache.insert(sql, prepared);
    return prepared;
}

}  // namespace

// The same text gives the same statement object, so a caller has to finish and reset it before
// that text is run again, including from code called between its steps. The recorder is passed as
// the address of m_recorder, not its present value, so a cached statement can follow a later
// change of it.
std::shared_ptr<SqliteStatement> PersistentStore::statement(const QString &sql, QString *error)
{
    return cachedStatement(m_statements, 256, m_db, sql, error, &m_recorder);
}

int PersistentStore::readerCount()
{
    // Half the hardware threads, held between 1 and 4: 6 threads give 3 readers, 16 give 4. If the
    // number is unknown, hardware_concurrency() returns 0 and the result is 1.
    static const int count = std::clamp(int(std::thread::hardware_concurrency()) / 2, 1, 4);
    return count;
}

// Takes the first free slot without waiting, or else waits for one. The Reader keeps the slot
// locked until it is destroyed. If its connection could not be opened, it comes back without one
// and its statement() returns null, so a caller needs another way to read.
PersistentStore::Reader PersistentStore::reader()
{
    Reader reader;
    Reader::Connection *chosen = nullptr;
    for (const auto &connection : m_readers) {
        // A lock taken here is let go at the end of the round unless it is moved into the Reader.
        std::unique_lock<std::mutex> lock(connection->mutex, std::try_to_lock);
        if (lock.owns_lock()) {
            chosen = connection.get();
            reader.m_lock = std::move(lock);
            break;
        }
    }
    if (!chosen) {
        if (m_readers.empty())
            return reader;
        // With every slot busy, the callers wait on them in turn instead of all queueing at the
        // first: with 4 slots, a counter of 5 picks slot 1.
        chosen = m_readers[m_nextReader++ % m_readers.size()].get();
        reader.m_lock = std::unique_lock<std::mutex>(chosen->mutex);
    }
    // This happens under the slot's lock, so two threads cannot open the same slot. The timeout
    // and the functions are set up again because they belong to each connection.
    if (!chosen->db && !chosen->failed) {
        sqlite3 *db = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(m_path).constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                            nullptr) == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            registerFunctions(db);
            chosen->db = db;
        } else {
            // SQLite usually gives a handle even when opening fails, and it has to be closed;
            // closing null does nothing.
            sqlite3_close_v2(db);
            chosen->failed = true;
        }
    }
    if (chosen->db)
        reader.m_connection = chosen;
    return reader;
}

// Without a connection this returns null and leaves `error` as it was, which tells that case from
// SQL that could not be prepared. No recorder is passed, as the connection is read-only.
std::shared_ptr<SqliteStatement> PersistentStore::Reader::statement(const QString &sql, QString *error)
{
    if (!m_connection)
        return nullptr;
    return cachedStatement(m_connection->statements, 64, m_connection->db, sql, error);
}

// Prepares into `slot` at the first call; afterwards `sql` is not looked at, so a slot must always
// be used with the same text. A failed preparation returns null and leaves the slot empty for
// another try.
SqliteStatement *PersistentStore::entityStatement(std::unique_ptr<SqliteStatement> &slot, const QString &sql)
{
    if (!slot) {
        auto prepared = std::make_unique<SqliteStatement>(m_db, sql, &m_recorder);
        if (!prepared->isValid())
            return nullptr;
        slot = std::move(prepared);
    }
    return slot.get();
}

// Like entityStatement() but without the recorder; it serves the store's own bookkeeping, that is
// the transaction steps and the change token queries.
SqliteStatement *PersistentStore::unrecordedStatement(std::unique_ptr<SqliteStatement> &slot, const QString &sql)
{
    if (!slot) {
        auto prepared = std::make_unique<SqliteStatement>(m_db, sql);
        if (!prepared->isValid())
            return nullptr;
        slot = std::move(prepared);
    }
    return slot.get();
}

// The binding order is the key, the stored attributes, then the to-one relationships. Z_OPT is the
// literal 1 and takes no parameter: with two attributes and one relationship, parameter 1 is the
// key, 2 and 3 the attributes, 4 the relationship.
SqliteStatement *PersistentStore::insertStatement(const EntityDescription *entity)
{
    EntityStatements &statements = m_entityStatements[entity->index()];
    if (statements.insert)
        return statements.insert.get();
    QStringList columns = {QStringLiteral("\"Z_PK\""), QStringLiteral("\"Z_OPT\"")};
    QStringList parameters = {QStringLiteral("?"), QStringLiteral("1")};
    for (const auto &attribute : entity->attributes()) {
        if (!attribute.isTransient) {
            columns << quoted(attribute.name);
            parameters << QStringLiteral("?");
        }
    }
    for (const RelationshipDescription *relationship : entity->toOneRelationships()) {
        columns << quoted(relationship->name);
        parameters << QStringLiteral("?");
    }
    return entityStatement(statements.insert, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                  .arg(quoted(tableName(entity)), columns.join(QLatin1Char(',')),
                                                       parameters.join(QLatin1Char(','))));
}

// With two attributes and one relationship, parameters 1 to 3 are the values, 4 the new Z_OPT, 5
// the key and 6 the Z_OPT the row is expected to have. If someone else has changed the row, the
// last one does not match and no row is updated. That is no SQL error, so the caller has to look
// at the number of rows changed.
SqliteStatement *PersistentStore::updateStatement(const EntityDescription *entity)
{
    EntityStatements &statements = m_entityStatements[entity->index()];
    if (statements.update)
        return statements.update.get();
    QStringList assignments;
    for (const auto &attribute : entity->attributes()) {
        if (!attribute.isTransient)
            assignments << quoted(attribute.name) + QStringLiteral(" = ?");
    }
    for (const RelationshipDescription *relationship : entity->toOneRelationships())
        assignments << quoted(relationship->name) + QStringLiteral(" = ?");
    assignments << QStringLiteral("\"Z_OPT\" = ?");
    return entityStatement(statements.update, QStringLiteral("UPDATE %1 SET %2 WHERE \"Z_PK\" = ? AND \"Z_OPT\" = ?")
                                                  .arg(quoted(tableName(entity)), assignments.join(QLatin1Char(','))));
}

// Updates only the given columns, with the same parameters after them as the full update. Values
// are bound in the order of `columnSlots`, which is also the cache key: {2, 5} and {5, 2} are two
// statements. Do not keep the returned pointer, as emptying the cache destroys the statement.
SqliteStatement *PersistentStore::updateStatement(const EntityDescription *entity, const std::vector<int> &columnSlots)
{
    // Saves write a handful of column sets (a move's positions, a stroke's points); a bound keeps a run of
    // odd sets from growing the cache without end.
    constexpr size_t kPartialUpdatesKept = 64;
    EntityStatements &statements = m_entityStatements[entity->index()];
    auto found = statements.partialUpdates.find(columnSlots);
    if (found != statements.partialUpdates.end())
        return found->second.get();
    const auto &attributes = entity->attributes();
    QStringList assignments;
    for (const int slot : columnSlots) {
        QString name;
        // Attributes take the first slots, by their position in attributes(); a higher slot is
        // looked for among the to-one relationships.
        if (slot < static_cast<int>(attributes.size())) {
            name = attributes[size_t(slot)].name;
        } else {
            for (const RelationshipDescription *relationship : entity->toOneRelationships()) {
                if (relationship->slot == slot)
                    name = relationship->name;
            }
        }
        // A slot that fits neither kind gives null. So does a transient attribute, later on: it
        // has no column, and the preparation fails.
        if (name.isEmpty())
            return nullptr;
        assignments << quoted(name) + QStringLiteral(" = ?");
    }
    assignments << QStringLiteral("\"Z_OPT\" = ?");
    if (statements.partialUpdates.size() >= kPartialUpdatesKept)
        statements.partialUpdates.clear();
    std::unique_ptr<SqliteStatement> prepared;
    SqliteStatement *statement = entityStatement(
        prepared, QStringLiteral("UPDATE %1 SET %2 WHERE \"Z_PK\" = ? AND \"Z_OPT\" = ?")
                      .arg(quoted(tableName(entity)), assignments.join(QLatin1Char(','))));
    // Moving the pointer into the map does not move the statement itself, so the address returned
    // stays good.
    if (statement)
        statements.partialUpdates.emplace(columnSlots, std::move(prepared));
    return statement;
}

// Parameter 1 is the key. Z_OPT is not compared as in the updates, so the row goes whatever its
// version.
SqliteStatement *PersistentStore::deleteStatement(const EntityDescription *entity)
{
    // The SQL is built only when the statement is prepared: these run once per row of a save or a fault.
    EntityStatements &statements = m_entityStatements[entity->index()];
    if (statements.remove)
        return statements.remove.get();
    return entityStatement(statements.remove,
                           QStringLiteral("DELETE FROM %1 WHERE \"Z_PK\" = ?").arg(quoted(tableName(entity))));
}

// The columns are those of rowColumns() with its default mask, so the row has to be read with that
// same mask, starting at column 0.
SqliteStatement *PersistentStore::selectByKeyStatement(const EntityDescription *entity)
{
    EntityStatements &statements = m_entityStatements[entity->index()];
    if (statements.select)
        return statements.select.get();
    return entityStatement(statements.select, QStringLiteral("SELECT %1 FROM %2 WHERE \"Z_PK\" = ?")
                                                  .arg(rowColumns(entity, QString()), quoted(tableName(entity))));
}

const QByteArray &PersistentStore::entityNameUtf8(const EntityDescription *entity) const
{
    return m_entityNamesUtf8[entity->index()];
}

SqliteStatement *PersistentStore::changeLogStatement()
{
    return entityStatement(m_changeLogInsert, QStringLiteral("INSERT INTO Z_CHANGELOG (token, kind, entity, pk, recordName, author) "
                                                             "VALUES (?, ?, ?, ?, ?, ?)"));
}

// Trimming can empty the log, yet its tokens must not be used again, so the mark in the metadata
// counts too. With a mark of 40 and no entries left, MAX gives NULL, read as 0, the result is 40,
// and refreshPrimaryKeys() goes on at 41.
qint64 PersistentStore::lastChangeToken()
{
    SqliteStatement *newest = unrecordedStatement(m_newestToken, QStringLiteral("SELECT MAX(token) FROM Z_CHANGELOG"));
    const qint64 written = newest && newest->step() ? newest->int64(0) : 0;
    if (newest)
        newest->reset();
    return std::max(written, trimmedChangeToken());
}

// Without a mark, or with text that is not a number, this is 0, which lets lastChangeToken() go by
// the log alone.
qint64 PersistentStore::trimmedChangeToken()
{
    SqliteStatement *trimmed =
        unrecordedStatement(m_trimmedToken, QStringLiteral("SELECT value FROM Z_METADATA WHERE key = 'changelog.trimmed'"));
    const qint64 mark = trimmed && trimmed->step() ? trimmed->text(0).toLongLong() : 0;
    // Reset at once, because a statement stopped on a row would keep its read transaction open.
    if (trimmed)
        trimmed->reset();
    return mark;
}

QString PersistentStore::runTransactionStep(TransactionStep step)
{
    // The step's numeric value picks both the text and the cached statement, so this order has to
    // match that of TransactionStep.
    static const QString kSql[] = {QStringLiteral("BEGIN IMMEDIATE"), QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK")};
    const auto index = static_cast<size_t>(step);
    SqliteStatement *statement = unrecordedStatement(m_transactionSteps[index], kSql[index]);
    if (!statement)
        return executeSql(m_db, kSql[index]);  // reports why it could not be prepared
    statement->step();
    const bool failed = statement->failed();
    const QString error = statement->errorMessage();
    statement->reset();
    if (!failed)
        return QString();
    // An empty string means success to the caller, so a failure without a message still gets some
    // text.
    return error.isEmpty() ? QStringLiteral("unknown SQLite error") : error;
}

// Counts in memory only. A key that is never written leaves a gap, and rows added to the file
// through another connection are not noticed until refreshPrimaryKeys() runs.
qint64 PersistentStore::allocatePrimaryKey(const EntityDescription *entity)
{
    return m_nextKey[entity->index()]++;
}

QString PersistentStore::lastError() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

// Two numbers are needed to see any change of rows: total_changes64 counts those made through this
// connection, while data_version moves only when another connection commits. The stamp can be
// compared only with others from the same connection, and `known` is set only once the second
// number could be read.
PersistentStore::ChangeStamp PersistentStore::changeStamp()
{
    ChangeStamp stamp;
    stamp.ownChanges = sqlite3_total_changes64(m_db);
    SqliteStatement *version = entityStatement(m_dataVersion, QStringLiteral("PRAGMA data_version"));
    if (!version)
        return stamp;
    if (version->step()) {
        stamp.othersCommits = version->int64(0);
        stamp.known = true;
    }
    version->reset();
    return stamp;
}

}  // namespace store
