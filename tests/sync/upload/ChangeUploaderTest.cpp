/*
 * Exercises the uploader against a running service: a test changes the local store through
 * write(), runs upload(), and then compares three views of the outcome. These are the
 * UploadResult, the records read back with serviceRecords(), and the change log entries still
 * listed by pendingEntries(). An entry leaves that list once its change is settled, so a failed or
 * refused upload must leave it there for a later run. Request counts are running totals, which is
 * why tests take a reading first and compare differences. Deletions by another machine are played
 * by sending them straight to the service, past the local store.
 */
#include "UploadFixture.h"
#include "support/InterceptingProxy.h"

#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/LocalEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/SaveAuthors.h"
#include "platform/cloud/ModifyRecordsOperation.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SaveMetadata.h"
#include "sync/download/SyncMetadataKeys.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>

using namespace uploadtest;
using cloudsync::UploadResult;

namespace {

// A missing name is reported as a test failure but the caller still gets an empty record, so the
// checks that follow fail one by one instead of dereferencing the end iterator. ASSERT could not
// be used here, since it returns without a value.
cloud::Record get(const QHash<QString, cloud::Record> &records, const QString &name)
{
    const auto found = records.constFind(name);
    EXPECT_NE(found, records.constEnd()) << "the service has " << name.toStdString();
    return found == records.constEnd() ? cloud::Record(QString(), cloud::RecordID{}) : found.value();
}

// The object belongs to the given context, so use it inside the same write() or performAndWait
// block. Callers dereference the result unchecked and must therefore name a record that exists
// there with type T.
template <class T> std::shared_ptr<T> byName(store::ManagedObjectContext &context, const QString &name)
{
    return persistence::fetchObjectByRecordName<T>(name, context);
}

// Covers the whole life of a record: a first upload that creates it, a second that sends an edit,
// and a third with nothing to send.
TEST_F(UploadFixture, EditsInTheStoreReachTheServiceFieldByFieldAndEachEntryIsAcknowledged)
{
    // The names come back in a fixed order that the tests index by: [0] the folder, [1] the note,
    // and from [2] on the annotations. With two annotations, names[3] is the second one.
    const QStringList names = makeLibrary(1, 2);
    ASSERT_FALSE(pendingEntries().isEmpty());

    UploadResult first = upload();  // a fresh account: the zone is made on the way
    EXPECT_EQ(first.outcome, UploadResult::Outcome::Succeeded) << (first.error ? first.error->message.toStdString() : "");
    EXPECT_TRUE(pendingEntries().isEmpty()) << "every entry the service took is acknowledged";
    auto records = serviceRecords(names);
    // Stops here if any record is absent, as the field checks below would otherwise run on empty
    // records.
    ASSERT_EQ(records.size(), names.size());
    const cloud::Record folder = get(records, names[0]);
    EXPECT_EQ(folder.recordType(), QStringLiteral("Folder"));
    EXPECT_EQ(stringField(folder, QStringLiteral("name")), QStringLiteral("Physics"));
    EXPECT_EQ(stringField(folder, QStringLiteral("icon_name")), QStringLiteral("folder"));
    EXPECT_EQ(stringField(folder, QStringLiteral("deviceid")), QStringLiteral("device-A"));
    const cloud::Record annotation = get(records, names[3]);
    EXPECT_EQ(stringField(annotation, QStringLiteral("type")), QStringLiteral("/BeautyInk"));
    // The colour travels as one string, so the number of decimals and the separators are part of
    // what is compared.
    EXPECT_EQ(stringField(annotation, QStringLiteral("color")), QStringLiteral("0.100@@0.200@@0.300@@1.000"));
    // The parent is checked first because the next line dereferences it.
    ASSERT_TRUE(annotation.parent());
    EXPECT_TRUE(annotation.parent()->recordID.recordName.startsWith(QLatin1String("AnnotationGroup.")));

    // A later edit travels as its fields: a changed value, and a value removed here is removed there.
    write([&](store::ManagedObjectContext &context) {
        auto note = byName<persistence::Note>(context, names[1]);
        note->setName(QStringLiteral("Optics"));
        auto ink = byName<persistence::Annotation>(context, names[3]);
        // nullopt means the value is gone, not empty: the check below wants the field itself
        // absent from the service's record.
        ink->setColor(std::nullopt);
        ink->setBoundx1(42.5f);
    });
    UploadResult second = upload();
    EXPECT_TRUE(second.succeeded());
    records = serviceRecords({names[1], names[3]});
    EXPECT_EQ(stringField(get(records, names[1]), QStringLiteral("name")), QStringLiteral("Optics"));
    EXPECT_FALSE(get(records, names[3]).contains(QStringLiteral("color")));
    const auto bound = get(records, names[3]).value(QStringLiteral("boundx1"));
    ASSERT_TRUE(bound);
    // 42.5 has an exact binary form, so the float set above widens to the same double and the
    // comparison needs no tolerance.
    EXPECT_DOUBLE_EQ(cloud::numberAsDouble(*cloud::scalarAs<cloud::RecordNumber>(*bound)), 42.5);
    EXPECT_EQ(stringField(get(records, names[3]), QStringLiteral("type")), QStringLiteral("/BeautyInk"))
        << "fields not changed stay";
    EXPECT_TRUE(pendingEntries().isEmpty());

    // Read after both uploads, so that only a request made by the third one could change the
    // count.
    const int before = modifyRequests();
    EXPECT_TRUE(upload().succeeded());
    EXPECT_EQ(modifyRequests(), before) << "nothing pending sends nothing";
}

// An edit of a version the service gave this store (its tag kept) is written over it without fetching
// it first, and lands as an edit of a fetched version does: its fields, a value removed here removed
// there, and a record deleted there meanwhile left deleted. Without a kept tag (as an older build left
// it) the service's version is fetched first.
TEST_F(UploadFixture, AnEditOfAVersionTheStoreKnowsIsSentWithoutFetchingItFirst)
{
    // Gives the uploads an account scope and returns the matching metadata keys. It comes before
    // the first upload so that the tags that upload keeps lie under the keys the second case
    // clears.
    const cloudsync::SyncMetadataKeys keys = uploadWithAccountScope(QStringLiteral("service account"));
    const QStringList names = makeLibrary(1, 1);
    ASSERT_TRUE(upload().succeeded());

    enum class Before { Nothing, TagForgotten, DeletedThere };
    struct Case {
        const char *name;
        Before before;
        int lookups;
    };
    // The cases share one record and their order matters. The second case's upload has to leave a
    // fresh tag behind, or the third could not expect zero lookups, and the deletion comes last
    // because no later case could edit the record on the service.
    for (const Case &each : {Case{"tag kept", Before::Nothing, 0}, Case{"tag not kept", Before::TagForgotten, 1},
                             Case{"deleted on the service", Before::DeletedThere, 0}}) {
        SCOPED_TRACE(each.name);
        if (each.before == Before::TagForgotten) {
            auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                               m_manager->coordinator().shared_from_this());
            context->performAndWait([&] {
                store::SaveMetadata metadata;
                metadata.store = shared();
                // An entry with nullopt takes the stored tag out. The record and its change log
                // are left alone, so the missing tag is the one difference from the first case.
                metadata.values.insert(keys.recordTag(names[2]), std::nullopt);
                ASSERT_TRUE(context->addSaveMetadata(metadata).ok());
                ASSERT_TRUE(context->save().ok());
            });
        }
        if (each.before == Before::DeletedThere) {
            // Sent through the transport directly, so the local store learns nothing of the
            // deletion and still holds the tag of the version that was deleted.
            auto remove = std::make_shared<cloud::ModifyRecordsOperation>(
                m_transport, cloud::DatabaseScope::Private, QList<cloud::Record>{},
                QList<cloud::RecordID>{cloud::RecordID{names[2], cloud::RecordZoneID::myZone()}});
            m_queue.addOperation(remove);
            // The operation runs on a queue; its error is final only after it has finished.
            remove->waitUntilFinished();
            ASSERT_FALSE(remove->error());
        }
        // The text differs from case to case, so each pass makes a real change to the record and
        // has something to upload.
        const QString type = QStringLiteral("Edited, %1").arg(QLatin1String(each.name));
        write([&](store::ManagedObjectContext &context) {
            auto ink = byName<persistence::Annotation>(context, names[2]);
            ink->setType(type);
            ink->setColor(std::nullopt);
        });
        // Taken after the case's preparation, so the difference covers the upload alone.
        const int before = lookupRequests();
        const UploadResult result = upload();
        EXPECT_TRUE(result.succeeded());
        // Compared before serviceRecords() runs, so that reading the records back cannot enter the
        // difference.
        EXPECT_EQ(lookupRequests() - before, each.lookups);
        EXPECT_TRUE(pendingEntries().isEmpty());
        const auto records = serviceRecords({names[2]});
        // The run counts as succeeded although the edit was dropped: the deletion wins, the name
        // is reported in the result, and the entry is settled. With no lookup made, the uploader
        // has to learn of the deletion from the answer to its save.
        if (each.before == Before::DeletedThere) {
            EXPECT_EQ(result.recordNamesDeletedOnServer, QStringList{names[2]});
            EXPECT_FALSE(records.contains(names[2])) << "the deletion stays";
            continue;
        }
        const cloud::Record ink = get(records, names[2]);
        EXPECT_EQ(stringField(ink, QStringLiteral("type")), type);
        EXPECT_FALSE(ink.contains(QStringLiteral("color"))) << "a value removed here is removed there";
        ASSERT_TRUE(ink.parent());
        EXPECT_TRUE(ink.parent()->recordID.recordName.startsWith(QLatin1String("AnnotationGroup.")));
    }
}

TEST_F(UploadFixture, ManyRecordsGoInBatchesOfTheServicesSize)
{
    // 452 names: one folder, one note and 450 annotations.
    const QStringList names = makeLibrary(1, 450);
    // The zone is made ahead so that creating it on the way cannot disturb the count of modify
    // requests.
    makeZone();
    const UploadResult result = upload();
    ASSERT_TRUE(result.succeeded()) << (result.error ? result.error->message.toStdString() : "");
    // The two groups are saved as records of their own but are not among the names, hence 452 + 2
    // = 454.
    EXPECT_EQ(result.savedCount, names.size() + 2) << "the folder group and the annotation group too";
    EXPECT_EQ(modifyRequests(), 3) << "454 records: 200, 200 and 54";
    EXPECT_EQ(serviceRecords(names).size(), names.size());
}

// Guards against an echo: a change written by the download must be settled in the change log
// without being sent, or two machines could pass the same edit back and forth.
TEST_F(UploadFixture, ChangesThatCameFromTheServiceAreNotSentBack)
{
    const QStringList names = makeLibrary(1, 1);
    ASSERT_TRUE(upload().succeeded());
    const int before = modifyRequests();
    // What the download writes: a sync-authored save.
    auto context = m_manager->newSyncContext();
    context->performAndWait([&] { byName<persistence::Note>(*context, names[1])->setName(QStringLiteral("From B")); });
    ASSERT_TRUE(m_manager->saveCloudManagedObjectContext(context).ok());
    // Gives the save's entries up to five seconds to show in the change log, so that the upload
    // has something to pass over rather than an empty log.
    test::waitUntil([&] {
        test::spinOnce();
        return !pendingEntries().isEmpty();
    }, std::chrono::seconds(5));
    EXPECT_TRUE(upload().succeeded());
    // An unchanged count together with the empty log below shows that the entry was skipped and
    // acknowledged, not sent.
    EXPECT_EQ(modifyRequests(), before);
    EXPECT_TRUE(pendingEntries().isEmpty());
}

TEST_F(UploadFixture, WithSyncOffNothingIsSentAndEverythingStaysPending)
{
    makeLibrary(1, 1);
    const qsizetype pending = pendingEntries().size();
    // Switched off after the library is made, so there are entries waiting when the upload is
    // refused.
    m_syncOn = false;
    const UploadResult result = upload();
    EXPECT_EQ(result.outcome, UploadResult::Outcome::Failed);
    ASSERT_TRUE(result.error);
    // Sync being off is reported as a failure with its own code, so a caller can tell it from a
    // run that had nothing to send.
    EXPECT_EQ(result.error->code, cloud::ErrorCode::SyncDisabled);
    EXPECT_EQ(modifyRequests(), 0);
    EXPECT_EQ(pendingEntries().size(), pending);
}

// Follows one refused record through three uploads: set aside and reported, then left alone while
// unchanged, then sent once its content changes.
TEST_F(UploadFixture, ARecordTheServiceAlwaysRefusesIsSetAsideWhileTheOthersLandAndLaterChangesStillGo)
{
    QStringList names = makeLibrary(1, 3);
    // Too large for any request: the service refuses it whatever the batch.
    write([&](store::ManagedObjectContext &context) {
        // Each of the 1,100,000 characters takes one byte in UTF-8, so this one field is over a
        // million bytes and splitting the batch cannot help.
        byName<persistence::Annotation>(context, names[3])->setType(QString(1'100'000, QLatin1Char('x')));
    });
    const UploadResult first = upload();
    // Partial, not Failed: some records landed and at least one was set aside.
    EXPECT_EQ(first.outcome, UploadResult::Outcome::Partial) << (first.error ? first.error->message.toStdString() : "");
    ASSERT_EQ(first.setAside.size(), 1);
    EXPECT_EQ(first.setAside.first().recordName, names[3]);
    EXPECT_EQ(first.setAside.first().code, cloud::ErrorCode::LimitExceeded);
    auto records = serviceRecords(names);
    // Five names were made (folder, note, three annotations), so four must be there.
    EXPECT_EQ(records.size(), names.size() - 1) << "everything else landed";
    EXPECT_FALSE(records.contains(names[3]));
    ASSERT_EQ(m_presenter.told.size(), 1) << "the user is told";
    EXPECT_EQ(m_presenter.titles.first(), QStringLiteral("Some changes could not be synced"));
    // Collected as a set because one record can have several entries, here from its creation and
    // from the later edit.
    QSet<QString> kept;
    for (const auto &entry : pendingEntries())
        kept << entry.recordName;
    EXPECT_EQ(kept, QSet<QString>{names[3]}) << "its entries are kept, not lost";

    // A later change of another object still uploads; the refused one is not sent again unchanged.
    write([&](store::ManagedObjectContext &context) {
        byName<persistence::Note>(context, names[1])->setName(QStringLiteral("Later"));
    });
    const UploadResult second = upload();
    // Still Partial, although the note landed, because the refused record's change remains unsent.
    EXPECT_EQ(second.outcome, UploadResult::Outcome::Partial);
    EXPECT_EQ(stringField(get(serviceRecords({names[1]}), names[1]), QStringLiteral("name")), QStringLiteral("Later"));
    EXPECT_EQ(m_presenter.told.size(), 1) << "told once, not at every upload";

    // Mended, it goes.
    write([&](store::ManagedObjectContext &context) {
        // Changing the record is what makes it eligible again; no separate reset of the set-aside
        // state is needed.
        byName<persistence::Annotation>(context, names[3])->setType(QStringLiteral("/Square"));
    });
    const UploadResult third = upload();
    EXPECT_TRUE(third.succeeded());
    EXPECT_EQ(stringField(get(serviceRecords({names[3]}), names[3]), QStringLiteral("type")), QStringLiteral("/Square"));
    EXPECT_TRUE(pendingEntries().isEmpty());
}

TEST_F(UploadFixture, DeletionsUploadAsDeletionsAndClearTheirTombstones)
{
    const QStringList names = makeLibrary(1, 2);
    ASSERT_TRUE(upload().succeeded());
    write([&](store::ManagedObjectContext &context) {
        auto ink = byName<persistence::Annotation>(context, names[2]);
        // The tombstone is made from the object, so this has to come before the object is deleted,
        // and in the same write.
        ink->createDeletionTombstone();
        context.deleteObject(ink);
    });
    const UploadResult result = upload();
    ASSERT_TRUE(result.succeeded()) << (result.error ? result.error->message.toStdString() : "");
    EXPECT_EQ(result.deletedCount, 1);
    EXPECT_EQ(result.recordNamesSuccessDeleted, QStringList{names[2]});
    const auto records = serviceRecords(names);
    EXPECT_FALSE(records.contains(names[2]));
    EXPECT_TRUE(records.contains(names[3]));
    // Runs events for a moment so that clearing which finishes after upload() has returned is seen
    // by the fetch below.
    test::spinFor(std::chrono::milliseconds(50));
    auto context = m_manager->newWritingContext();
    context->performAndWait([&] {
        // An empty predicate matches all tombstones, so a leftover for any record would fail the
        // check.
        EXPECT_TRUE(persistence::fetchObjects<persistence::DeletedCloudKitObject>(store::Predicate(), *context).isEmpty())
            << "the confirmed deletion's tombstone is cleared";
    });
    EXPECT_TRUE(pendingEntries().isEmpty());
}

// Both edits below go in one upload: the one for the deleted annotation is dropped and reported,
// while the note beside it must still land.
TEST_F(UploadFixture, ARecordDeletedOnTheServiceIsNotCreatedAgainByALaterEdit)
{
    const QStringList names = makeLibrary(1, 1);
    ASSERT_TRUE(upload().succeeded());
    // Another machine deletes the annotation.
    auto remove = std::make_shared<cloud::ModifyRecordsOperation>(
        m_transport, cloud::DatabaseScope::Private, QList<cloud::Record>{},
        QList<cloud::RecordID>{cloud::RecordID{names[2], cloud::RecordZoneID::myZone()}});
    // The request goes past the local store, which keeps its copy of the annotation and can
    // therefore still edit it.
    m_queue.addOperation(remove);
    remove->waitUntilFinished();
    ASSERT_FALSE(remove->error());

    write([&](store::ManagedObjectContext &context) {
        byName<persistence::Annotation>(context, names[2])->setBoundx1(7.0f);
        byName<persistence::Note>(context, names[1])->setName(QStringLiteral("Still here"));
    });
    const UploadResult result = upload();
    EXPECT_TRUE(result.succeeded());
    EXPECT_EQ(result.recordNamesDeletedOnServer, QStringList{names[2]});
    const auto records = serviceRecords(names);
    EXPECT_FALSE(records.contains(names[2])) << "the deletion stays";
    EXPECT_EQ(stringField(get(records, names[1]), QStringLiteral("name")), QStringLiteral("Still here"));
}

// The same, when the other machine's deletion lands after this upload fetched the service's record and
// before it saves the edit: the save is refused, the deletion stays, the edit's entries are settled
// without troubling the user, and the others of the batch go.
TEST_F(UploadFixture, ARecordDeletedBetweenTheFetchAndTheSaveOfAnEditStaysDeleted)
{
    const QStringList names = makeLibrary(1, 1);
    ASSERT_TRUE(upload().succeeded());
    // Two edits in one write: the note is the record that gets deleted under the upload, the
    // folder stands for the rest of the batch.
    write([&](store::ManagedObjectContext &context) {
        byName<persistence::Note>(context, names[1])->setName(QStringLiteral("Edited here"));
        byName<persistence::Folder>(context, names[0])->setName(QStringLiteral("Renamed here"));
    });

    // Sits between the uploader and the service, so the test can act at an exact point in the
    // upload instead of relying on timing.
    testsupport::InterceptingProxy proxy(m_service->port());
    ASSERT_TRUE(proxy.isListening());
    // The step runs when the first modify request arrives, before it is passed on. By then the
    // uploader has chosen what to send, so the deletion lands just ahead of the save.
    proxy.beforeFirst("/v1/private/records/modify", [&] {
        // Connects to the service's own port, not the proxy's, so this request is not held up by
        // the step it is part of.
        rsharness::HttpClient other(m_service->port());
        const QJsonObject zone{{QStringLiteral("zoneName"), QStringLiteral("myZone")}, {QStringLiteral("ownerName"), QStringLiteral("__currentUser__")}};
        const rsharness::HttpResponse deleted = other.post(
            QStringLiteral("/v1/private/records/modify"),
            QJsonObject{{QStringLiteral("idempotencyKey"), QUuid::createUuid().toString(QUuid::WithoutBraces)},
                        {QStringLiteral("delete"), QJsonArray{QJsonObject{{QStringLiteral("recordName"), names[1]},
                                                                          {QStringLiteral("zoneID"), zone}}}}},
            m_token);
        EXPECT_EQ(deleted.status, 200) << deleted.body.toStdString();
    });
    // From here the uploader talks through the proxy.
    m_endpoint->setAddress(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(proxy.port())));
    const UploadResult result = upload();
    // Back to the direct address before the records are read, as the proxy is needed for the
    // upload alone.
    m_endpoint->setAddress(address());
    // Without this, an upload that sent no modify request would leave the race untested.
    ASSERT_TRUE(proxy.stepRan());

    EXPECT_TRUE(result.succeeded()) << (result.error ? result.error->message.toStdString() : "");
    EXPECT_TRUE(result.setAside.isEmpty());
    EXPECT_TRUE(m_presenter.told.isEmpty()) << "the user is not told of a deletion made on purpose elsewhere";
    EXPECT_EQ(result.recordNamesDeletedOnServer, QStringList{names[1]});
    const auto records = serviceRecords(names);
    EXPECT_FALSE(records.contains(names[1])) << "the deletion stays";
    EXPECT_EQ(stringField(get(records, names[0]), QStringLiteral("name")), QStringLiteral("Renamed here"));
    EXPECT_TRUE(pendingEntries().isEmpty());
}

TEST_F(UploadFixture, AFailedFetchOfTheServicesRecordsEndsAsAFailureWithEverythingStillPending)
{
    const QStringList names = makeLibrary(1, 1);
    ASSERT_TRUE(upload().succeeded());
    write([&](store::ManagedObjectContext &context) {
        byName<persistence::Note>(context, names[1])->setName(QStringLiteral("Offline edit"));
    });
    const qsizetype pending = pendingEntries().size();
    // Makes sure the later comparison is not zero with zero.
    ASSERT_GT(pending, 0);
    // The service is stopped after the edit is saved, so the upload starts with work to do and
    // finds nobody listening.
    m_service->kill();
    const UploadResult result = upload();
    EXPECT_EQ(result.outcome, UploadResult::Outcome::Failed);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, cloud::ErrorCode::NetworkFailure);
    EXPECT_EQ(pendingEntries().size(), pending);

    // Started again on the same port, so the endpoint set up earlier still leads to it. The retry
    // sends the entries kept from the failed run; the edit is not made a second time.
    startService(quint16(address().port()));
    EXPECT_TRUE(upload().succeeded());
    EXPECT_EQ(stringField(get(serviceRecords({names[1]}), names[1]), QStringLiteral("name")), QStringLiteral("Offline edit"));
}

// A binary field is sent as content of its own, and the record carries an asset that describes it
// by size and hash.
TEST_F(UploadFixture, AssetFieldsReachTheServiceAsTheirContentBeforeTheRecordNamingThem)
{
    const QStringList names = makeLibrary(1, 0);
    QString sliceName;
    // 23 bytes of header text and 5000 of filler, 5023 in all.
    const QByteArray pdf = QByteArray("%PDF-1.4 a small slice ") + QByteArray(5000, 'p');
    write([&](store::ManagedObjectContext &context) {
        auto &factories = m_manager->factories();
        auto note = byName<persistence::Note>(context, names[1]);
        auto slice = factories.createPDFSlice(factories.availablePDFSliceGroup(note, context, false, false, shared()),
                                              context, false);
        slice->setData(pdf);
        // The record name exists as soon as the slice is created, so it can be taken here, before
        // the save, for use after the context is gone.
        sliceName = *slice->recordName();
    });
    const UploadResult result = upload();
    ASSERT_TRUE(result.succeeded()) << (result.error ? result.error->message.toStdString() : "");
    const cloud::Record slice = get(serviceRecords({sliceName}), sliceName);
    const auto data = slice.value(QStringLiteral("data"));
    ASSERT_TRUE(data);
    // Gives a null pointer if the field holds another kind of value, which the next check catches
    // before the fields are read.
    const cloud::Asset *asset = cloud::scalarAs<cloud::Asset>(*data);
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->size, pdf.size());
    // The service's hash is compared as hexadecimal text in lower case, the form toHex() produces.
    EXPECT_EQ(asset->sha256, QString::fromLatin1(QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex()));
    EXPECT_TRUE(QDir(m_assets.path()).isEmpty()) << "the asset files made for the upload are gone";
}

TEST_F(UploadFixture, AStoreWithoutTombstonesUploadsDeletionsByRecordName)
{
    // The "Cloud" store keeps no tombstones: its change log's entries name the deleted records.
    QString name;
    write([&](store::ManagedObjectContext &context) {
        auto folder = m_manager->factories().createFolder(nullptr, QStringLiteral("Mirrored"), context, false,
                                                          QStringLiteral("folder"), 0, 0);
        // The store is chosen while the folder is still unsaved, so write() saves it into the
        // cloud store from the start.
        EXPECT_TRUE(context.assignObject(folder, m_manager->cloudPersistentStore()).ok());
        name = *folder->recordName();
    });
    // Names the store to upload explicitly, since this test needs another one than shared(). The
    // worker is joined before the result is returned, so the captured result needs no lock.
    auto uploadCloud = [&] {
        cloudsync::UploadResult result;
        std::thread worker([&] { result = m_uploader->uploadPendingChanges(m_manager->cloudPersistentStore()); });
        worker.join();
        return result;
    };
    ASSERT_TRUE(uploadCloud().succeeded());
    EXPECT_EQ(stringField(get(serviceRecords({name}), name), QStringLiteral("name")), QStringLiteral("Mirrored"));
    // No tombstone is made here, unlike in the deletion test above, so the record name has to come
    // from the change log's own entry.
    write([&](store::ManagedObjectContext &context) { context.deleteObject(byName<persistence::Folder>(context, name)); });
    const UploadResult removed = uploadCloud();
    ASSERT_TRUE(removed.succeeded());
    EXPECT_EQ(removed.deletedCount, 1);
    EXPECT_TRUE(serviceRecords({name}).isEmpty());
}

}  // namespace

namespace {

// The acknowledging save keeps the tag the service gave each record it took (the version a later local
// change here is made on, which the download compares with), and a deletion forgets it: without them a
// record uploaded here would look changed on both sides at the next fetch.
TEST_F(UploadFixture, EachUploadedRecordsServiceTagIsKeptWithItsAcknowledgementAndADeletionForgetsIt)
{
    const cloudsync::SyncMetadataKeys keys = uploadWithAccountScope(QStringLiteral("service account"));
    // Reads the kept tags from the store afresh at each call and cuts the key prefix off, leaving
    // a map from record name to tag.
    auto tags = [&] {
        QHash<QString, QString> kept;
        auto read = store::readSaveMetadataWithPrefix(m_manager->coordinator(), shared(), keys.recordTagPrefix());
        EXPECT_TRUE(read.ok());
        for (auto it = read.value().cbegin(); it != read.value().cend(); ++it)
            kept.insert(it.key().mid(keys.recordTagPrefix().size()), it.value());
        return kept;
    };

    const QStringList names = makeLibrary(1, 2);
    ASSERT_TRUE(upload().succeeded());
    auto records = serviceRecords(names);
    QHash<QString, QString> kept = tags();
    for (const QString &name : names) {
        // value() gives an empty string for a name that is not in the map, so an empty tag on the
        // service would match a tag that was not kept.
        ASSERT_FALSE(get(records, name).recordChangeTag().isEmpty());
        EXPECT_EQ(kept.value(name), get(records, name).recordChangeTag()) << name.toStdString();
    }

    // An edit: the new version's tag replaces the old one.
    write([&](store::ManagedObjectContext &context) { byName<persistence::Note>(context, names[1])->setName(QStringLiteral("Renamed")); });
    ASSERT_TRUE(upload().succeeded());
    records = serviceRecords(names);
    // Equal to the service's current tag and, on the next line, different from the first one: the
    // pair rules out both a stale tag and an edit that did not reach the service.
    EXPECT_EQ(tags().value(names[1]), get(records, names[1]).recordChangeTag());
    EXPECT_NE(tags().value(names[1]), kept.value(names[1]));

    write([&](store::ManagedObjectContext &context) { context.deleteObject(byName<persistence::Annotation>(context, names[3])); });
    ASSERT_TRUE(upload().succeeded());
    EXPECT_FALSE(tags().contains(names[3]));
    // The other annotation's tag must survive, so forgetting is tied to the deleted record and
    // does not sweep the whole prefix.
    EXPECT_TRUE(tags().contains(names[2]));
    EXPECT_TRUE(pendingEntries().isEmpty()) << "the tags' save appends nothing to the change log";
}

// A full sync uploads each database after its own download: a run for one database leaves the other's
// changes pending, untouched, for its turn.
TEST_F(UploadFixture, AnUploadForOneDatabaseLeavesTheOthersChangesPending)
{
    const QStringList names = makeLibrary(1, 1);  // the user's own zone: the private database
    const qsizetype pending = pendingEntries().size();
    // Passing a database limits the run to the changes that belong there.
    auto uploadOnly = [&](cloud::DatabaseScope database) {
        cloudsync::UploadResult result;
        std::thread worker([&] { result = m_uploader->uploadPendingChanges(shared(), database); });
        worker.join();
        return result;
    };
    const UploadResult sharedOnly = uploadOnly(cloud::DatabaseScope::Shared);
    // Finding nothing for the requested database is a success with a saved count of zero, not a
    // failure.
    EXPECT_TRUE(sharedOnly.succeeded());
    EXPECT_EQ(sharedOnly.savedCount, 0);
    // The entries must not be acknowledged by a run that passed over them, or the private run
    // below would have nothing to send.
    EXPECT_EQ(pendingEntries().size(), pending);
    EXPECT_TRUE(serviceRecords(names).isEmpty());

    const UploadResult privateOnly = uploadOnly(cloud::DatabaseScope::Private);
    EXPECT_TRUE(privateOnly.succeeded());
    EXPECT_EQ(serviceRecords(names).size(), names.size());
    EXPECT_TRUE(pendingEntries().isEmpty());
}

}  // namespace
