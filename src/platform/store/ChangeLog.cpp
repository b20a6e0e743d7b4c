/*
 * Writes and reads the table that records each store's changes. The append functions run inside a
 * save's transaction and draw a new token from the store for each entry, so token order is the
 * order of writing. Readers page through the entries by token under the store lock, then remove
 * them with acknowledge or trim. Both removals also raise the 'changelog.trimmed' mark in
 * Z_METADATA in the same transaction, and that mark never goes down.
 */
#include "platform/store/ChangeLog.h"

#include "platform/store/ChangeLogWriter_p.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator_p.h"
#include "platform/store/SlotValues.h"
#include "platform/store/SqliteStatement.h"

#include <algorithm>

namespace store {

namespace {

// Accepts a null store, giving an empty path, so the "no store" errors can use it too.
StoreError logError(const PersistentStore *store, const QString &message)
{
    return makeError(StoreError::Code::SqlFailed,
                     QStringLiteral("The change log of \"%1\": %2").arg(store ? store->filePath() : QString(), message));
}

// Binds one entry's six values from `position` on and returns the position after them.
int bindEntry(SqliteStatement &statement, int position, PersistentStore &store, ChangeLogEntry::Kind kind,
              const QByteArray &entityName, qint64 primaryKey, const QString *recordName, const QString &author)
{
    // The order of these binds must match the column list of the INSERT: token, kind, entity, pk,
    // recordName, author.
    statement.bindInt64(position++, store.allocateChangeToken());
    statement.bindInt64(position++, static_cast<qint64>(kind));
    statement.bindUtf8(position++, entityName);
    statement.bindInt64(position++, primaryKey);
    // A null name is stored as NULL and an empty one as empty text, so the two stay distinct in
    // the table. An empty author, below, becomes NULL.
    if (!recordName || recordName->isNull())
        statement.bindNull(position++);
    else
        statement.bindText(position++, *recordName);
    if (author.isEmpty())
        statement.bindNull(position++);
    else
        statement.bindText(position++, author);
    return position;
}

// For statements that are used again: the error is copied before the reset, and the reset happens
// on failure too, so the next user finds the statement ready to bind.
Result<void> stepAndReset(PersistentStore &store, SqliteStatement &statement)
{
    statement.step();
    const bool failed = statement.failed();
    const QString message = statement.errorMessage();
    statement.reset();
    if (failed)
        return logError(&store, message);
    return {};
}

}  // namespace

// A transient attribute or one of another type counts as no record name, even when it is called
// `recordName`.
int recordNameSlot(const EntityDescription *entity)
{
    const AttributeDescription *attribute = entity->attribute(QStringLiteral("recordName"));
    return attribute && attribute->type == AttributeType::String && !attribute->isTransient ? attribute->slot : -1;
}

Result<void> appendChangeLogEntry(PersistentStore &store, ChangeLogEntry::Kind kind, const EntityDescription *entity,
                                  qint64 primaryKey, const QString &recordName, const QString &author)
{
    SqliteStatement *statement = store.changeLogStatement();
    if (!statement)
        return logError(&store, store.lastError());
    bindEntry(*statement, 1, store, kind, store.entityNameUtf8(entity), primaryKey, &recordName, author);
    return stepAndReset(store, *statement);
}

Result<void> appendChangeLogEntries(PersistentStore &store, ChangeLogEntry::Kind kind, const EntityDescription *entity,
                                    const std::vector<std::pair<qint64, const QString *>> &rows)
{
    constexpr size_t kRowsPerStatement = 256;
    const QByteArray &entityName = store.entityNameUtf8(entity);
    // With 600 rows this runs three times, for 256, 256 and 88 rows. The full groups share one SQL
    // text, so only the last, shorter group needs a different statement.
    for (size_t first = 0; first < rows.size(); first += kRowsPerStatement) {
        const size_t count = std::min(kRowsPerStatement, rows.size() - first);
        QString sql = QStringLiteral("INSERT INTO Z_CHANGELOG (token, kind, entity, pk, recordName, author) VALUES ");
        for (size_t i = 0; i < count; ++i)
            sql += i ? QStringLiteral(",(?,?,?,?,?,?)") : QStringLiteral("(?,?,?,?,?,?)");
        QString error;
        const std::shared_ptr<SqliteStatement> statement = store.statement(sql, &error);
        if (!statement)
            return logError(&store, error);
        int position = 1;
        // bindEntry returns the next free parameter, so row two starts at 7 and a full group ends
        // at 1536. These entries carry no author.
        for (size_t i = first; i < first + count; ++i)
            position = bindEntry(*statement, position, store, kind, entityName, rows[i].first, rows[i].second, QString());
        if (auto stepped = stepAndReset(store, *statement); !stepped)
            return stepped;
    }
    return {};
}

Result<void> appendChangeLogEntry(PersistentStore &store, ChangeLogEntry::Kind kind, const EntityDescription *entity,
                                  qint64 primaryKey, const SlotValues *values, const QString &author)
{
    const int slot = recordNameSlot(entity);
    // Deletions of unreadable rows pass null values, and many entities have no name slot; both
    // give an entry with a null name.
    if (!values || slot < 0 || values->isNil(slot))
        return appendChangeLogEntry(store, kind, entity, primaryKey, QString(), author);
    // A stored empty name is kept as an empty name, not as none.
    const QString name = values->string(slot);
    return appendChangeLogEntry(store, kind, entity, primaryKey, name.isNull() ? QStringLiteral("") : name, author);
}

ChangeLog::ChangeLog(PersistentStoreCoordinator &coordinator, PersistentStore *store)
    : m_coordinator(coordinator), m_store(store)
{
}

Result<QList<ChangeLogEntry>> ChangeLog::entriesAfter(qint64 token, int limit) const
{
    if (!m_store)
        return logError(m_store, QStringLiteral("no store"));
    auto lock = m_coordinator.lockStores();
    // The store's own prepared statement (every upload reads the log), reset before the lock goes.
    QString error;
    const std::shared_ptr<SqliteStatement> select = m_store->statement(
        QStringLiteral("SELECT token, kind, entity, pk, recordName, author FROM Z_CHANGELOG WHERE token > ? ORDER BY token LIMIT ?"),
        &error);
    if (!select)
        return logError(m_store, error);
    select->bindInt64(1, token);
    // SQLite reads a negative LIMIT as no limit.
    select->bindInt64(2, limit > 0 ? limit : -1);
    QList<ChangeLogEntry> entries;
    while (error.isEmpty() && select->step()) {
        ChangeLogEntry entry;
        entry.token = select->int64(0);
        const qint64 kind = select->int64(1);
        // Checked before the cast to Kind. One unknown kind fails the whole read, so a reader
        // cannot pass over the entry unnoticed.
        if (kind < 1 || kind > 3) {
            error = QStringLiteral("entry %1 has an unknown kind %2").arg(entry.token).arg(kind);
            break;
        }
        entry.kind = static_cast<ChangeLogEntry::Kind>(kind);
        entry.entityName = select->text(2);
        // An entity the model no longer has leaves objectID invalid, but the entry is still
        // returned with its name and token so that it can be acknowledged.
        if (const EntityDescription *entity = m_store->model().entity(entry.entityName))
            entry.objectID = ObjectID::permanent(entity, m_store, select->int64(3));
        entry.recordName = select->text(4);
        entry.author = select->text(5);
        entries.append(std::move(entry));
    }
    if (error.isEmpty() && select->failed())
        error = select->errorMessage();
    // Reached on the error paths as well, since the loop leaves with break; a select left
    // unfinished would hold its read open.
    select->reset();
    if (!error.isEmpty())
        return logError(m_store, error);
    return entries;
}

Result<qint64> ChangeLog::currentToken() const
{
    if (!m_store)
        return logError(m_store, QStringLiteral("no store"));
    auto lock = m_coordinator.lockStores();
    return m_store->lastChangeToken();
}

Result<void> ChangeLog::acknowledge(const QList<qint64> &tokens)
{
    if (!m_store)
        return logError(m_store, QStringLiteral("no store"));
    if (tokens.isEmpty())
        return {};
    // One transaction: the entries go, and the mark that keeps tokens from being given out again is
    // raised past them (a removed newest entry would otherwise free its token at the next opening).
    return PersistentStoreCoordinator::Private::of(m_coordinator).write({m_store}, [&]() -> Result<void> {
        SqliteStatement remove(m_store->connection(), QStringLiteral("DELETE FROM Z_CHANGELOG WHERE token = ?"));
        if (!remove.isValid())
            return logError(m_store, remove.errorMessage());
        qint64 highest = 0;  // of the entries removed: an unknown token raises nothing
        for (const qint64 token : tokens) {
            remove.bindInt64(1, token);
            remove.step();
            if (remove.failed())
                return logError(m_store, remove.errorMessage());
            // Only a token whose row was really deleted may raise the mark. With entries 4, 5 and
            // 6, acknowledging 6 and 99 removes one row and gives 6, while 4 and 5 stay pending.
            if (remove.changes() > 0)
                highest = std::max(highest, token);
            remove.reset();
        }
        // Acknowledging an older entry must not lower the mark: with the mark at 10, removing
        // entry 7 leaves it at 10.
        const qint64 mark = std::max(highest, m_store->trimmedChangeToken());
        SqliteStatement raise(m_store->connection(),
                              QStringLiteral("INSERT OR REPLACE INTO Z_METADATA (key, value) VALUES ('changelog.trimmed', ?)"));
        raise.bindText(1, QString::number(mark));
        raise.step();
        if (raise.failed())
            return logError(m_store, raise.errorMessage());
        return {};
    });
}

Result<void> ChangeLog::trim(qint64 throughToken)
{
    if (!m_store)
        return logError(m_store, QStringLiteral("no store"));
    // One transaction: the entries go and the mark that keeps their tokens from coming back is raised.
    return PersistentStoreCoordinator::Private::of(m_coordinator).write({m_store}, [&]() -> Result<void> {
        // Trimming through a token below the present mark keeps the higher mark, though the delete
        // still runs.
        const qint64 mark = std::max(throughToken, m_store->trimmedChangeToken());
        SqliteStatement remove(m_store->connection(), QStringLiteral("DELETE FROM Z_CHANGELOG WHERE token <= ?"));
        remove.bindInt64(1, throughToken);
        remove.step();
        SqliteStatement raise(m_store->connection(),
                              QStringLiteral("INSERT OR REPLACE INTO Z_METADATA (key, value) VALUES ('changelog.trimmed', ?)"));
        raise.bindText(1, QString::number(mark));
        raise.step();
        if (remove.failed() || raise.failed())
            return logError(m_store, remove.failed() ? remove.errorMessage() : raise.errorMessage());
        return {};
    });
}

}  // namespace store
