#include "sync/upload/ChangeUploader.h"

#include "persistence/entities/CoreObject.h"
#include "persistence/entities/LocalEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/manager/SaveAuthors.h"
#include "persistence/records/RecordMapper.h"
#include "platform/cloud/FetchRecordsOperation.h"
#include "platform/cloud/ModifyRecordsOperation.h"
#include "platform/cloud/RecordIdentityArchive.h"
#include "platform/cloud/RecordZoneOperations.h"
#include "platform/foundation/SyncTimeline.h"
#include "platform/cloud/UploadAssetsOperation.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Operation.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ChangeLog.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SaveMetadata.h"
#include "sync/ClearDeletedCloudKitObjectsOperation.h"
#include "sync/SyncDefaultsKeys.h"
#include "sync/SyncEntityType.h"
#include "sync/download/SyncMetadataKeys.h"
#include "sync/upload/PendingChanges.h"
#include "sync/upload/RefusedEditRestorer.h"
#include "sync/upload/SharedRootPlacement.h"
#include "sync/upload/UploadBatches.h"
#include "sync/upload/UploadOrder.h"
#include "sync/upload/UploadProblemPresenter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include <algorithm>

namespace cloudsync {

using cloud::DatabaseScope;

// Named, not anonymous: the run below, a member of the uploader, holds them.
namespace uploadwork {

// One change on its way: a record to save or a record ID to delete, with the entries it acknowledges.
struct Item {
    PendingObject pending;
    std::optional<cloud::Record> record;
    std::optional<cloud::RecordID> deletion;
    cloud::RecordID recordID() const { return record ? record->recordID() : *deletion; }
};

// A change of a record in another account's zone that the service refused for want of permission (the
// item is shared with this account read-only): undone here rather than kept.
struct RefusedEdit {
    Item item;
    int code = 0;
    QString reason;
};

struct DatabaseWork {
    DatabaseScope database = DatabaseScope::Private;
    QList<Item> saves;
    QList<Item> deletions;
    QList<RefusedEdit> refused;
    bool setAsideAny = false;
    bool failed = false;
    bool isEmpty() const { return saves.isEmpty() && deletions.isEmpty(); }
};

}  // namespace uploadwork

using uploadwork::DatabaseWork;
using uploadwork::Item;
using uploadwork::RefusedEdit;

namespace {

// Refusals that are about the record itself, so sending it again unchanged is refused again.
bool isRecordsOwnFault(int code)
{
    switch (code) {
    case cloud::ErrorCode::PermissionFailure:
    case cloud::ErrorCode::UnknownItem:
    case cloud::ErrorCode::InvalidArguments:
    case cloud::ErrorCode::ServerRecordChanged:
    case cloud::ErrorCode::AssetNotFound:
    case cloud::ErrorCode::ConstraintViolation:
    case cloud::ErrorCode::LimitExceeded:
    case cloud::ErrorCode::ReferenceViolation:
        return true;
    default:
        return false;
    }
}

DatabaseScope databaseOfOwner(const std::optional<QString> &owner)
{
    return !owner || cloud::isCurrentUserOwnerName(*owner) ? DatabaseScope::Private : DatabaseScope::Shared;
}

// The reference, moved into `zone`.
cloud::Reference inZone(cloud::Reference reference, const cloud::RecordZoneID &zone)
{
    reference.recordID.zoneID = zone;
    return reference;
}

// The record with its ID, parent link and reference fields moved into `zone`. A record already there
// keeps what the service gave it (its change tag); another one is made anew, as it was never sent.
cloud::Record placedIn(cloud::Record record, const cloud::RecordZoneID &zone)
{
    if (record.recordID().zoneID != zone) {
        cloud::Record moved(record.recordType(), cloud::RecordID{record.recordID().recordName, zone});
        for (const QString &key : record.allKeys())
            moved.setValue(key, *record.value(key));
        moved.setParent(record.parent());
        record = std::move(moved);
    }
    if (record.parent())
        record.setParent(inZone(*record.parent(), zone));
    for (const QString &key : record.allKeys()) {
        const cloud::RecordValue value = *record.value(key);
        if (const auto *scalar = std::get_if<cloud::RecordScalar>(&value)) {
            if (const auto *reference = std::get_if<cloud::Reference>(scalar))
                record.setValue(key, cloud::RecordScalar{inZone(*reference, zone)});
        } else if (const auto *list = std::get_if<QList<cloud::RecordScalar>>(&value)) {
            QList<cloud::RecordScalar> moved = *list;
            for (cloud::RecordScalar &each : moved)
                if (const auto *reference = std::get_if<cloud::Reference>(&each))
                    each = inZone(*reference, zone);
            record.setValue(key, moved);
        }
    }
    return record;
}

QString setAsideKey(const store::PersistentStore *store, const PendingObject &object)
{
    return QStringLiteral("%1|%2|%3").arg(store->filePath(), object.entityName).arg(object.objectID.primaryKey());
}

const char *timestampKeyFor(DatabaseScope database)
{
    switch (database) {
    case DatabaseScope::Private:
        return "LastCloudKitSyncTimestamp_private";
    case DatabaseScope::Public:
        return "LastCloudKitSyncTimestamp_public";
    case DatabaseScope::Shared:
        break;
    }
    return "LastCloudKitSyncTimestamp_shared";
}

}  // namespace

// The state of one run (ChangeUploader.h's steps by number).
struct ChangeUploader::Run {
    ChangeUploader &uploader;
    store::PersistentStore *store;
    persistence::PersistenceManager &manager;
    store::ChangeLog log;
    persistence::RecordMapper mapper;
    std::shared_ptr<store::ManagedObjectContext> context;
    UploadResult result;
    QList<SetAsideRecord> newlySetAside;
    QList<SetAsideRecord> undone;  // refused changes replaced by the service's versions
    QList<cloud::Asset> madeAssets;
    DatabaseWork work[2];
    std::optional<DatabaseScope> onlyDatabase;  // none: both
    bool everything = false;                     // every object of the store goes, as a new record
    QDateTime startedAt = QDateTime::currentDateTimeUtc();
    bool zoneMade = false;

    Run(ChangeUploader &owner, store::PersistentStore *target)
        : uploader(owner),
          store(target),
          manager(*owner.m_dependencies.manager),
          log(manager.coordinator(), target),
          mapper({owner.m_dependencies.deviceID, owner.m_dependencies.assetFolder, manager.sharedPersistentStore(),
                  &manager.factories()})
    {
        work[0].database = DatabaseScope::Private;
        work[1].database = DatabaseScope::Shared;
    }

    DatabaseWork &workFor(DatabaseScope database) { return database == DatabaseScope::Shared ? work[1] : work[0]; }
    const std::optional<cloud::RecordZoneID> &fixedZone() const { return uploader.m_dependencies.zone; }
    // Where an object's changes go: its owner's database, or the fixed zone's (private).
    DatabaseScope databaseOf(const persistence::CoreObject &object) const
    {
        return fixedZone() ? DatabaseScope::Private : databaseOfOwner(object.ownername());
    }
    cloud::Record placed(cloud::Record record) const
    {
        return fixedZone() ? placedIn(std::move(record), *fixedZone()) : record;
    }

    void fail(const cloud::CloudError &error)
    {
        if (!result.error)
            result.error = error;
    }
    bool stopped() const { return result.error.has_value() || uploader.m_cancelled.load(); }

    // Runs a network operation and waits for it. The operations are asynchronous: started here, they
    // hand their requests to the network thread and finish there, so no thread of their own is needed.
    template <class Op> std::optional<cloud::CloudError> runOperation(const std::shared_ptr<Op> &operation)
    {
        {
            std::lock_guard lock(uploader.m_runningMutex);
            uploader.m_running = operation;
        }
        if (uploader.m_cancelled.load())
            operation->cancel();  // cancel() came before the operation was known to it
        operation->start();
        operation->waitUntilFinished();
        {
            std::lock_guard lock(uploader.m_runningMutex);
            uploader.m_running.reset();
        }
        return operation->error();
    }

    bool acknowledge(const QList<qint64> &tokens)
    {
        if (tokens.isEmpty())
            return true;
        if (auto done = log.acknowledge(tokens); !done) {
            fail(cloud::CloudError{cloud::ErrorCode::InternalError, done.errorMessage(), {}, {}});
            return false;
        }
        return true;
    }

    // The service's change tag of the record this store last uploaded or downloaded, if it keeps one.
    std::optional<QString> baseTag(const QString &recordName) const
    {
        const auto &scopeOf = uploader.m_dependencies.accountScope;
        if (!scopeOf || recordName.isEmpty())
            return std::nullopt;
        auto read = store::readSaveMetadata(manager.coordinator(), store, SyncMetadataKeys(scopeOf()).recordTag(recordName));
        if (!read || !read.value() || read.value()->isEmpty())
            return std::nullopt;
        return read.value();
    }

    // Acknowledges a batch the service took, keeping the tags it gave the saved records as their base
    // tags and forgetting those of the deleted ones, in one transaction: the download must never see the
    // entries gone without the tags, or a record uploaded here would look changed on both sides.
    bool acknowledgeBatch(const QList<qint64> &tokens, const QList<cloud::Record> &saved,
                          const QList<cloud::RecordID> &deleted)
    {
        const auto &scopeOf = uploader.m_dependencies.accountScope;
        if (!scopeOf || (saved.isEmpty() && deleted.isEmpty()))
            return acknowledge(tokens);
        const SyncMetadataKeys keys(scopeOf());
        store::SaveMetadata metadata;
        metadata.store = store;
        metadata.settledChangeTokens = tokens;
        for (const cloud::Record &record : saved) {
            if (!record.recordChangeTag().isEmpty())
                metadata.values.insert(keys.recordTag(record.recordID().recordName), record.recordChangeTag());
        }
        for (const cloud::RecordID &id : deleted)
            metadata.values.insert(keys.recordTag(id.recordName), std::nullopt);
        if (metadata.isEmpty())
            return true;
        // A root context of its own (save metadata is written by a root save only), which also keeps
        // out values the record mapping filled into the run's context.
        auto saving = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                          manager.coordinator().shared_from_this());
        saving->setTransactionAuthor(persistence::syncSaveAuthor());
        store::Result<void> done;
        saving->performAndWait([&] {
            done = saving->addSaveMetadata(metadata);
            if (done)
                done = saving->save();
        });
        if (!done) {
            fail(cloud::CloudError{cloud::ErrorCode::InternalError, done.errorMessage(), {}, {}});
            return false;
        }
        return true;
    }

    // An edit made on a version the service fetched for it (the record carries its tag), refused as
    // unknown: another machine deleted the record between that fetch and this save. The deletion wins
    // (as when the fetch already missed it): the edit is not uploaded, its entries are settled, and the
    // download removes the object here.
    static bool deletedSinceFetched(const Item &item, int code)
    {
        return code == cloud::ErrorCode::UnknownItem && item.record && !item.record->recordChangeTag().isEmpty();
    }
    void dropDeletedThere(const Item &item)
    {
        qInfo().noquote() << "Upload:" << item.record->recordID().recordName << "was deleted on the service since it was fetched; the edit is dropped";
        result.recordNamesDeletedOnServer.append(item.record->recordID().recordName);
        (void)acknowledge(item.pending.tokens);
    }

    void setAside(DatabaseWork &database, const Item &item, int code, const QString &reason)
    {
        if (database.database == DatabaseScope::Shared && code == cloud::ErrorCode::PermissionFailure && !fixedZone()) {
            database.refused.append({item, code, reason});
            return;
        }
        setAsideNow(database, item, code, reason);
    }

    void setAsideNow(DatabaseWork &database, const Item &item, int code, const QString &reason)
    {
        SetAsideRecord record{item.pending.recordName, item.record ? item.record->recordType() : item.pending.entityName,
                              database.database, code, reason};
        if (record.recordName.isEmpty())
            record.recordName = item.recordID().recordName;
        qWarning().noquote() << "Upload: the service refused" << record.recordName << "(" << code << reason
                             << "); it is set aside and kept";
        const QString key = setAsideKey(store, item.pending);
        uploader.m_setAside.insert(key, item.pending.newestToken());
        uploader.m_setAsideRecords.insert(key, record);
        database.setAsideAny = true;
        result.setAside.append(record);
        newlySetAside.append(record);
    }

    // Shared zones of other accounts the service no longer knows for this account: the share ended.
    bool isLostShareZone(DatabaseScope database, int code, const cloud::RecordID &id) const
    {
        return !fixedZone() && database == DatabaseScope::Shared && code == cloud::ErrorCode::ZoneNotFound &&
               !id.zoneID.isOwnedByCurrentUser();
    }
    bool endLostShares(DatabaseWork &database, const QList<cloud::RecordZoneID> &zones);

    void restoreRefused(DatabaseWork &database);
    void execute();
    bool collect();
    void addEveryObject(PendingChanges &pending);
    bool fetchServerRecords(QList<std::pair<Item, std::shared_ptr<persistence::CoreObject>>> &updated);
    bool uploadAssets();
    void send(DatabaseWork &database);
    void finishDatabase(const DatabaseWork &database);
};

ChangeUploader::ChangeUploader(Dependencies dependencies)
    : m_dependencies(std::move(dependencies))
{
    Q_ASSERT(m_dependencies.manager && m_dependencies.transport);
}

ChangeUploader::~ChangeUploader()
{
    cancel();
    std::lock_guard lock(m_runMutex);  // a run still on its way ends first
}

void ChangeUploader::cancel()
{
    m_cancelled.store(true);
    std::shared_ptr<foundation::Operation> running;
    {
        std::lock_guard lock(m_runningMutex);
        running = m_running;
    }
    if (running)
        running->cancel();
}

void ChangeUploader::uploadPendingChanges(store::PersistentStore *store, const UploadCompletion &completion,
                                          std::optional<cloud::DatabaseScope> onlyDatabase)
{
    const UploadResult result = uploadPendingChanges(store, onlyDatabase);
    if (completion)
        completion(result);
}

UploadResult ChangeUploader::uploadPendingChanges(store::PersistentStore *store,
                                                  std::optional<cloud::DatabaseScope> onlyDatabase)
{
    return upload(store, onlyDatabase, false);
}

UploadResult ChangeUploader::exportEverything(store::PersistentStore *store)
{
    return upload(store, std::nullopt, true);
}

UploadResult ChangeUploader::upload(store::PersistentStore *store, std::optional<cloud::DatabaseScope> onlyDatabase,
                                    bool everything)
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() != QCoreApplication::instance()->thread());
    std::lock_guard lock(m_runMutex);
    foundation::markSyncStep("a.upload");
    Run run(*this, store);
    run.onlyDatabase = onlyDatabase;
    run.everything = everything;
    if (!store) {
        run.fail(cloud::CloudError{cloud::ErrorCode::InternalError, QStringLiteral("No store to upload."), {}, {}});
    } else if (m_dependencies.isSyncEnabled && !m_dependencies.isSyncEnabled()) {
        run.fail(cloud::CloudError{cloud::ErrorCode::SyncDisabled, QStringLiteral("Synchronization is turned off."), {}, {}});
    } else {
        run.execute();
    }
    if (m_cancelled.load() && !run.result.error)
        run.fail(cloud::CloudError{cloud::ErrorCode::OperationCancelled, QStringLiteral("cancelled"), {}, {}});
    for (const cloud::Asset &asset : std::as_const(run.madeAssets))
        run.mapper.assetUploadEnded(asset);

    UploadResult &result = run.result;
    result.outcome = result.error ? UploadResult::Outcome::Failed
                     : result.setAside.isEmpty() ? UploadResult::Outcome::Succeeded
                                                 : UploadResult::Outcome::Partial;
    if (!run.undone.isEmpty() && m_dependencies.presenter) {
        UploadProblemPresenter *presenter = m_dependencies.presenter;
        foundation::DispatchQueue::main().async([presenter, records = run.undone] {
            presenter->showRecordsSetAside(undoneAlertTitle(), undoneAlertMessage(records), records);
        });
    }
    if (!run.newlySetAside.isEmpty() && m_dependencies.presenter) {
        UploadProblemPresenter *presenter = m_dependencies.presenter;
        foundation::DispatchQueue::main().async([presenter, records = run.newlySetAside] {
            presenter->showRecordsSetAside(setAsideAlertTitle(), setAsideAlertMessage(records), records);
        });
    }
    return result;
}

void ChangeUploader::Run::execute()
{
    if (!collect() || stopped())
        return;
    foundation::markSyncStep("a.mapped");
    if (!uploadAssets() || stopped())
        return;
    for (DatabaseWork &database : work) {
        if (database.isEmpty() || (onlyDatabase && *onlyDatabase != database.database))
            continue;  // another database's changes stay pending for its own turn
        send(database);
        restoreRefused(database);
        finishDatabase(database);
        if (stopped())
            break;
    }
    // Tombstones of confirmed deletions go, also after a later batch failed.
    if (!result.recordNamesSuccessDeleted.isEmpty() && !fixedZone()) {
        auto clear = std::make_shared<ClearDeletedCloudKitObjectsOperation>(manager);
        clear->setDeletedIDs(result.recordNamesSuccessDeleted);
        clear->start();
    }
}

// Steps 2 to 4: the change log folded into records and deletions per database.
bool ChangeUploader::Run::collect()
{
    auto entries = log.entriesAfter(0);
    if (!entries) {
        fail(cloud::CloudError{cloud::ErrorCode::InternalError, entries.errorMessage(), {}, {}});
        return false;
    }
    PendingChanges pending = collectPendingChanges(entries.value(), persistence::syncSaveAuthor(), allEntityNames());
    if (!acknowledge(pending.notUploaded))
        return false;

    context = manager.newSyncContext();
    context->setAutomaticallyMergesChangesFromParent(false);
    QList<qint64> gone;
    QList<std::pair<Item, std::shared_ptr<persistence::CoreObject>>> updated;
    QStringList deletedNames;
    QList<PendingObject> deletions;
    context->performAndWait([&] {
        if (everything)
            addEveryObject(pending);
        for (const PendingObject &object : std::as_const(pending.objects)) {
            const QString key = setAsideKey(store, object);
            if (const auto it = uploader.m_setAside.constFind(key);
                it != uploader.m_setAside.constEnd() && object.newestToken() <= it.value()) {
                result.setAside.append(uploader.m_setAsideRecords.value(key));  // still kept, not sent
                continue;
            }
            if (object.deleted) {
                if (object.recordName.isEmpty())
                    gone += object.tokens;  // never named, so never uploaded
                else {
                    deletions.append(object);
                    deletedNames.append(object.recordName);
                }
                continue;
            }
            auto found = std::dynamic_pointer_cast<persistence::CoreObject>(context->objectWithID(object.objectID));
            if (!found) {
                gone += object.tokens;  // deleted since; a deletion of sync's own was acknowledged already
                continue;
            }
            Item item;
            item.pending = object;
            DatabaseWork &database = workFor(databaseOf(*found));
            if (object.inserted) {
                item.record = placed(mapper.recordFromObject(*found, std::nullopt, false));
                database.saves.append(std::move(item));
            } else if (const std::optional<QString> tag = database.database == DatabaseScope::Private ? baseTag(object.recordName)
                                                                                                       : std::nullopt) {
                // A version the service gave this store (the tag kept with its last upload or download) is
                // written over without fetching it again: a save under its tag of a record deleted there
                // meanwhile is refused as unknown, as an edit of a fetched version is.
                item.record = placed(mapper.recordFromObject(*found, mapper.knownVersion(*found, *tag, false), false));
                database.saves.append(std::move(item));
            } else {
                item.record = placed(cloud::Record(found->recordType(), found->cloudKitRecordID(false)));
                updated.append({std::move(item), found});
            }
        }
        // Deletions are named by their tombstones when the store keeps them (zone and owner).
        QHash<QString, cloud::RecordID> tombstoned;
        if (!deletedNames.isEmpty() && !fixedZone()) {
            const auto tombstones = persistence::fetchObjects<persistence::DeletedCloudKitObject>(
                persistence::predicateFor(QStringLiteral("recordName IN %@"), {deletedNames}), *context,
                manager.localPersistentStore());
            for (const auto &tombstone : tombstones) {
                const auto data = tombstone->recordID();
                if (!data || !tombstone->recordName())
                    continue;
                if (auto id = cloud::unarchiveRecordID(*data); id.ok())
                    tombstoned.insert(*tombstone->recordName(), id.value());
            }
        }
        for (const PendingObject &object : std::as_const(deletions)) {
            Item item;
            item.pending = object;
            item.deletion = tombstoned.value(object.recordName,
                                             cloud::RecordID{object.recordName, fixedZone().value_or(cloud::RecordZoneID::myZone())});
            workFor(item.deletion->zoneID.isOwnedByCurrentUser() ? DatabaseScope::Private : DatabaseScope::Shared)
                .deletions.append(std::move(item));
        }
    });
    // Record names and IDs the mapping gave objects that had none are kept, as the service's own.
    if (context->hasChanges())
        (void)manager.saveCloudManagedObjectContext(context);
    if (!acknowledge(gone))
        return false;
    return fetchServerRecords(updated);
}

// For an export of everything: each object of the store's synced entities is pending as new (the
// service has none of them), those the log names with their entries, the others with none.
void ChangeUploader::Run::addEveryObject(PendingChanges &pending)
{
    QHash<store::ObjectID, qsizetype> listed;
    for (qsizetype i = 0; i < pending.objects.size(); ++i)
        listed.insert(pending.objects[i].objectID, i);
    for (const QString &entity : allEntityNames()) {
        const auto objects = persistence::fetchObjects(entity, persistence::predicateFor(QStringLiteral("TRUEPREDICATE")), *context, store);
        for (const auto &each : objects) {
            auto object = std::dynamic_pointer_cast<persistence::CoreObject>(each);
            if (!object || object->isDeleted())
                continue;
            if (const auto it = listed.constFind(object->objectID()); it != listed.constEnd()) {
                PendingObject &known = pending.objects[it.value()];
                if (!known.deleted)
                    known.inserted = true;
                continue;
            }
            PendingObject added;
            added.objectID = object->objectID();
            added.entityName = entity;
            added.recordName = object->recordName().value_or(QString());
            added.inserted = true;
            pending.objects.append(added);
        }
    }
}

// Step 3: the service's records of objects only updated here.
bool ChangeUploader::Run::fetchServerRecords(QList<std::pair<Item, std::shared_ptr<persistence::CoreObject>>> &updated)
{
    for (DatabaseWork &database : work) {
        if (onlyDatabase && *onlyDatabase != database.database)
            continue;  // another database's changes wait for its own turn, unasked
        QList<cloud::RecordID> ids;
        for (const auto &[item, object] : std::as_const(updated))
            if (databaseOf(*object) == database.database)
                ids.append(item.record->recordID());
        if (ids.isEmpty())
            continue;
        QHash<cloud::RecordID, cloud::Record> fetched;
        QHash<cloud::RecordID, cloud::CloudError> missing;
        std::mutex mutex;
        auto fetch = std::make_shared<cloud::FetchRecordsOperation>(uploader.m_dependencies.transport, database.database, ids);
        fetch->perRecordCompletionBlock = [&](const cloud::RecordID &id, const std::optional<cloud::Record> &record,
                                              const std::optional<cloud::CloudError> &error) {
            std::lock_guard lock(mutex);
            if (record)
                fetched.insert(id, *record);
            else if (error)
                missing.insert(id, *error);
        };
        if (auto error = runOperation(fetch)) {
            fail(*error);  // never taken for an upload: nothing more is sent or acknowledged
            return false;
        }
        QList<cloud::RecordZoneID> lostZones;
        for (auto it = missing.cbegin(); it != missing.cend(); ++it)
            if (isLostShareZone(database.database, it->code, it.key()) && !lostZones.contains(it.key().zoneID))
                lostZones.append(it.key().zoneID);
        if (!lostZones.isEmpty()) {
            if (!endLostShares(database, lostZones))
                return false;
            updated.removeIf([&](const auto &entry) { return lostZones.contains(entry.first.record->recordID().zoneID); });
            ids.removeIf([&](const cloud::RecordID &id) { return lostZones.contains(id.zoneID); });
        }
        QList<qint64> deletedThere;
        for (const cloud::RecordID &id : std::as_const(ids)) {
            if (!fetched.contains(id) && missing.value(id).code != cloud::ErrorCode::UnknownItem) {
                fail(missing.value(id, cloud::CloudError{cloud::ErrorCode::InternalError,
                                                         QStringLiteral("The service did not answer for a record."), {}, {}}));
                return false;
            }
        }
        context->performAndWait([&] {
            for (auto &[item, object] : updated) {
                if (databaseOf(*object) != database.database)
                    continue;
                const cloud::RecordID id = item.record->recordID();
                const auto server = fetched.constFind(id);
                if (server == fetched.constEnd()) {
                    // Deleted on another machine: the deletion stays, the edit is not uploaded.
                    deletedThere += item.pending.tokens;
                    result.recordNamesDeletedOnServer.append(id.recordName);
                    continue;
                }
                cloud::Record base = server.value();
                base.markFetched();
                const bool rootOfJoinedShare = database.database == DatabaseScope::Shared && !object->parentObject();
                item.record = placed(mapper.recordFromObject(*object, base, false));
                if (rootOfJoinedShare)
                    keepServerParent(*item.record, base);
                database.saves.append(std::move(item));
            }
        });
        if (!acknowledge(deletedThere))
            return false;
    }
    return true;
}

// Step 5, first half: the files of asset fields reach the service before the records naming them.
bool ChangeUploader::Run::uploadAssets()
{
    QList<cloud::Asset> files;
    for (const DatabaseWork &database : work)
        for (const Item &item : database.saves)
            for (const QString &key : item.record->allKeys()) {
                const std::optional<cloud::RecordValue> value = item.record->value(key);
                if (const auto *asset = value ? cloud::scalarAs<cloud::Asset>(*value) : nullptr;
                    asset && !asset->filePath.isEmpty() && asset->sha256.isEmpty())
                    files.append(*asset);
            }
    madeAssets = files;
    if (files.isEmpty())
        return true;
    auto upload = std::make_shared<cloud::UploadAssetsOperation>(uploader.m_dependencies.transport, files);
    if (auto error = runOperation(upload)) {
        fail(*error);
        return false;
    }
    const auto uploaded = upload->uploaded();
    const auto failed = upload->failed();
    for (DatabaseWork &database : work) {
        for (qsizetype i = 0; i < database.saves.size();) {
            Item &item = database.saves[i];
            std::optional<cloud::CloudError> refused;
            for (const QString &key : item.record->allKeys()) {
                const std::optional<cloud::RecordValue> value = item.record->value(key);
                const auto *asset = value ? cloud::scalarAs<cloud::Asset>(*value) : nullptr;
                if (!asset || asset->filePath.isEmpty() || !asset->sha256.isEmpty())
                    continue;
                if (const auto done = uploaded.constFind(asset->filePath); done != uploaded.constEnd())
                    item.record->setValue(key, cloud::RecordScalar{done.value()});
                else
                    refused = failed.value(asset->filePath, cloud::CloudError{cloud::ErrorCode::AssetNotFound,
                                                                              QStringLiteral("The asset was not sent."), {}, {}});
            }
            if (refused) {
                setAside(database, item, refused->code, refused->message);
                database.saves.removeAt(i);
            } else {
                ++i;
            }
        }
    }
    return true;
}

// Step 5, second half, and step 6: the batches of one database.
void ChangeUploader::Run::send(DatabaseWork &database)
{
    // An object both saved and deleted is only deleted (the fold leaves none such; kept for safety).
    QSet<cloud::RecordID> deleted;
    for (const Item &item : std::as_const(database.deletions))
        deleted.insert(*item.deletion);
    database.saves.removeIf([&deleted](const Item &item) { return deleted.contains(item.record->recordID()); });

    QList<cloud::Record> records;
    for (const Item &item : std::as_const(database.saves))
        records.append(*item.record);
    sortRecordsForUpload(records);
    moveParentsFirst(records);
    QHash<cloud::RecordID, qsizetype> byID;
    for (qsizetype i = 0; i < database.saves.size(); ++i)
        byID.insert(database.saves[i].record->recordID(), i);
    QList<Item> ordered;
    ordered.reserve(records.size());
    for (const cloud::Record &record : std::as_const(records))
        ordered.append(database.saves[byID.value(record.recordID())]);
    database.saves = std::move(ordered);

    int countLimit = kMaxLimitCount;  // lowered by "limit exceeded" for the rest of the run
    int probeLimit = countLimit;      // lowered while looking for a record the service refuses
    while (!database.isEmpty() && !stopped()) {
        QList<cloud::Record> saveBatch;
        const BatchCut cut = [&] {
            QList<cloud::Record> candidates;
            for (qsizetype i = 0; i < std::min<qsizetype>(database.saves.size(), probeLimit); ++i)
                candidates.append(*database.saves[i].record);
            return cutBatch(candidates, database.deletions.size(), probeLimit);
        }();
        for (qsizetype i = 0; i < cut.saves; ++i)
            saveBatch.append(*database.saves[i].record);
        QList<cloud::RecordID> deleteBatch;
        for (qsizetype i = 0; i < cut.deletions; ++i)
            deleteBatch.append(*database.deletions[i].deletion);

        auto modify = std::make_shared<cloud::ModifyRecordsOperation>(uploader.m_dependencies.transport, database.database,
                                                                      saveBatch, deleteBatch);
        modify->savePolicy = cloud::ModifyRecordsOperation::SavePolicy::ChangedKeys;
        modify->atomic = true;
        QList<cloud::Record> savedRecords;
        modify->modifyRecordsCompletionBlock = [&savedRecords](const QList<cloud::Record> &records,
                                                               const QList<cloud::RecordID> &,
                                                               const std::optional<cloud::CloudError> &) {
            savedRecords = records;
        };
        const std::optional<cloud::CloudError> error = runOperation(modify);

        auto takeBatch = [&] {
            QList<qint64> tokens;
            for (qsizetype i = 0; i < cut.saves; ++i)
                tokens += database.saves[i].pending.tokens;
            for (qsizetype i = 0; i < cut.deletions; ++i)
                tokens += database.deletions[i].pending.tokens;
            if (!acknowledgeBatch(tokens, savedRecords, deleteBatch))
                return;
            for (qsizetype i = 0; i < cut.deletions; ++i)
                result.recordNamesSuccessDeleted.append(database.deletions[i].deletion->recordName);
            result.savedCount += int(cut.saves);
            result.deletedCount += int(cut.deletions);
            database.saves.remove(0, cut.saves);
            database.deletions.remove(0, cut.deletions);
        };
        if (!error) {
            takeBatch();
            continue;
        }
        if (stopped())
            return;
        const bool alone = cut.saves + cut.deletions == 1;
        // Too large as a whole, or refused as a whole for a reason that lies in some record of it: the
        // batch is halved until the record is alone, then set aside.
        if (error->items.isEmpty() && isRecordsOwnFault(error->code)) {
            if (!alone) {
                probeLimit = std::max(1, int((cut.saves + cut.deletions) / 2));
                if (error->code == cloud::ErrorCode::LimitExceeded)
                    countLimit = probeLimit;
                continue;
            }
            if (cut.saves == 1 && deletedSinceFetched(database.saves.first(), error->code)) {
                dropDeletedThere(database.saves.first());
                database.saves.removeFirst();
            } else if (cut.saves == 1) {
                setAside(database, database.saves.first(), error->code, error->message);
                database.saves.removeFirst();
            } else {
                setAside(database, database.deletions.first(), error->code, error->message);
                database.deletions.removeFirst();
            }
            probeLimit = countLimit;
            continue;
        }
        // A zone of another account that is gone for this one: its share ended. What it held here goes
        // as the download removes a lost share, and the rest of the batch goes again.
        if (error->code == cloud::ErrorCode::PartialFailure) {
            QList<cloud::RecordZoneID> lostZones;
            for (const cloud::ItemError &item : std::as_const(error->items))
                if (item.recordID && isLostShareZone(database.database, item.code, *item.recordID) &&
                    !lostZones.contains(item.recordID->zoneID))
                    lostZones.append(item.recordID->zoneID);
            if (!lostZones.isEmpty()) {
                if (!endLostShares(database, lostZones))
                    return;
                probeLimit = countLimit;
                continue;
            }
        }
        // The zone is missing (a fresh account, or it was deleted): made once, then the batch again.
        if (error->code == cloud::ErrorCode::ZoneNotFound || (error->code == cloud::ErrorCode::PartialFailure &&
                                                              std::any_of(error->items.cbegin(), error->items.cend(), [&](const cloud::ItemError &e) {
                                                                  return e.code == cloud::ErrorCode::ZoneNotFound && e.recordID &&
                                                                         !deleteBatch.contains(*e.recordID);
                                                              }))) {
            if (!zoneMade && database.database == DatabaseScope::Private) {
                zoneMade = true;
                auto zone = std::make_shared<cloud::ModifyRecordZonesOperation>(
                    uploader.m_dependencies.transport, database.database, QList{fixedZone().value_or(cloud::RecordZoneID::myZone())},
                    QList<cloud::RecordZoneID>{});
                if (auto failed = runOperation(zone)) {
                    fail(*failed);
                    return;
                }
                continue;
            }
            fail(*error);
            return;
        }
        if (error->code != cloud::ErrorCode::PartialFailure || error->items.isEmpty()) {
            fail(*error);  // the connection, the session or the service: nothing more this run
            return;
        }
        // Item by item: deletions in a zone that no longer exists are done; records refused for
        // themselves are set aside; the others only failed with them and go again.
        QSet<cloud::RecordID> refused;
        QHash<cloud::RecordID, cloud::ItemError> reasons;
        QSet<cloud::RecordID> goneZone;
        QSet<cloud::RecordID> goneRecord;  // edits of records deleted since they were fetched
        QSet<cloud::RecordID> taggedSaves;
        for (const cloud::Record &record : std::as_const(saveBatch))
            if (!record.recordChangeTag().isEmpty())
                taggedSaves.insert(record.recordID());
        bool transient = false;
        for (const cloud::ItemError &item : std::as_const(error->items)) {
            if (!item.recordID)
                continue;
            if (item.code == cloud::ErrorCode::BatchRequestFailed)
                continue;
            if (item.code == cloud::ErrorCode::ZoneNotFound && deleteBatch.contains(*item.recordID)) {
                goneZone.insert(*item.recordID);
            } else if (item.code == cloud::ErrorCode::UnknownItem && taggedSaves.contains(*item.recordID)) {
                goneRecord.insert(*item.recordID);
            } else if (isRecordsOwnFault(item.code)) {
                refused.insert(*item.recordID);
                reasons.insert(*item.recordID, item);
            } else {
                transient = true;
            }
        }
        if (transient || (refused.isEmpty() && goneZone.isEmpty() && goneRecord.isEmpty())) {
            fail(*error);
            return;
        }
        // Each pass takes at least one item out of the lists, so the batches always get on.
        QList<qint64> doneTokens;
        for (qsizetype i = 0; i < database.deletions.size();) {
            const cloud::RecordID id = *database.deletions[i].deletion;
            if (goneZone.contains(id)) {
                doneTokens += database.deletions[i].pending.tokens;
                result.recordNamesSuccessDeleted.append(id.recordName);
                ++result.deletedCount;
                database.deletions.removeAt(i);
            } else {
                ++i;
            }
        }
        if (!acknowledge(doneTokens))
            return;
        for (qsizetype i = 0; i < database.saves.size();) {
            if (goneRecord.contains(database.saves[i].record->recordID())) {
                dropDeletedThere(database.saves[i]);
                database.saves.removeAt(i);
            } else {
                ++i;
            }
        }
        if (stopped())
            return;
        for (qsizetype i = 0; i < database.saves.size();) {
            const cloud::RecordID id = database.saves[i].record->recordID();
            if (refused.contains(id)) {
                setAside(database, database.saves[i], reasons[id].code, reasons[id].reason);
                database.saves.removeAt(i);
            } else {
                ++i;
            }
        }
        for (qsizetype i = 0; i < database.deletions.size();) {
            const cloud::RecordID id = *database.deletions[i].deletion;
            if (refused.contains(id)) {
                setAside(database, database.deletions[i], reasons[id].code, reasons[id].reason);
                database.deletions.removeAt(i);
            } else {
                ++i;
            }
        }
    }
}

// The shared zones the user lost, as a download that finds them deleted handles them: that owner's
// objects leave the "Shared" store (no tombstones; the user is told which shares ended), and the changes
// of this run in those zones are done with, deletions counted as done (there is nothing left to delete).
bool ChangeUploader::Run::endLostShares(DatabaseWork &database, const QList<cloud::RecordZoneID> &zones)
{
    for (const cloud::RecordZoneID &zone : zones)
        qInfo().noquote() << "Upload: the shared zone" << zone.zoneName << "of" << zone.ownerName << "is gone; the share ended";
    const Dependencies &dependencies = uploader.m_dependencies;
    FetchedChanges lost;
    lost.deletedZones = zones;
    const auto written = ServerRecordWriter({&manager, dependencies.deviceID, dependencies.accountScope ? dependencies.accountScope() : QString(),
                                             dependencies.assetFolder, nullptr})
                             .write(DatabaseScope::Shared, lost);
    if (!written) {
        fail(cloud::CloudError{cloud::ErrorCode::InternalError, written.errorMessage(), {}, {}});
        return false;
    }
    QList<qint64> tokens;
    auto inLostZone = [&](const Item &item) {
        if (!zones.contains(item.recordID().zoneID))
            return false;
        tokens += item.pending.tokens;
        return true;
    };
    database.saves.removeIf(inLostZone);
    for (const Item &item : std::as_const(database.deletions))
        if (zones.contains(item.deletion->zoneID))
            result.recordNamesSuccessDeleted.append(item.deletion->recordName);
    database.deletions.removeIf(inLostZone);
    database.refused.removeIf([&](const RefusedEdit &edit) { return inLostZone(edit.item); });
    return acknowledge(tokens);
}

// Step 6, for the refused changes of records shared read-only: the service's versions are fetched, the
// refused changes acknowledged, and the service's versions written in their place. When the service
// cannot be asked, they are set aside as any other refusal.
void ChangeUploader::Run::restoreRefused(DatabaseWork &database)
{
    if (database.refused.isEmpty())
        return;
    const QList<RefusedEdit> refused = std::exchange(database.refused, {});
    QList<RefusedEditRestorer::Refused> records;
    for (const RefusedEdit &edit : refused)
        records.append({edit.item.recordID(), edit.item.record ? edit.item.record->recordType() : edit.item.pending.entityName});
    const Dependencies &dependencies = uploader.m_dependencies;
    const RefusedEditRestorer restorer(dependencies.transport,
                                       {&manager, dependencies.deviceID, dependencies.accountScope ? dependencies.accountScope() : QString(),
                                        dependencies.assetFolder, nullptr},
                                       [this](const std::shared_ptr<cloud::CloudOperation> &operation) { return runOperation(operation); });
    const std::optional<FetchedChanges> fetched = stopped() ? std::nullopt : restorer.fetch(records);
    QList<qint64> tokens;
    for (const RefusedEdit &edit : refused)
        tokens += edit.item.pending.tokens;
    if (!fetched || !acknowledge(tokens)) {
        if (fetched)
            restorer.discard(*fetched);
        for (const RefusedEdit &edit : refused)
            setAsideNow(database, edit.item, edit.code, edit.reason);
        return;
    }
    (void)restorer.write(*fetched);
    for (qsizetype i = 0; i < refused.size(); ++i)
        undone.append({records[i].recordID.recordName, records[i].recordType, database.database, refused[i].code, refused[i].reason});
}

// Step 7.
void ChangeUploader::Run::finishDatabase(const DatabaseWork &database)
{
    if (!stopped() && !database.setAsideAny && database.isEmpty() && uploader.m_dependencies.defaults)
        uploader.m_dependencies.defaults->setDate(QLatin1String(timestampKeyFor(database.database)), startedAt);
}

}  // namespace cloudsync
