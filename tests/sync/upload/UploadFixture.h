/*
 * Gives the upload tests a running record service, a data folder with its stores and a
 * ChangeUploader joining the two. Tests write library objects through the manager, which leaves
 * entries in the change log; upload() sends them from a worker thread, and serviceRecords() reads
 * the outcome back over a separate connection. The uploader holds raw pointers to the manager and
 * the presenter, so it is made after the manager opens and dropped before the manager closes.
 * Waiting helpers keep spinning the test's thread, because some callbacks are delivered there.
 */
#pragma once

#include "LocalRecordService.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/cloud/FetchRecordsOperation.h"
#include "platform/cloud/RecordZoneOperations.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/store/ChangeLog.h"
#include "platform/store/ManagedObjectContext.h"
#include "support/WaitHelpers.h"
#include "sync/download/SyncMetadataKeys.h"
#include "sync/upload/ChangeUploader.h"
#include "sync/upload/UploadProblemPresenter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace uploadtest {

// Tells the test what the user would have been told.
class RecordingPresenter : public cloudsync::UploadProblemPresenter {
public:
    // Title and message of one call share an index in their lists, while the records of all calls
    // run together in `told`: two calls with 2 and 3 records give 2 titles and 5 records.
    void showRecordsSetAside(const QString &title, const QString &message,
                             const QList<cloudsync::SetAsideRecord> &records) override
    {
        titles << title;
        messages << message;
        told += records;
    }
    QStringList titles;
    QStringList messages;
    QList<cloudsync::SetAsideRecord> told;
};

// A real data folder with the three stores, and the real record service on a free loopback port in a
// temporary folder, with its request log; both stopped at the end.
class UploadFixture : public ::testing::Test {
protected:
    // The order matters: signing up needs the running service, the endpoint needs the token, and
    // openManager comes last because the uploader it builds takes m_transport.
    void SetUp() override
    {
        ASSERT_TRUE(m_appData.isValid() && m_assets.isValid());
        startService();
        m_token = m_service->signUp().token;
        ASSERT_FALSE(m_token.isEmpty()) << m_service->output().toStdString();
        m_endpoint = m_service->endpoint(m_token);
        m_transport = std::make_shared<cloud::ServiceTransport>(m_endpoint);
        openManager();
    }

    void TearDown() override
    {
        m_uploader.reset();
        closeManager();
        // Cancelled before the wait, so that the end of a test does not have to sit through
        // operations still queued.
        m_queue.cancelAllOperations();
        m_queue.waitUntilAllOperationsAreFinished();
    }

    // Read once, when startService first creates the service. That happens in SetUp and not in a
    // constructor, so a derived fixture's override is the one called.
    virtual QStringList serviceArguments() const { return {}; }

    // Starts the service (again, on the same data folder and `port` when given), with its request log.
    void startService(quint16 port = 0)
    {
        // The object is made only once and survives a kill, so a second start finds the same
        // options and data. Passing the earlier port keeps the address in m_endpoint valid.
        if (!m_service)
            m_service = std::make_unique<cloudtest::LocalRecordService>(cloudtest::LocalRecordService::Options{serviceArguments(), true});
        ASSERT_TRUE(m_service->start(port)) << m_service->output().toStdString();
    }
    QString requestLogPath() const { return m_service->requestLogPath(); }
    // Lines of the request log for modify requests of the private database.
    int modifyRequests() const
    {
        QFile file(requestLogPath());
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        // Counts requests whatever their answer, as the status is not part of the text searched
        // for. A log that cannot be opened counts as 0.
        return int(file.readAll().count("/v1/private/records/modify"));
    }
    // Lines of the request log for lookups of records by ID in the private database.
    int lookupRequests() const
    {
        QFile file(requestLogPath());
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return int(file.readAll().count("/v1/private/records/lookup"));
    }
    QUrl address() const { return m_service->address(); }

    // Also reopens after closeManager: the data folder stays the same, so the stores and their
    // change log are found as they were left. The uploader is built anew since the old one pointed
    // at the previous manager.
    void openManager(persistence::SavedChangesCollector *collector = nullptr)
    {
        persistence::PersistenceManager::Dependencies dependencies;
        dependencies.collector = collector;
        auto created = persistence::PersistenceManager::create(m_appData.path(), std::move(dependencies));
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        m_manager = created.value();
        m_uploader = std::make_unique<cloudsync::ChangeUploader>(uploaderDependencies());
    }
    void closeManager()
    {
        // Goes first because it holds the manager as a raw pointer. Closing twice is harmless: a
        // test may close the manager itself, and TearDown then finds m_manager null and returns
        // early.
        m_uploader.reset();
        if (!m_manager)
            return;
        test::waitUntil([&] {
            // Spinning inside the check lets work meant for this thread run while the saves are
            // awaited; merely sleeping here could hold it up.
            test::spinOnce();
            return m_manager->pendingSaves() == 0;
        });
        test::spinFor(std::chrono::milliseconds(20));
        m_manager.reset();
        test::spinOnce();
    }
    // The uploader again, keeping the service's tags under this account scope; their keys.
    cloudsync::SyncMetadataKeys uploadWithAccountScope(const QString &scope)
    {
        auto dependencies = uploaderDependencies();
        // The scope is captured by value, as the uploader keeps the function after this call has
        // returned. The uploader that openManager made is replaced until the next openManager.
        dependencies.accountScope = [scope] { return scope; };
        m_uploader = std::make_unique<cloudsync::ChangeUploader>(std::move(dependencies));
        return cloudsync::SyncMetadataKeys(scope);
    }
    cloudsync::ChangeUploader::Dependencies uploaderDependencies()
    {
        cloudsync::ChangeUploader::Dependencies dependencies;
        dependencies.manager = m_manager.get();
        dependencies.transport = m_transport;
        dependencies.deviceID = QStringLiteral("device-A");
        dependencies.assetFolder = m_assets.path();
        // Asked through the fixture each time, so a test can switch m_syncOn after the uploader
        // was built. It is atomic because uploads run on another thread.
        dependencies.isSyncEnabled = [this] { return m_syncOn.load(); };
        dependencies.presenter = &m_presenter;
        return dependencies;
    }

    // Needs an open manager; after closeManager m_manager is null.
    store::PersistentStore *shared() const { return m_manager->sharedPersistentStore(); }

    // Runs `build` in a new writing context and saves it through the common save path, waiting for it.
    void write(const std::function<void(store::ManagedObjectContext &)> &build)
    {
        auto context = m_manager->newWritingContext();
        std::atomic<bool> done{false};
        context->performAndWait([&] {
            build(*context);
            m_manager->saveContext(context, [&](const persistence::Result<void> &saved) {
                EXPECT_TRUE(saved.ok());
                // Set for a failed save as well, so the failure is reported by the expectation
                // above and not by a timeout.
                done.store(true);
            });
        });
        ASSERT_TRUE(test::waitUntil([&] {
            test::spinOnce();
            return done.load();
        }));
    }

    // A folder in the "Shared" store with `notes` notes, each with `annotations` annotations; the record
    // names in that order (folder, then per note: note, its group, its annotations).
    QStringList makeLibrary(int notes, int annotations, const QString &title = QStringLiteral("Physics"))
    {
        // Holds 1 + notes × (1 + annotations) names: makeLibrary(2, 700) gives 1 + 2 × 701 = 1403.
        // The groups asked for on the way are not added, so the change log can hold more entries
        // than there are names.
        QStringList names;
        write([&](store::ManagedObjectContext &context) {
            auto &factories = m_manager->factories();
            auto folder = factories.createFolder(nullptr, title, context, false, QStringLiteral("folder"), 1, 2);
            // Put into the shared store explicitly, before anything is added below it; the uploads
            // in this fixture read that store's log.
            EXPECT_TRUE(context.assignObject(folder, shared()).ok());
            names << *folder->recordName();
            for (int n = 0; n < notes; ++n) {
                auto note = factories.createNote(factories.availableFolderGroup(folder, context, false, shared()), context, false);
                note->setName(QStringLiteral("Note %1").arg(n));
                names << *note->recordName();
                for (int a = 0; a < annotations; ++a) {
                    auto group = factories.availableAnnotationGroup(note, context, false, false, false);
                    auto annotation = factories.createAnnotation(group, context, false);
                    annotation->setType(QStringLiteral("/BeautyInk"));
                    annotation->setColor(QStringLiteral("0.100@@0.200@@0.300@@1.000"));
                    // Differs from one annotation to the next within a note, while type and color
                    // are the same for all.
                    annotation->setBoundx1(float(a));
                    names << *annotation->recordName();
                }
            }
        });
        return names;
    }

    cloudsync::UploadResult upload()
    {
        cloudsync::UploadResult result;
        std::atomic<bool> done{false};
        // The upload runs on its own thread so that this one stays free to spin for callbacks
        // delivered here.
        std::thread worker([&] {
            result = m_uploader->uploadPendingChanges(shared());
            done.store(true);
        });
        // An expectation and not an assertion: returning early would destroy a thread not yet
        // joined, which ends the whole program.
        EXPECT_TRUE(test::waitUntil([&] {
            test::spinOnce();
            return done.load();
        }, std::chrono::seconds(120)));
        worker.join();
        test::spinOnce();  // the presenter is told on the main thread
        return result;
    }

    QList<store::ChangeLogEntry> pendingEntries() const
    {
        // Counts from 0, so it gives every entry still in the log. If reading fails the list is
        // empty, but the expectation has already failed the test, so an isEmpty check cannot hide
        // it.
        auto entries = store::ChangeLog(m_manager->coordinator(), shared()).entriesAfter(0);
        EXPECT_TRUE(entries.ok());
        return entries ? entries.value() : QList<store::ChangeLogEntry>();
    }

    // The service's records by name (missing names are left out), read through another transport.
    QHash<QString, cloud::Record> serviceRecords(const QStringList &names,
                                                 const cloud::RecordZoneID &zone = cloud::RecordZoneID::myZone())
    {
        // Built from the current address and token, so the reading does not depend on the state of
        // m_endpoint or on what a test did to m_transport.
        auto endpoint = std::make_shared<cloud::ServiceEndpoint>();
        endpoint->setAddress(address());
        endpoint->setSendingAllowed(true);
        endpoint->setSessionToken(m_token);
        auto transport = std::make_shared<cloud::ServiceTransport>(endpoint);
        QList<cloud::RecordID> ids;
        for (const QString &name : names)
            ids << cloud::RecordID{name, zone};
        auto fetch = std::make_shared<cloud::FetchRecordsOperation>(transport, cloud::DatabaseScope::Private, ids);
        QHash<QString, cloud::Record> found;
        std::mutex mutex;
        fetch->perRecordCompletionBlock = [&](const cloud::RecordID &id, const std::optional<cloud::Record> &record,
                                              const std::optional<cloud::CloudError> &) {
            // The block may be called on a queue thread. It refers to locals of this function,
            // which is sound only because waitUntilFinished below comes before the return.
            std::lock_guard lock(mutex);
            // A name the service does not know comes without a record and is skipped. Tests
            // compare the size of the result with the number of names to see that nothing is
            // missing.
            if (record)
                found.insert(id.recordName, *record);
        };
        m_queue.addOperation(fetch);
        fetch->waitUntilFinished();
        // The message is streamed only when the expectation fails, that is, when there is an error
        // to read it from.
        EXPECT_FALSE(fetch->error()) << fetch->error()->message.toStdString();
        return found;
    }

    // "myZone", as the start of sync makes it.
    void makeZone()
    {
        auto zone = std::make_shared<cloud::ModifyRecordZonesOperation>(
            m_transport, cloud::DatabaseScope::Private, QList{cloud::RecordZoneID::myZone()}, QList<cloud::RecordZoneID>{});
        m_queue.addOperation(zone);
        zone->waitUntilFinished();
        EXPECT_FALSE(zone->error());
    }

    // The folders are declared before the service and the manager and so destroyed after them,
    // which keeps the files in place while either still exists.
    QTemporaryDir m_appData;
    QTemporaryDir m_assets;
    std::unique_ptr<cloudtest::LocalRecordService> m_service;
    QString m_token;
    std::shared_ptr<cloud::ServiceEndpoint> m_endpoint;
    std::shared_ptr<cloud::ServiceTransport> m_transport;
    std::shared_ptr<persistence::PersistenceManager> m_manager;
    std::unique_ptr<cloudsync::ChangeUploader> m_uploader;
    // Declared after m_uploader and therefore destroyed before it, although the uploader points to
    // it. TearDown resets the uploader earlier, so that order does no harm; m_syncOn relies on the
    // same.
    RecordingPresenter m_presenter;
    std::atomic<bool> m_syncOn{true};
    foundation::OperationQueue m_queue;
};

// A string field's value in a record, or a null string.
inline QString stringField(const cloud::Record &record, const QString &key)
{
    // Kept in a local while `text` points into it. A missing field and one of another type both
    // give the null string.
    const auto value = record.value(key);
    const QString *text = value ? cloud::scalarAs<QString>(*value) : nullptr;
    return text ? *text : QString();
}

}  // namespace uploadtest
