#pragma once

#include "LocalRecordService.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/cloud/ModifyRecordsOperation.h"
#include "platform/cloud/RecordZoneOperations.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ChangeLog.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "sync/CloudKitManager.h"
#include "sync/SyncDefaultsKeys.h"
#include "sync/chains/SyncChains.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

#include <signal.h>

// One real data folder (the three stores), its sync manager and chains, against a record service of
// its own on a free loopback port in a temporary folder; a second device of the same account writes
// to the service through the client's ModifyRecordsOperation.
namespace downloadtest {

inline QString folderName() { return QStringLiteral("Folder.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

class DownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.isValid() && m_assets.isValid());
        startService();
        const cloudtest::ServiceAccount account = m_process->signUp();
        m_userName = account.userName;
        m_token = account.token;
        m_userRecordName = account.userRecordName;
        ASSERT_FALSE(m_token.isEmpty());

        m_defaults = std::make_unique<foundation::UserDefaults>(QStringLiteral("download-test"), m_data.path());
        m_defaults->setString(QLatin1String(cloudsync::kServiceUserRecordNameKey), m_userRecordName);
        m_manager = std::make_unique<cloudsync::CloudKitManager>(*m_defaults);
        m_manager->endpoint()->setAddress(address());
        m_manager->endpoint()->setSessionToken(m_token);

        auto created = persistence::PersistenceManager::create(m_data.path(), {});
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        m_persistence = created.value();
        m_chains = std::make_unique<cloudsync::SyncChains>(cloudsync::SyncChains::Dependencies{
            m_manager.get(), m_persistence.get(), m_assets.path(), {}});

        m_other = otherDevice();
        auto zone = std::make_shared<cloud::ModifyRecordZonesOperation>(
            m_other, cloud::DatabaseScope::Private, QList<cloud::RecordZoneID>{cloud::RecordZoneID::myZone()},
            QList<cloud::RecordZoneID>{});
        zone->start();
        zone->waitUntilFinished();
        ASSERT_FALSE(zone->error()) << zone->error()->message.toStdString();
    }

    void TearDown() override
    {
        m_manager->operationQueue().cancelAllOperations();
        m_manager->operationQueue().waitUntilAllOperationsAreFinished();
        m_chains.reset();
        m_persistence.reset();
        QCoreApplication::processEvents();
    }

    virtual QStringList serviceArguments() const { return {}; }
    // Starts the service (again, on the same data folder and `port` when given), with its request log.
    void startService(quint16 port = 0)
    {
        if (!m_process)
            m_process = std::make_unique<cloudtest::LocalRecordService>(cloudtest::LocalRecordService::Options{serviceArguments(), true});
        ASSERT_TRUE(m_process->start(port)) << m_process->output().toStdString();
    }
    QString requestLogPath() const { return m_process->requestLogPath(); }
    QStringList requestLog() const { return m_process->requestLog(); }
    QUrl address() const { return m_process->address(); }

    // Runs `work` while a thread of this test's kills the service (SIGKILL) once its request log shows
    // `zoneFetches` zone fetches; whether it was killed. The process is reaped before this returns.
    bool killServiceDuring(int zoneFetches, const std::function<void()> &work)
    {
        const qint64 pid = m_process->pid();
        std::atomic<bool> stop{false};
        std::atomic<bool> killed{false};
        // The process object belongs to the main thread: this thread only sends the signal.
        std::thread killer([&] {
            QDeadlineTimer deadline(20000);
            while (!stop.load() && !deadline.hasExpired()) {
                if (requestLog().filter(QStringLiteral("/changes/zone")).size() >= zoneFetches) {
                    killed.store(::kill(pid_t(pid), SIGKILL) == 0);
                    return;
                }
                QThread::usleep(200);
            }
        });
        work();
        stop.store(true);
        killer.join();
        m_process->kill();  // reaps it
        return killed.load();
    }

    // Another signed-in device of the same account.
    std::shared_ptr<cloud::ServiceTransport> otherDevice() { return m_process->transport(m_process->signIn(m_userName)); }

    // Saves and deletes on the service as the other device; the records saved with their new tags.
    QList<cloud::Record> modifyOnService(const QList<cloud::Record> &save, const QList<cloud::RecordID> &remove = {})
    {
        auto modify = std::make_shared<cloud::ModifyRecordsOperation>(m_other, cloud::DatabaseScope::Private, save, remove);
        modify->savePolicy = cloud::ModifyRecordsOperation::SavePolicy::AllKeys;
        QList<cloud::Record> saved;
        modify->modifyRecordsCompletionBlock = [&](const QList<cloud::Record> &records, const QList<cloud::RecordID> &,
                                                   const std::optional<cloud::CloudError> &) { saved = records; };
        modify->start();
        modify->waitUntilFinished();
        EXPECT_FALSE(modify->error()) << modify->error()->message.toStdString();
        return saved;
    }

    // The record moved into the library mirroring's zone, below `parent` when one is given.
    static cloud::Record inMirror(const cloud::Record &record, const QString &parent = {})
    {
        cloud::Record moved(record.recordType(), cloud::RecordID{record.recordID().recordName, cloud::RecordZoneID::libraryMirror()});
        for (const QString &key : record.allKeys())
            moved.setValue(key, *record.value(key));
        if (!parent.isEmpty()) {
            const cloud::RecordID parentID{parent, cloud::RecordZoneID::libraryMirror()};
            moved.setValue(QStringLiteral("parent"), cloud::RecordScalar{cloud::Reference{parentID, cloud::Reference::Action::DeleteSelf}});
            moved.setParent(cloud::Reference{parentID, cloud::Reference::Action::None});
        }
        return moved;
    }

    static cloud::Record folderRecord(const QString &name, const QString &title, const QDateTime &lastUpdate,
                                      const QString &device = QStringLiteral("other-device"))
    {
        cloud::Record record(QStringLiteral("Folder"), cloud::RecordID{name, cloud::RecordZoneID::myZone()});
        record.setValue(QStringLiteral("name"), cloud::RecordScalar{title});
        record.setValue(QStringLiteral("order"), cloud::RecordScalar{cloud::RecordNumber{2.5}});
        record.setValue(QStringLiteral("icon_name"), cloud::RecordScalar{QStringLiteral("star")});
        record.setValue(QStringLiteral("icon_type"), cloud::RecordScalar{cloud::RecordNumber{qint64(3)}});
        record.setValue(QStringLiteral("icon_color"), cloud::RecordScalar{cloud::RecordNumber{qint64(7)}});
        record.setValue(QStringLiteral("parenttag"), cloud::RecordScalar{QStringLiteral("tag-1")});
        record.setValue(QStringLiteral("added"), cloud::RecordScalar{lastUpdate.addDays(-1)});
        record.setValue(QStringLiteral("lastUpdate"), cloud::RecordScalar{lastUpdate});
        record.setValue(QStringLiteral("deviceid"), cloud::RecordScalar{device});
        return record;
    }

    // Runs a full sync (download only unless an upload step was given) and waits for it.
    bool fullSync()
    {
        std::atomic<int> result{-1};
        if (!m_chains->performFullSync([&](bool ok) { result.store(ok ? 1 : 0); }))
            return false;
        m_manager->operationQueue().waitUntilAllOperationsAreFinished();
        return result.load() == 1;
    }

    // The folder of the "Shared" store with that record name, read in a fresh context.
    std::shared_ptr<persistence::Folder> localFolder(const QString &name)
    {
        auto context = m_persistence->newWritingContext();
        std::shared_ptr<persistence::Folder> found;
        context->performAndWait([&] {
            const auto objects = persistence::fetchObjects(QStringLiteral("Folder"),
                                                           persistence::predicateFor(QStringLiteral("recordName = %@"), {name}),
                                                           *context, m_persistence->sharedPersistentStore());
            if (!objects.isEmpty())
                found = std::dynamic_pointer_cast<persistence::Folder>(objects.first());
        });
        m_keptContexts.append(context);
        return found;
    }

    // A local edit of a folder's name, saved to the store the way a writer saves (pending in the log).
    void editLocally(const QString &name, const QString &title, const QDateTime &lastUpdate)
    {
        auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                           m_persistence->coordinator().shared_from_this());
        context->performAndWait([&] {
            const auto objects = persistence::fetchObjects(QStringLiteral("Folder"),
                                                           persistence::predicateFor(QStringLiteral("recordName = %@"), {name}),
                                                           *context, m_persistence->sharedPersistentStore());
            ASSERT_EQ(objects.size(), 1);
            auto folder = std::dynamic_pointer_cast<persistence::Folder>(objects.first());
            folder->setName(title);
            folder->setLastUpdate(lastUpdate);
            ASSERT_TRUE(context->save().ok());
        });
    }

    QList<store::ChangeLogEntry> pendingEntries()
    {
        store::ChangeLog log(m_persistence->coordinator(), m_persistence->sharedPersistentStore());
        auto entries = log.entriesAfter(0);
        EXPECT_TRUE(entries.ok());
        return entries.ok() ? entries.value() : QList<store::ChangeLogEntry>{};
    }

    QTemporaryDir m_data;
    QTemporaryDir m_assets;
    std::unique_ptr<cloudtest::LocalRecordService> m_process;
    QString m_userName;
    QString m_token;
    QString m_userRecordName;
    std::unique_ptr<foundation::UserDefaults> m_defaults;
    std::unique_ptr<cloudsync::CloudKitManager> m_manager;
    std::shared_ptr<persistence::PersistenceManager> m_persistence;
    std::unique_ptr<cloudsync::SyncChains> m_chains;
    std::shared_ptr<cloud::ServiceTransport> m_other;
    QList<std::shared_ptr<store::ManagedObjectContext>> m_keptContexts;
};

}  // namespace downloadtest
