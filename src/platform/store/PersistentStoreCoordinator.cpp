#include "platform/store/PersistentStoreCoordinator.h"

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Model.h"

#include <QDataStream>
#include <QIODevice>
#include <QRandomGenerator>

#include <sqlite3.h>

namespace store {

namespace {

using Operations = QList<QPair<QString, QVariantList>>;

QByteArray encodeOperations(const Operations &operations)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_4);
    stream << qint32(operations.size());
    for (const auto &[sql, parameters] : operations)
        stream << sql << parameters;
    return bytes;
}

std::optional<Operations> decodeOperations(const QByteArray &bytes)
{
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_6_4);
    qint32 count = 0;
    stream >> count;
    if (count < 0)
        return std::nullopt;
    Operations operations;
    for (qint32 i = 0; i < count && stream.status() == QDataStream::Ok; ++i) {
        QString sql;
        QVariantList parameters;
        stream >> sql >> parameters;
        operations.append({sql, parameters});
    }
    if (stream.status() != QDataStream::Ok)
        return std::nullopt;
    return operations;
}

StoreError sqlError(PersistentStore *store, const QString &message)
{
    return makeError(StoreError::Code::SqlFailed,
                     QStringLiteral("Writing \"%1\" failed: %2").arg(store->filePath(), message));
}

}  // namespace

PersistentStoreCoordinator::PersistentStoreCoordinator(std::shared_ptr<const Model> model) : m_model(std::move(model)) {}

PersistentStoreCoordinator::~PersistentStoreCoordinator() = default;

Result<PersistentStore *> PersistentStoreCoordinator::addPersistentStore(const QString &configuration,
                                                                         const QString &path)
{
    auto lock = lockStores();
    for (const auto &store : m_stores) {
        if (store->configurationName() == configuration)
            return makeError(StoreError::Code::StoreOpenFailed,
                             QStringLiteral("A store of configuration \"%1\" is already open").arg(configuration));
    }
    auto opened = PersistentStore::open(m_model, configuration, path);
    if (!opened)
        return opened.error();
    PersistentStore *store = opened.value().get();
    for (const auto &other : m_stores) {
        if (other->identifier() == store->identifier())
            return makeError(StoreError::Code::StoreOpenFailed,
                             QStringLiteral("The store file \"%1\" is already open").arg(path));
    }
    m_stores.push_back(std::move(opened.value()));
    if (auto completed = completeInterruptedTransactions(); !completed) {
        m_stores.pop_back();
        return completed.error();
    }
    return store;
}

QList<PersistentStore *> PersistentStoreCoordinator::persistentStores() const
{
    auto lock = lockStores();
    QList<PersistentStore *> stores;
    for (const auto &store : m_stores)
        stores << store.get();
    return stores;
}

PersistentStore *PersistentStoreCoordinator::persistentStore(const QString &configuration) const
{
    auto lock = lockStores();
    for (const auto &store : m_stores) {
        if (store->configurationName() == configuration)
            return store.get();
    }
    return nullptr;
}

PersistentStore *PersistentStoreCoordinator::persistentStoreWithIdentifier(const QString &identifier) const
{
    auto lock = lockStores();
    for (const auto &store : m_stores) {
        if (store->identifier() == identifier)
            return store.get();
    }
    return nullptr;
}

PersistentStore *PersistentStoreCoordinator::defaultStore(const EntityDescription *entity) const
{
    auto lock = lockStores();
    for (const auto &store : m_stores) {
        if (store->holdsEntity(entity))
            return store.get();
    }
    return nullptr;
}

Result<void> PersistentStoreCoordinator::completeInterruptedTransactions()
{
    for (const auto &source : m_stores) {
        struct Pending {
            qint64 txid;
            QString target;
            QByteArray operations;
        };
        QList<Pending> pending;
        {
            SqliteStatement select(source->connection(),
                                   QStringLiteral("SELECT txid, target, operations FROM Z_REDO ORDER BY rowid"));
            while (select.step())
                pending.append({select.int64(0), select.text(1), select.blob(2)});
            if (select.failed())
                return sqlError(source.get(), select.errorMessage());
        }
        for (const Pending &entry : std::as_const(pending)) {
            PersistentStore *target = nullptr;
            for (const auto &candidate : m_stores) {
                if (candidate->identifier() == entry.target)
                    target = candidate.get();
            }
            if (!target)
                continue;  // completed once that store is open
            SqliteStatement applied(target->connection(), QStringLiteral("SELECT 1 FROM Z_APPLIED WHERE txid = ?"));
            applied.bindInt64(1, entry.txid);
            const bool alreadyApplied = applied.step();
            if (!alreadyApplied) {
                const auto operations = decodeOperations(entry.operations);
                if (!operations)
                    return sqlError(source.get(), QStringLiteral("an interrupted transaction cannot be read"));
                if (const QString error = executeSql(target->connection(), QStringLiteral("BEGIN IMMEDIATE"));
                    !error.isEmpty())
                    return sqlError(target, error);
                auto replayed = target->replay(*operations);
                if (replayed) {
                    SqliteStatement mark(target->connection(), QStringLiteral("INSERT INTO Z_APPLIED (txid) VALUES (?)"));
                    mark.bindInt64(1, entry.txid);
                    mark.step();
                    if (mark.failed())
                        replayed = sqlError(target, mark.errorMessage());
                }
                if (!replayed) {
                    executeSql(target->connection(), QStringLiteral("ROLLBACK"));
                    return replayed.error();
                }
                if (const QString error = executeSql(target->connection(), QStringLiteral("COMMIT")); !error.isEmpty()) {
                    executeSql(target->connection(), QStringLiteral("ROLLBACK"));
                    return sqlError(target, error);
                }
                target->refreshPrimaryKeys();
            }
            SqliteStatement forget(source->connection(), QStringLiteral("DELETE FROM Z_REDO WHERE txid = ? AND target = ?"));
            forget.bindInt64(1, entry.txid);
            forget.bindText(2, entry.target);
            forget.step();
        }
    }
    return {};
}

Result<void> PersistentStoreCoordinator::write(const QList<PersistentStore *> &stores,
                                               const std::function<Result<void>()> &work)
{
    auto lock = lockStores();
    if (stores.isEmpty())
        return work();
    QList<PersistentStore *> begun;
    auto rollback = [&] {
        for (PersistentStore *store : std::as_const(begun)) {
            store->setRecorder(nullptr);
            executeSql(store->connection(), QStringLiteral("ROLLBACK"));
        }
    };
    for (PersistentStore *store : stores) {
        if (const QString error = executeSql(store->connection(), QStringLiteral("BEGIN IMMEDIATE")); !error.isEmpty()) {
            rollback();
            return sqlError(store, error);
        }
        begun << store;
    }
    const bool spansStores = stores.size() > 1;
    std::vector<StatementRecorder> recorders(stores.size());
    if (spansStores) {
        for (int i = 1; i < stores.size(); ++i)
            stores[i]->setRecorder(&recorders[i]);
    }
    Result<void> result = work();
    for (PersistentStore *store : stores)
        store->setRecorder(nullptr);
    if (!result) {
        rollback();
        return result;
    }

    qint64 txid = 0;
    if (spansStores) {
        txid = static_cast<qint64>(QRandomGenerator::global()->generate64() >> 1) + 1;
        PersistentStore *first = stores.first();
        for (int i = 1; i < stores.size(); ++i) {
            SqliteStatement redo(first->connection(),
                                 QStringLiteral("INSERT INTO Z_REDO (txid, target, operations) VALUES (?, ?, ?)"));
            const QByteArray encoded = encodeOperations(recorders[i].operations);
            redo.bindInt64(1, txid);
            redo.bindText(2, stores[i]->identifier());
            redo.bindBlob(3, encoded);
            redo.step();
            SqliteStatement mark(stores[i]->connection(), QStringLiteral("INSERT INTO Z_APPLIED (txid) VALUES (?)"));
            mark.bindInt64(1, txid);
            mark.step();
            if (redo.failed() || mark.failed()) {
                rollback();
                return sqlError(first, redo.failed() ? redo.errorMessage() : mark.errorMessage());
            }
        }
    }

    // The first commit decides the save.
    if (const QString error = executeSql(stores.first()->connection(), QStringLiteral("COMMIT")); !error.isEmpty()) {
        rollback();
        return sqlError(stores.first(), error);
    }
    begun.removeFirst();
    bool othersCommitted = true;
    for (int i = 1; i < stores.size(); ++i) {
        if (const QString error = executeSql(stores[i]->connection(), QStringLiteral("COMMIT")); !error.isEmpty()) {
            executeSql(stores[i]->connection(), QStringLiteral("ROLLBACK"));
            othersCommitted = false;
        }
    }
    if (spansStores) {
        if (!othersCommitted) {
            // The recorded SQL completes the save now, or at the latest on the next opening.
            if (auto completed = completeInterruptedTransactions(); !completed)
                return completed;
        } else {
            SqliteStatement forget(stores.first()->connection(), QStringLiteral("DELETE FROM Z_REDO WHERE txid = ?"));
            forget.bindInt64(1, txid);
            forget.step();
            for (int i = 1; i < stores.size(); ++i) {
                SqliteStatement unmark(stores[i]->connection(), QStringLiteral("DELETE FROM Z_APPLIED WHERE txid = ?"));
                unmark.bindInt64(1, txid);
                unmark.step();
            }
        }
    }
    return {};
}

void PersistentStoreCoordinator::registerRootContext(const std::shared_ptr<ManagedObjectContext> &context)
{
    std::lock_guard lock(m_contextsMutex);
    m_rootContexts.emplace_back(context.get(), context);
}

void PersistentStoreCoordinator::unregisterRootContext(const ManagedObjectContext *context)
{
    std::lock_guard lock(m_contextsMutex);
    std::erase_if(m_rootContexts, [context](const auto &entry) { return entry.first == context; });
}

// Strong references are only dropped outside m_contextsMutex: dropping the last one destroys the
// context, which unregisters itself.
static std::vector<std::shared_ptr<ManagedObjectContext>>
liveContexts(std::mutex &mutex,
             const std::vector<std::pair<const ManagedObjectContext *, std::weak_ptr<ManagedObjectContext>>> &entries,
             const ManagedObjectContext *except)
{
    std::vector<std::shared_ptr<ManagedObjectContext>> contexts;
    std::lock_guard lock(mutex);
    for (const auto &[raw, weak] : entries) {
        if (raw == except)
            continue;
        if (auto context = weak.lock())
            contexts.push_back(std::move(context));
    }
    return contexts;
}

bool PersistentStoreCoordinator::hasMergingRootContexts(const ManagedObjectContext *except) const
{
    for (const auto &context : liveContexts(m_contextsMutex, m_rootContexts, except)) {
        if (context->automaticallyMergesChangesFromParent())
            return true;
    }
    return false;
}

void PersistentStoreCoordinator::broadcastRootSave(const ManagedObjectContext *source,
                                                   const std::shared_ptr<const SaveChanges> &changes)
{
    for (const auto &target : liveContexts(m_contextsMutex, m_rootContexts, source))
        target->scheduleMergeFromParent(changes);
}

}  // namespace store
