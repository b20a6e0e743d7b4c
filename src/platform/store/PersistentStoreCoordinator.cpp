// The coordinator: its stores, and the commit of one save across several store files.
//
// SQLite commits each WAL file on its own, so a save that touches several stores is made one decision
// by recording. The protocol, for a save that writes the stores S0 < S1 < ... < Sn (the order in which
// they were added; S0 decides):
//
//   state          what holds                                            step to the next
//   IDLE           no transaction open                                   BEGIN IMMEDIATE on every Si
//   BEGUN          a write transaction open on every Si                  the save's SQL runs; the SQL run
//                                                                         on S1..Sn is also recorded
//   RECORDED       S0 holds Z_REDO(txid, Si, SQL of Si) for i >= 1,      COMMIT S0
//                  each Si (i >= 1) holds Z_APPLIED(txid), uncommitted
//   DECIDED        S0 committed: the save happened                       COMMIT S1..Sn (or replay, (5))
//   APPLIED        every Si committed                                    delete the Z_REDO and Z_APPLIED
//                                                                         rows of txid
//   IDLE
//
// Invariants:
//   (1) Every use of a store's connection happens under `storeMutex`, so a store is never used by two
//       threads, and a save's transactions are never interleaved with another's.
//   (2) Until S0 commits, a failure rolls back every open transaction: each file is as it was.
//   (3) The save counts as done exactly when S0's COMMIT succeeds; nothing is reported before.
//   (4) Z_APPLIED(txid) in Si is written in the same transaction as Si's part of the save, so it exists
//       exactly when that part is committed.
//   (5) A Z_REDO row of S0 whose target lacks Z_APPLIED(txid) is a decided save whose part in the target
//       is missing. Replaying its SQL together with Z_APPLIED(txid), in one transaction of the target,
//       completes it; replay runs right after a failed commit of Si and whenever a store is opened.
//   (6) Z_REDO rows are deleted only once their target's Z_APPLIED row is committed; Z_APPLIED rows after
//       that. A crash between the two leaves a Z_APPLIED row without its Z_REDO row, which nothing reads.
//   (7) txids are random positive 63-bit numbers, so a leftover Z_APPLIED row never matches a later save.
//   (8) A save of one store writes neither table.
#include "platform/store/PersistentStoreCoordinator.h"

#include "platform/store/ManagedObjectContext_p.h"
#include "platform/store/PersistentStoreCoordinator_p.h"
#include "platform/store/Model.h"

#include <QDataStream>
#include <QIODevice>
#include <QRandomGenerator>

#include <algorithm>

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

PersistentStoreCoordinator::PersistentStoreCoordinator(std::shared_ptr<const Model> model)
    : d(std::make_unique<Private>(std::move(model)))
{
}

PersistentStoreCoordinator::~PersistentStoreCoordinator() = default;

const Model &PersistentStoreCoordinator::model() const
{
    return *d->model;
}

std::shared_ptr<const Model> PersistentStoreCoordinator::sharedModel() const
{
    return d->model;
}

std::unique_lock<std::mutex> PersistentStoreCoordinator::lockStores() const
{
    return std::unique_lock<std::mutex>(d->storeMutex);
}

Result<PersistentStore *> PersistentStoreCoordinator::addPersistentStore(const QString &configuration,
                                                                         const QString &path)
{
    auto lock = lockStores();
    for (const auto &store : d->openStores) {
        if (store->configurationName() == configuration)
            return makeError(StoreError::Code::StoreOpenFailed,
                             QStringLiteral("A store of configuration \"%1\" is already open").arg(configuration));
    }
    auto opened = PersistentStore::open(d->model, configuration, path);
    if (!opened)
        return opened.error();
    PersistentStore *store = opened.value().get();
    for (const auto &other : d->openStores) {
        if (other->identifier() == store->identifier())
            return makeError(StoreError::Code::StoreOpenFailed,
                             QStringLiteral("The store file \"%1\" is already open").arg(path));
    }
    d->openStores.push_back(std::move(opened.value()));
    if (auto completed = d->completeInterruptedTransactions(); !completed) {
        d->openStores.pop_back();
        return completed.error();
    }
    return store;
}

QList<PersistentStore *> PersistentStoreCoordinator::persistentStores() const
{
    auto lock = lockStores();
    QList<PersistentStore *> stores;
    for (const auto &store : d->openStores)
        stores << store.get();
    return stores;
}

PersistentStore *PersistentStoreCoordinator::persistentStore(const QString &configuration) const
{
    auto lock = lockStores();
    for (const auto &store : d->openStores) {
        if (store->configurationName() == configuration)
            return store.get();
    }
    return nullptr;
}

PersistentStore *PersistentStoreCoordinator::persistentStoreWithIdentifier(const QString &identifier) const
{
    auto lock = lockStores();
    for (const auto &store : d->openStores) {
        if (store->identifier() == identifier)
            return store.get();
    }
    return nullptr;
}

PersistentStore *PersistentStoreCoordinator::defaultStore(const EntityDescription *entity) const
{
    auto lock = lockStores();
    for (const auto &store : d->openStores) {
        if (store->holdsEntity(entity))
            return store.get();
    }
    return nullptr;
}

Result<void> PersistentStoreCoordinator::Private::completeInterruptedTransactions()
{
    for (const auto &source : openStores) {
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
            for (const auto &candidate : openStores) {
                if (candidate->identifier() == entry.target)
                    target = candidate.get();
            }
            if (!target)
                continue;  // (5): completed once that store is open
            SqliteStatement applied(target->connection(), QStringLiteral("SELECT 1 FROM Z_APPLIED WHERE txid = ?"));
            applied.bindInt64(1, entry.txid);
            const bool alreadyApplied = applied.step();
            if (!alreadyApplied) {
                // (5): the part of a decided save that the target lost.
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
            // (6): the target's part is committed.
            SqliteStatement forget(source->connection(), QStringLiteral("DELETE FROM Z_REDO WHERE txid = ? AND target = ?"));
            forget.bindInt64(1, entry.txid);
            forget.bindText(2, entry.target);
            forget.step();
        }
    }
    return {};
}

Result<void> PersistentStoreCoordinator::Private::write(const QList<PersistentStore *> &stores,
                                                        const std::function<Result<void>()> &work)
{
    std::lock_guard lock(storeMutex);  // (1)
    if (stores.isEmpty())
        return work();
#ifndef QT_NO_DEBUG
    // S0 decides: the stores come in the order they were added, each once.
    for (int i = 1; i < stores.size(); ++i) {
        auto position = [this](const PersistentStore *store) {
            return std::find_if(openStores.begin(), openStores.end(), [store](const auto &open) { return open.get() == store; });
        };
        Q_ASSERT(position(stores[i - 1]) < position(stores[i]));
    }
#endif
    QList<PersistentStore *> begun;
    auto rollback = [&] {
        for (PersistentStore *store : std::as_const(begun)) {
            store->setRecorder(nullptr);
            store->runTransactionStep(PersistentStore::TransactionStep::Rollback);
        }
    };
    for (PersistentStore *store : stores) {
        if (const QString error = store->runTransactionStep(PersistentStore::TransactionStep::Begin); !error.isEmpty()) {
            rollback();
            return sqlError(store, error);
        }
        begun << store;
    }
    // BEGUN. (8): a save of one store records nothing.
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
        rollback();  // (2)
        return result;
    }

    qint64 txid = 0;
    if (spansStores) {
        txid = static_cast<qint64>(QRandomGenerator::global()->generate64() >> 1) + 1;  // (7)
        Q_ASSERT(txid > 0);
        PersistentStore *first = stores.first();
        for (int i = 1; i < stores.size(); ++i) {
            SqliteStatement redo(first->connection(),
                                 QStringLiteral("INSERT INTO Z_REDO (txid, target, operations) VALUES (?, ?, ?)"));
            const QByteArray encoded = encodeOperations(recorders[i].operations);
            redo.bindInt64(1, txid);
            redo.bindText(2, stores[i]->identifier());
            redo.bindBlob(3, encoded);
            redo.step();
            // (4): in the same transaction as this store's part.
            SqliteStatement mark(stores[i]->connection(), QStringLiteral("INSERT INTO Z_APPLIED (txid) VALUES (?)"));
            mark.bindInt64(1, txid);
            mark.step();
            if (redo.failed() || mark.failed()) {
                rollback();
                return sqlError(first, redo.failed() ? redo.errorMessage() : mark.errorMessage());
            }
        }
    }

    // RECORDED. (3): the first commit decides the save.
    if (const QString error = stores.first()->runTransactionStep(PersistentStore::TransactionStep::Commit); !error.isEmpty()) {
        rollback();
        return sqlError(stores.first(), error);
    }
    // DECIDED: from here on the save is reported done.
    begun.removeFirst();
    bool othersCommitted = true;
    for (int i = 1; i < stores.size(); ++i) {
        if (const QString error = stores[i]->runTransactionStep(PersistentStore::TransactionStep::Commit); !error.isEmpty()) {
            stores[i]->runTransactionStep(PersistentStore::TransactionStep::Rollback);
            othersCommitted = false;
        }
    }
    if (spansStores) {
        if (!othersCommitted) {
            // (5): the recorded SQL completes the save now, or at the latest on the next opening.
            if (auto completed = completeInterruptedTransactions(); !completed)
                return completed;
        } else {
            // APPLIED. (6): Z_REDO first, then Z_APPLIED.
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

void PersistentStoreCoordinator::Private::registerRootContext(const std::shared_ptr<ManagedObjectContext> &context)
{
    std::lock_guard lock(contextsMutex);
    rootContexts.emplace_back(context.get(), context);
}

void PersistentStoreCoordinator::Private::unregisterRootContext(const ManagedObjectContext *context)
{
    std::lock_guard lock(contextsMutex);
    std::erase_if(rootContexts, [context](const auto &entry) { return entry.first == context; });
}

// Strong references are only dropped outside contextsMutex and outside every context lock: dropping the
// last one destroys the context, which unregisters itself and takes its own lock.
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

bool PersistentStoreCoordinator::Private::hasMergingRootContexts(const ManagedObjectContext *except) const
{
    bool merging = false;
    for (auto &context : liveContexts(contextsMutex, rootContexts, except)) {
        merging = merging || context->automaticallyMergesChangesFromParent();
        releaseOutsideContextLocks(std::move(context));
    }
    return merging;
}

void PersistentStoreCoordinator::Private::broadcastRootSave(const ManagedObjectContext *source,
                                                   const std::shared_ptr<const SaveChanges> &changes)
{
    for (auto &target : liveContexts(contextsMutex, rootContexts, source)) {
        ManagedObjectContext::Private::of(*target).scheduleMergeFromParent(changes);
        releaseOutsideContextLocks(std::move(target));
    }
}

}  // namespace store
