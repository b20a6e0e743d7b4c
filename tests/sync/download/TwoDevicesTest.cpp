/*
 * Runs two installations of one account against the same service and checks that both, and the
 * service itself, end with the same folders. Each Device has its own stores and sync chains; the
 * tests edit those stores directly, then call sync() in a chosen order to decide which device
 * meets the other's changes first. Edit dates are passed in explicitly, so the outcome of a
 * conflict does not hang on how fast the test runs. The final state is read from both devices and,
 * over a separate transport, from the service.
 */
#include "DownloadFixture.h"
#include "TestUploader.h"

#include "platform/cloud/FetchRecordZoneChangesOperation.h"

using namespace downloadtest;

namespace {

// A second installation of the same account: its own data folder, settings, sync manager and chains,
// with the test uploader as its upload step.
struct Device {
    // Declared first and so destroyed last: the folder is removed after the members that keep
    // files in it are gone.
    QTemporaryDir data;
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::unique_ptr<cloudsync::CloudKitManager> manager;
    std::shared_ptr<persistence::PersistenceManager> persistence;
    std::unique_ptr<cloudsync::SyncChains> chains;

    ~Device()
    {
        // Operations still running may use the chains and the stores, so they are cancelled and
        // waited for before either goes. The chains hold a bare pointer to the persistence manager
        // and therefore go first.
        if (manager) {
            manager->operationQueue().cancelAllOperations();
            manager->operationQueue().waitUntilAllOperationsAreFinished();
        }
        chains.reset();
        persistence.reset();
    }
};

class TwoDevicesTest : public DownloadTest {
protected:
    std::unique_ptr<Device> device(const QString &assets)
    {
        auto made = std::make_unique<Device>();
        made->defaults = std::make_unique<foundation::UserDefaults>(QStringLiteral("device"), made->data.path());
        // Each device gets the same user record name, which makes them installations of one
        // account.
        made->defaults->setString(QLatin1String(cloudsync::kServiceUserRecordNameKey), m_userRecordName);
        made->manager = std::make_unique<cloudsync::CloudKitManager>(*made->defaults);
        made->manager->endpoint()->setAddress(address());
        made->manager->endpoint()->setSessionToken(m_token);
        made->persistence = persistence::PersistenceManager::create(made->data.path(), {}).value();
        // The device ID callback captures this pointer rather than `made`, which is moved out on
        // return; the manager itself stays at its address on the heap.
        cloudsync::CloudKitManager *manager = made->manager.get();
        // The account scope is read once, here, and copied into the uploader, while the device ID
        // is asked for at each upload that has entries to send. User name, address and session
        // token are set before this point.
        made->chains = std::make_unique<cloudsync::SyncChains>(cloudsync::SyncChains::Dependencies{
            manager, made->persistence.get(), assets,
            testUploader(made->persistence.get(), manager->transport(), [manager] { return manager->deviceID(); }, assets,
                         manager->accountScope())});
        return made;
    }

    // True only if the sync started and reported success. A sync that refuses to start, reports
    // failure, or has not reported by the time the queue is empty (result still -1) gives false.
    static bool sync(Device &device)
    {
        // Atomic because the callback may run on another thread. It is captured by reference, so
        // the wait below must come before the return.
        std::atomic<int> result{-1};
        if (!device.chains->performFullSync([&](bool ok) { result.store(ok ? 1 : 0); }))
            return false;
        device.manager->operationQueue().waitUntilAllOperationsAreFinished();
        return result.load() == 1;
    }

    static void addFolder(Device &device, const QString &name, const QString &title, const QDateTime &lastUpdate)
    {
        auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                           device.persistence->coordinator().shared_from_this());
        context->performAndWait([&] {
            auto folder = context->insertNewObject<persistence::Folder>();
            folder->setRecordName(name);
            folder->setName(title);
            folder->setOrder(1);
            folder->setLastUpdate(lastUpdate);
            ASSERT_TRUE(context->assignObject(folder, device.persistence->sharedPersistentStore()).ok());
            ASSERT_TRUE(context->save().ok());
        });
    }

    // Renames the folder, or deletes it when no title is given; lastUpdate has no effect on a
    // deletion.
    static void change(Device &device, const QString &name, const std::optional<QString> &title, const QDateTime &lastUpdate)
    {
        auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                           device.persistence->coordinator().shared_from_this());
        context->performAndWait([&] {
            auto found = persistence::fetchObjects(QStringLiteral("Folder"), persistence::predicateFor(QStringLiteral("recordName = %@"), {name}),
                                                   *context, device.persistence->sharedPersistentStore());
            // On failure this leaves the lambda before anything is changed or saved; the calling
            // test continues, marked as failed.
            ASSERT_EQ(found.size(), 1) << name.toStdString();
            if (title) {
                auto folder = std::dynamic_pointer_cast<persistence::Folder>(found.first());
                folder->setName(*title);
                folder->setLastUpdate(lastUpdate);
            } else {
                context->deleteObject(found.first());
            }
            ASSERT_TRUE(context->save().ok());
        });
    }

    // Record name → folder name, of a device's "Shared" store.
    static QMap<QString, QString> folders(Device &device)
    {
        QMap<QString, QString> names;
        auto context = device.persistence->newWritingContext();
        context->performAndWait([&] {
            for (const auto &object : persistence::fetchObjects(QStringLiteral("Folder"), persistence::predicateFor(QStringLiteral("TRUEPREDICATE")),
                                                                *context, device.persistence->sharedPersistentStore())) {
                auto folder = std::dynamic_pointer_cast<persistence::Folder>(object);
                // Checked before the insert, because the map would silently replace the first of
                // two folders with the same record name. A folder without a record name must not
                // occur here, as the optional is dereferenced unchecked.
                EXPECT_FALSE(names.contains(*folder->recordName())) << "a duplicate";
                names.insert(*folder->recordName(), folder->name().value_or(QString()));
            }
        });
        return names;
    }

    // Record name → folder name, as the service holds them.
    QMap<QString, QString> serviceFolders()
    {
        // Uses the fixture's own transport and no device's stores, so the answer does not depend
        // on what a device believes it has synced.
        auto fetch = std::make_shared<cloud::FetchRecordZoneChangesOperation>(
            m_other, cloud::DatabaseScope::Private,
            QList<cloud::FetchRecordZoneChangesOperation::ZoneConfiguration>{{cloud::RecordZoneID::myZone(), std::nullopt, 0, {}}});
        QMap<QString, QString> names;
        // Records are not filtered by type, so comparing the result with the expected map also
        // shows that nothing but the folders was uploaded. A missing or non-text name is listed as
        // an empty string.
        fetch->recordChangedBlock = [&](const cloud::Record &record) {
            const auto value = record.value(QStringLiteral("name"));
            names.insert(record.recordID().recordName, value && cloud::scalarAs<QString>(*value) ? *cloud::scalarAs<QString>(*value) : QString());
        };
        fetch->recordWithIDWasDeletedBlock = [&](const cloud::RecordID &id, const QString &) { names.remove(id.recordName); };
        fetch->start();
        fetch->waitUntilFinished();
        return names;
    }
};

// A fixed instant; the edits below are placed by seconds after it.
const QDateTime kStart = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);

}  // namespace

// Offline edits on both machines converge, the later edit winning only where both changed; a deletion
// stays deleted; and nothing is uploaded that lost.
TEST_F(TwoDevicesTest, OfflineEditsOnBothMachinesConverge)
{
    auto a = device(m_assets.path());
    auto b = device(m_assets.path());
    const QString both = folderName();
    const QString deletedOnB = folderName();
    const QString onlyA = folderName();
    addFolder(*a, both, QStringLiteral("start"), kStart);
    addFolder(*a, deletedOnB, QStringLiteral("start"), kStart);
    addFolder(*a, onlyA, QStringLiteral("start"), kStart);
    ASSERT_TRUE(sync(*a));
    ASSERT_TRUE(sync(*b));
    // The edits below need this common starting point: both devices hold the three folders before
    // they diverge.
    ASSERT_EQ(folders(*b), folders(*a));

    // Both devices change this folder, at +10 and +20 seconds. B's later edit must win although A
    // syncs first.
    change(*a, both, QStringLiteral("A's edit"), kStart.addSecs(10));
    change(*b, both, QStringLiteral("B's later edit"), kStart.addSecs(20));
    // A's edit at +30 is the latest date in the test, and the deletion still has to win: a date
    // decides between two edits, not between an edit and a deletion.
    change(*a, deletedOnB, QStringLiteral("A edits what B deletes"), kStart.addSecs(30));
    change(*b, deletedOnB, std::nullopt, kStart.addSecs(5));
    // At +1 this is the earliest edit, but B never touched the folder, so there is nothing for it
    // to lose against.
    change(*a, onlyA, QStringLiteral("only A"), kStart.addSecs(1));

    // The first sync sends A's edits, the second lets B meet them with its own changes pending,
    // and the third brings the outcome to A. The fourth shows that one more sync on B leaves that
    // outcome in place.
    ASSERT_TRUE(sync(*a));
    ASSERT_TRUE(sync(*b));
    ASSERT_TRUE(sync(*a));
    ASSERT_TRUE(sync(*b));

    const QMap<QString, QString> expected{{both, QStringLiteral("B's later edit")}, {onlyA, QStringLiteral("only A")}};
    EXPECT_EQ(folders(*a), expected);
    EXPECT_EQ(folders(*b), expected);
    EXPECT_EQ(serviceFolders(), expected) << "the deletion stays deleted on the service too";
}

// Machine A's clock runs an hour ahead. B edits after it has A's edit; even when B's next fetch starts
// from the beginning (its tokens lost), A's old version with the later date does not beat B's edit.
TEST_F(TwoDevicesTest, AClockAnHourAheadChangesNoOutcome)
{
    auto a = device(m_assets.path());
    auto b = device(m_assets.path());
    const QString name = folderName();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A's date lies 3595 seconds after the one B uses below, so comparing dates alone would pick
    // the older edit.
    addFolder(*a, name, QStringLiteral("A, clock ahead"), now.addSecs(3600));
    ASSERT_TRUE(sync(*a));
    ASSERT_TRUE(sync(*b));
    change(*b, name, QStringLiteral("B, afterwards"), now.addSecs(5));

    // B loses its tokens (as after an expired one): everything comes again, A's record among it.
    const cloudsync::SyncMetadataKeys keys(b->manager->accountScope());
    // A save with metadata and no object changes. It settles no change tokens, so B's edit stays
    // pending.
    auto forget = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                      b->persistence->coordinator().shared_from_this());
    forget->performAndWait([&] {
        store::SaveMetadata metadata;
        metadata.store = b->persistence->sharedPersistentStore();
        // Both the database and the zone token are removed, so neither level lets the next fetch
        // skip A's record. The record tags are left in place.
        metadata.values.insert(keys.databaseToken(cloud::DatabaseScope::Private), std::nullopt);
        metadata.values.insert(keys.zoneToken(cloud::DatabaseScope::Private, cloud::RecordZoneID::myZone()), std::nullopt);
        ASSERT_TRUE(forget->addSaveMetadata(metadata).ok());
        ASSERT_TRUE(forget->save().ok());
    });
    ASSERT_TRUE(sync(*b));
    // A must now accept a record dated earlier than its own copy, having no pending change of its
    // own.
    ASSERT_TRUE(sync(*a));
    const QMap<QString, QString> expected{{name, QStringLiteral("B, afterwards")}};
    EXPECT_EQ(folders(*a), expected);
    EXPECT_EQ(folders(*b), expected);
    EXPECT_EQ(serviceFolders(), expected);
}
