/*
 * Keeps text values in a store's Z_SAVEMETA table and removes settled rows from Z_CHANGELOG. The
 * two readers take the coordinator's store lock themselves, while the writer relies on its caller
 * to hold that lock and to have a transaction open. All writes pass through one helper, and the
 * first failure returns at once, leaving what was already written for the caller's transaction to
 * undo.
 */
#include "platform/store/SaveMetadata.h"

#include "platform/store/PersistentStore.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SaveMetadataWriter_p.h"
#include "platform/store/SqliteStatement.h"

#include <functional>
#include <utility>
#include <vector>

namespace store {

namespace {

// The primary key on key is what lets INSERT OR REPLACE overwrite an earlier value instead of
// adding a second row.
const QString kCreateTable =
    QStringLiteral("CREATE TABLE IF NOT EXISTS Z_SAVEMETA (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");

StoreError metadataError(const PersistentStore *store, const QString &message)
{
    // Both texts go in with one arg call, so a file path that contains something like %2 is not
    // mistaken for the place of the message.
    return makeError(StoreError::Code::SqlFailed, QStringLiteral("The save metadata of \"%1\": %2")
                                                      .arg(store ? store->filePath() : QString(), message));
}

bool tableExists(PersistentStore &store)
{
    SqliteStatement exists(store.connection(),
                           QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'Z_SAVEMETA'"));
    return exists.step();
}

// Runs one statement through the store, so that a save spanning several stores records it too.
Result<void> run(PersistentStore &store, const QString &sql, const std::function<void(SqliteStatement &)> &bind)
{
    QString error;
    const std::shared_ptr<SqliteStatement> statement = store.statement(sql, &error);
    if (!statement)
        return metadataError(&store, error);
    bind(*statement);
    statement->step();
    // The outcome is copied out before the reset, which readies the statement for its next use and
    // ends its hold on the database.
    const bool failed = statement->failed();
    const QString message = statement->errorMessage();
    statement->reset();
    if (failed)
        return metadataError(&store, message);
    return {};
}

}  // namespace

Result<std::optional<QString>> readSaveMetadata(PersistentStoreCoordinator &coordinator, PersistentStore *store,
                                                const QString &key)
{
    if (!store)
        return metadataError(store, QStringLiteral("no store"));
    // Held until the function returns. The mutex is not recursive, so a thread that already holds
    // lockStores must not call this.
    auto lock = coordinator.lockStores();
    // The store's own prepared statement: a sync reads a token or a tag on every pull and upload. It
    // cannot be prepared before the first save that keeps metadata made the table: nothing is kept yet.
    QString error;
    const std::shared_ptr<SqliteStatement> select = store->statement(QStringLiteral("SELECT value FROM Z_SAVEMETA WHERE key = ?"), &error);
    if (!select) {
        // A failed prepare means "no value" only when the table is missing; with the table there
        // it is a real error.
        if (!tableExists(*store))
            return std::optional<QString>();
        return metadataError(store, error);
    }
    select->bindText(1, key);
    std::optional<QString> value;
    if (select->step())
        value = select->text(0);
    // step gives false both for an absent key and for an error, so failed is what tells an empty
    // answer from a broken read.
    const bool failed = select->failed();
    const QString message = select->errorMessage();
    select->reset();
    if (failed)
        return metadataError(store, message);
    return value;
}

Result<QHash<QString, QString>> readSaveMetadataWithPrefix(PersistentStoreCoordinator &coordinator,
                                                           PersistentStore *store, const QString &prefix)
{
    if (!store)
        return metadataError(store, QStringLiteral("no store"));
    auto lock = coordinator.lockStores();
    QHash<QString, QString> values;
    if (!tableExists(*store))
        return values;
    // Keys in byte order from the prefix on, until the first that does not begin with it: keys with a
    // common prefix are neighbours in that order, and a prefix holding '%' or '_' means itself.
    SqliteStatement select(store->connection(),
                           QStringLiteral("SELECT key, value FROM Z_SAVEMETA WHERE key >= ? ORDER BY key"));
    // With the prefix "a_" and the keys "Z", "a_1", "a_2" and "ab", the query starts at "a_1", and
    // the loop stops at "ab" without reading further.
    select.bindText(1, prefix);
    while (select.step()) {
        const QString key = select.text(0);
        if (!key.startsWith(prefix))
            break;
        values.insert(key, select.text(1));
    }
    if (select.failed())
        return metadataError(store, select.errorMessage());
    return values;
}

QList<PersistentStore *> storesWrittenBy(const std::vector<SaveMetadata> &metadata)
{
    QList<PersistentStore *> stores;
    for (const SaveMetadata &each : metadata) {
        // Entries without a store are skipped here; writeSaveMetadata is where they become an
        // error.
        if (each.store && !stores.contains(each.store))
            stores << each.store;
    }
    return stores;
}

Result<void> writeSaveMetadata(const std::vector<SaveMetadata> &metadata,
                               const std::function<qint64(PersistentStore *)> &tokenBefore)
{
    // Stores that settle their own changes are collected first and handled once each after the
    // loop, even when several entries name the same store.
    QList<PersistentStore *> ownSettled;
    for (const SaveMetadata &each : metadata) {
        if (!each.store)
            return metadataError(nullptr, QStringLiteral("no store"));
        PersistentStore &store = *each.store;
        if (!each.values.isEmpty()) {
            if (auto made = run(store, kCreateTable, [](SqliteStatement &) {}); !made)
                return made;
        }
        // The values to keep go a few hundred to a statement (a sync save writes one per record).
        constexpr int kRowsPerStatement = 250;
        // Holds pointers into each.values rather than copies. They stay valid because the map is
        // const and the rows are flushed before the loop moves to the next entry.
        std::vector<std::pair<const QString *, const QString *>> rows;
        auto writeRows = [&]() -> Result<void> {
            if (rows.empty())
                return {};
            // The text already has one pair of placeholders, so the loop adds one fewer than there
            // are rows. With 600 values to keep, the batches are 250, 250 and 100 rows, and a full
            // one binds 500 parameters.
            QString sql = QStringLiteral("INSERT OR REPLACE INTO Z_SAVEMETA (key, value) VALUES (?, ?)");
            for (size_t i = 1; i < rows.size(); ++i)
                sql += QStringLiteral(",(?, ?)");
            auto written = run(store, sql, [&](SqliteStatement &statement) {
                // SQLite numbers parameters from 1, so the first row binds 1 and 2, the second 3
                // and 4.
                int position = 1;
                for (const auto &[key, value] : rows) {
                    statement.bindText(position++, *key);
                    statement.bindText(position++, *value);
                }
            });
            rows.clear();
            return written;
        };
        for (auto it = each.values.cbegin(); it != each.values.cend(); ++it) {
            // A removal runs at once while values to keep may still wait in rows. The order
            // between them does not matter, since a key occurs only once in the map.
            if (it.value()) {
                rows.emplace_back(&it.key(), &*it.value());
                if (rows.size() == kRowsPerStatement) {
                    if (auto written = writeRows(); !written)
                        return written;
                }
            } else if (tableExists(store)) {
                auto removed = run(store, QStringLiteral("DELETE FROM Z_SAVEMETA WHERE key = ?"),
                                   [&](SqliteStatement &statement) { statement.bindText(1, it.key()); });
                if (!removed)
                    return removed;
            }
        }
        // Writes the last, partly filled batch. Doing so per entry also means that when two
        // entries set the same key in one store, the later entry wins.
        if (auto written = writeRows(); !written)
            return written;
        // A token that is no longer in the log deletes no row and is not an error.
        for (const qint64 token : each.settledChangeTokens) {
            auto settled = run(store, QStringLiteral("DELETE FROM Z_CHANGELOG WHERE token = ?"),
                               [&](SqliteStatement &statement) { statement.bindInt64(1, token); });
            if (!settled)
                return settled;
        }
        if (each.settlesOwnChanges && !ownSettled.contains(&store))
            ownSettled << &store;
    }
    for (PersistentStore *store : ownSettled) {
        // If the newest token before the save was 40 and the save appended 41 to 43, those three
        // go and 40 and older stay. This works only once the save has appended its entries.
        auto settled = run(*store, QStringLiteral("DELETE FROM Z_CHANGELOG WHERE token > ?"),
                           [&](SqliteStatement &statement) { statement.bindInt64(1, tokenBefore(store)); });
        if (!settled)
            return settled;
    }
    return {};
}

}  // namespace store
