/*
 * Builds an upload step that sends one store's pending changes and then marks them as sent. The
 * returned function reduces the change log to one entry per record name, maps the objects still
 * present to records, and blocks until the service has answered. Log tokens and tags are written
 * only after the request succeeded, through the same context that did the mapping, so that what
 * the mapping changed on the objects is saved too. Each path calls done once, before the step
 * returns.
 */
#pragma once

#include "persistence/entities/CoreObject.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/manager/SaveAuthors.h"
#include "persistence/records/RecordMapper.h"
#include "platform/cloud/ModifyRecordsOperation.h"
#include "platform/store/ChangeLog.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SaveMetadata.h"
#include "sync/SyncEntityType.h"
#include "sync/chains/UploadStep.h"
#include "sync/download/SyncMetadataKeys.h"

#include <algorithm>

// A plain upload step for tests of the download: every pending change-log entry of the "Shared" store
// (own objects, private database) goes up in one modify; on success the entries are acknowledged and
// the saved records' tags become the base tags, in one save. Not the application's uploader.
namespace downloadtest {

inline cloudsync::UploadStep testUploader(persistence::PersistenceManager *manager,
                                         std::shared_ptr<cloud::ServiceTransport> transport,
                                         std::function<QString()> deviceID, QString assetFolder, QString accountScope)
{
    // The copies taken here include the bare manager pointer, so the manager must outlive the
    // step.
    return [=](cloud::DatabaseScope database, std::function<void(cloudsync::UploadOutcome)> done) {
        if (database != cloud::DatabaseScope::Private) {
            done({});
            return;
        }
        // Only tokens read here are settled at the end. A change logged after this read keeps its
        // entry for the next upload.
        store::ChangeLog log(manager->coordinator(), manager->sharedPersistentStore());
        auto entries = log.entriesAfter(0);
        if (!entries) {
            done({false, entries.error().message});
            return;
        }
        QHash<QString, store::ChangeLogEntry> newest;
        QList<qint64> tokens;
        // A later entry replaces an earlier one of the same record, which relies on the log being
        // in ascending order. Insert (1), update (2) and delete (3) of one record send a single
        // deletion, yet all three tokens are settled.
        for (const auto &entry : entries.value()) {
            tokens << entry.token;
            if (!entry.recordName.isEmpty())
                newest.insert(entry.recordName, entry);
        }
        if (tokens.isEmpty()) {
            done({});
            return;
        }
        auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                           manager->coordinator().shared_from_this());
        persistence::RecordMapper mapper({deviceID(), assetFolder, manager->sharedPersistentStore(), &manager->factories()});
        QList<cloud::Record> saves;
        QList<cloud::RecordID> deletes;
        context->performAndWait([&] {
            for (const auto &entry : newest) {
                auto found = persistence::fetchObjects(entry.entityName,
                                                       persistence::predicateFor(QStringLiteral("recordName = %@"), {entry.recordName}),
                                                       *context, manager->sharedPersistentStore());
                auto object = found.isEmpty() ? nullptr : std::dynamic_pointer_cast<persistence::CoreObject>(found.first());
                // An object no longer in the store is sent as a deletion too, whatever kind its
                // newest entry has.
                if (entry.kind == store::ChangeLogEntry::Kind::Deleted || !object)
                    deletes << cloud::RecordID{entry.recordName, cloud::RecordZoneID::myZone()};
                else
                    saves << mapper.recordFromObject(*object, std::nullopt, false);
            }
        });
        // The hash yields entries in no fixed order, so the records are put in the sequence of
        // allEntityNames(). A type missing from that list has index -1 and would come first.
        std::stable_sort(saves.begin(), saves.end(), [](const cloud::Record &a, const cloud::Record &b) {
            return cloudsync::allEntityNames().indexOf(a.recordType()) < cloudsync::allEntityNames().indexOf(b.recordType());
        });
        auto modify = std::make_shared<cloud::ModifyRecordsOperation>(transport, cloud::DatabaseScope::Private, saves, deletes);
        // In CloudKit's policy of this name, records overwrite the stored ones without a change
        // tag comparison, so conflicts have to be decided before this step.
        modify->savePolicy = cloud::ModifyRecordsOperation::SavePolicy::AllKeys;
        QList<cloud::Record> saved;
        modify->modifyRecordsCompletionBlock = [&](const QList<cloud::Record> &records, const QList<cloud::RecordID> &,
                                                   const std::optional<cloud::CloudError> &) { saved = records; };
        modify->start();
        // The completion block writes to the local list by reference, so this function must not go
        // on or return before the operation has ended.
        modify->waitUntilFinished();
        // Returns before any metadata is added: the entries stay pending and the next upload reads
        // them again.
        if (modify->error()) {
            done({false, modify->error()->message});
            return;
        }
        const cloudsync::SyncMetadataKeys keys(accountScope);
        store::SaveMetadata metadata;
        metadata.store = manager->sharedPersistentStore();
        metadata.settledChangeTokens = tokens;
        // The record mapping stores a record ID on objects that had none: that is no change to send.
        metadata.settlesOwnChanges = true;
        // The tags are taken from the records the service handed back, not from those sent.
        // Deleted records lose their tag through nullopt.
        for (const cloud::Record &record : saved)
            metadata.values.insert(keys.recordTag(record.recordID().recordName), record.recordChangeTag());
        for (const cloud::RecordID &id : deletes)
            metadata.values.insert(keys.recordTag(id.recordName), std::nullopt);
        store::Result<void> acknowledged;
        context->performAndWait([&] {
            acknowledged = context->addSaveMetadata(metadata);
            if (acknowledged)
                acknowledged = context->save();
        });
        // When only this last save fails, the records are already on the service but their entries
        // are still pending, so they go up once more.
        done({acknowledged.ok(), acknowledged.ok() ? QString() : acknowledged.error().message});
    };
}

}  // namespace downloadtest
