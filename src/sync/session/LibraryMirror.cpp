#include "sync/session/LibraryMirror.h"

#include "persistence/manager/PersistenceManager.h"
#include "platform/cloud/RecordZoneID.h"
#include "platform/foundation/Operation.h"
#include "platform/foundation/OperationQueue.h"
#include "sync/CloudKitManager.h"
#include "sync/download/PagedZoneDownload.h"
#include "sync/download/SyncMetadataKeys.h"
#include "sync/upload/ChangeUploader.h"

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/SaveMetadata.h"

#include <QDebug>

namespace cloudsync {

namespace {

// Kept in the library's store while the whole library is owed to a zone made again: set before the
// export starts, removed (with the zone's token) once it got through, so a quit or a failure halfway
// exports again rather than taking what the zone lacks for deleted here.
const QString kExportOwedKey = QStringLiteral("libraryMirror.exportOwed");

}  // namespace

LibraryMirror::LibraryMirror(persistence::PersistenceManager &persistence, CloudKitManager &manager, QString assetFolder,
                             UploadProblemPresenter *presenter, Events events)
    : m_persistence(persistence), m_manager(manager), m_assetFolder(std::move(assetFolder)), m_events(std::move(events))
{
    ChangeUploader::Dependencies uploading;
    uploading.manager = &persistence;
    uploading.transport = manager.transport();
    uploading.deviceID = manager.deviceID();
    uploading.assetFolder = m_assetFolder;
    uploading.isSyncEnabled = [&manager] { return manager.isSyncEnabled(); };
    uploading.presenter = presenter;
    uploading.accountScope = [&manager] { return manager.accountScope(); };
    uploading.zone = cloud::RecordZoneID::libraryMirror();
    m_uploader = std::make_unique<ChangeUploader>(std::move(uploading));
}

LibraryMirror::~LibraryMirror()
{
    cancel();
}

void LibraryMirror::cancel()
{
    {
        std::lock_guard lock(m_downloadMutex);
        m_stopping = true;
        if (m_download)
            m_download->cancel();
    }
    m_uploader->cancel();
}

bool LibraryMirror::stopping() const
{
    std::lock_guard lock(m_downloadMutex);
    return m_stopping;
}

bool LibraryMirror::sync()
{
    if (stopping() || !m_manager.isSyncEnabled() || !m_manager.cloudkitAccessible.load())
        return false;
    if (m_events.started)
        m_events.started();
    m_manager.operationQueue().addOperation(std::make_shared<foundation::BlockOperation>([this] { round(); }));
    return true;
}

void LibraryMirror::round()
{
    const QDateTime started = QDateTime::currentDateTimeUtc();
    const bool settingUp = !m_setUp;
    if (settingUp && m_events.setUp)
        m_events.setUp(started, std::nullopt, {});
    store::PersistentStore *library = m_persistence.cloudPersistentStore();
    FetchRecordChangesForCloudKitZoneOperation::Dependencies fetching{
        m_manager.transport(), &m_persistence.coordinator(), library, m_manager.accountScope(), 0, m_assetFolder};
    fetching.zone = cloud::RecordZoneID::libraryMirror();
    // The zone's pages are saved as they come, unless the whole library is owed to the zone: then
    // nothing of what it holds is applied.
    const bool owed = exportOwed();
    PagedZoneDownload download(fetching, {&m_persistence, m_manager.deviceID(), m_manager.accountScope(), m_assetFolder, library},
                               cloud::DatabaseScope::Private);
    {
        std::lock_guard lock(m_downloadMutex);
        if (m_stopping)
            download.cancel();
        m_download = &download;
    }
    const PagedZoneDownload::Outcome downloaded = owed ? download.fetchOnly() : download.run();
    {
        std::lock_guard lock(m_downloadMutex);
        m_download = nullptr;
    }
    const FetchedChanges &changes = downloaded.fetched;
    // The zone deleted elsewhere while this store holds the library: nothing here is taken for deleted,
    // and the whole library goes into the zone made again, so every machine gets it back.
    if (!changes.error && !downloaded.writeError && (changes.fixedZoneDeleted || owed)) {
        if (settingUp) {
            m_setUp = true;
            if (m_events.setUp)
                m_events.setUp(started, true, {});
        }
        exportLibrary();
        return;
    }
    QString error;
    if (changes.error)
        error = changes.error->message;
    else if (downloaded.writeError)
        error = downloaded.writeError->message;
    if (m_events.imported)
        m_events.imported(error.isEmpty(), error);
    if (settingUp) {
        m_setUp = error.isEmpty();
        if (m_events.setUp)
            m_events.setUp(started, error.isEmpty(), error);
    }
    // A download that failed uploads nothing: what the store holds may not have met the service's yet.
    if (!error.isEmpty()) {
        m_owed.store(true);
        return;
    }
    const UploadResult uploaded = m_uploader->uploadPendingChanges(library);
    m_owed.store(uploaded.outcome != UploadResult::Outcome::Succeeded);
    if (m_events.exported)
        m_events.exported(uploaded.outcome != UploadResult::Outcome::Failed,
                          uploaded.error ? uploaded.error->message : QString());
}

void LibraryMirror::exportLibrary()
{
    qInfo("LibraryMirror: the zone was deleted on the service; exporting the whole library again");
    QString error;
    if (!exportOwed())
        error = writeMetadata({{kExportOwedKey, QStringLiteral("1")}});
    // Nothing of this round's fetch is applied: the zone it read is gone, or holds part of an export.
    if (m_events.imported)
        m_events.imported(error.isEmpty(), error);
    m_owed.store(true);
    if (!error.isEmpty())
        return;
    const UploadResult uploaded = m_uploader->exportEverything(m_persistence.cloudPersistentStore());
    const bool succeeded = uploaded.outcome != UploadResult::Outcome::Failed;
    // Once all of it is there, the zone is read from the beginning again (its old token is no use). A
    // record set aside is not there: the export stays owed, or the fetch from the beginning would take
    // it for deleted elsewhere.
    if (uploaded.outcome == UploadResult::Outcome::Succeeded) {
        const SyncMetadataKeys keys(m_manager.accountScope());
        error = writeMetadata({{kExportOwedKey, std::nullopt},
                               {keys.zoneToken(cloud::DatabaseScope::Private, cloud::RecordZoneID::libraryMirror()), std::nullopt}});
        m_owed.store(!error.isEmpty());
    }
    if (m_events.exported)
        m_events.exported(succeeded && error.isEmpty(), uploaded.error ? uploaded.error->message : error);
}

bool LibraryMirror::exportOwed() const
{
    auto read = store::readSaveMetadata(m_persistence.coordinator(), m_persistence.cloudPersistentStore(), kExportOwedKey);
    return read && read.value().has_value();
}

QString LibraryMirror::writeMetadata(const QMap<QString, std::optional<QString>> &values)
{
    auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                       m_persistence.coordinator().shared_from_this());
    QString error;
    context->performAndWait([&] {
        store::SaveMetadata metadata;
        metadata.store = m_persistence.cloudPersistentStore();
        metadata.values = values;
        if (auto added = context->addSaveMetadata(metadata); !added)
            error = added.error().message;
        else if (auto saved = context->save(); !saved)
            error = saved.error().message;
    });
    if (!error.isEmpty())
        qWarning().noquote() << "LibraryMirror: " + error;
    return error;
}

}  // namespace cloudsync
