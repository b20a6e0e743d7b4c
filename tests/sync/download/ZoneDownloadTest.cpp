#include "DownloadFixture.h"

#include "persistence/entities/Note.h"
#include "platform/store/SaveMetadata.h"
#include "sync/download/FetchRecordChangesForCloudKitZoneOperation.h"
#include "sync/download/ServerRecordWriter.h"
#include "sync/download/SyncMetadataKeys.h"

using namespace downloadtest;

namespace {

const QDateTime kWrittenThere = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);

// The user's own library ("Cloud" store) brought down from a zone of its own: only that zone's feed is
// read, what it brings lands in the "Cloud" store with its token, and a deletion there is one here.
class ZoneDownloadTest : public DownloadTest {
protected:
    // One fetch of the zone written into the "Cloud" store; the writer's outcome, or none when either
    // step failed.
    std::optional<cloudsync::ServerRecordWriter::Outcome> pull()
    {
        store::PersistentStore *cloudStore = m_persistence->cloudPersistentStore();
        cloudsync::FetchRecordChangesForCloudKitZoneOperation::Dependencies fetching{
            m_manager->transport(), &m_persistence->coordinator(), cloudStore, m_manager->accountScope(), 0, m_assets.path()};
        fetching.zone = cloud::RecordZoneID::libraryMirror();
        auto fetch = std::make_shared<cloudsync::FetchRecordChangesForCloudKitZoneOperation>(fetching, cloud::DatabaseScope::Private);
        fetch->start();
        fetch->waitUntilFinished();
        const cloudsync::FetchedChanges changes = fetch->result();
        EXPECT_FALSE(changes.error) << changes.error->message.toStdString();
        if (changes.error)
            return std::nullopt;
        cloudsync::ServerRecordWriter writer(
            {m_persistence.get(), m_manager->deviceID(), m_manager->accountScope(), m_assets.path(), cloudStore});
        auto written = writer.write(cloud::DatabaseScope::Private, changes);
        EXPECT_TRUE(written.ok()) << (written.ok() ? std::string() : written.error().message.toStdString());
        return written.ok() ? std::optional(written.value()) : std::nullopt;
    }

    int countIn(store::PersistentStore *store, const QString &entity, const QString &name)
    {
        auto context = m_persistence->newWritingContext();
        int count = 0;
        context->performAndWait([&] {
            count = int(persistence::fetchObjects(entity, persistence::predicateFor(QStringLiteral("recordName = %@"), {name}),
                                                  *context, store)
                            .size());
        });
        m_keptContexts.append(context);
        return count;
    }
};

TEST_F(ZoneDownloadTest, TheZonesRecordsLandInTheCloudStoreWithTheirTokenAndADeletionFollows)
{
    // Before any machine made the zone there is nothing to bring, and that is no failure.
    auto nothing = pull();
    ASSERT_TRUE(nothing);
    EXPECT_EQ(nothing->applied, 0);

    auto zone = std::make_shared<cloud::ModifyRecordZonesOperation>(
        m_other, cloud::DatabaseScope::Private, QList{cloud::RecordZoneID::libraryMirror()}, QList<cloud::RecordZoneID>{});
    zone->start();
    zone->waitUntilFinished();
    ASSERT_FALSE(zone->error());
    const QString folder = folderName();
    const QString note = QStringLiteral("Note.") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    cloud::Record noteRecord(QStringLiteral("Note"), cloud::RecordID{note, cloud::RecordZoneID::libraryMirror()});
    noteRecord.setValue(QStringLiteral("name"), cloud::RecordScalar{QStringLiteral("Lecture")});
    noteRecord.setValue(QStringLiteral("lastUpdate"), cloud::RecordScalar{kWrittenThere});
    noteRecord.setValue(QStringLiteral("deviceid"), cloud::RecordScalar{QStringLiteral("other-device")});
    modifyOnService({inMirror(folderRecord(folder, QStringLiteral("Physics"), kWrittenThere)), noteRecord});

    auto first = pull();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->applied, 2);
    store::PersistentStore *cloudStore = m_persistence->cloudPersistentStore();
    EXPECT_EQ(countIn(cloudStore, QStringLiteral("Folder"), folder), 1);
    EXPECT_EQ(countIn(cloudStore, QStringLiteral("Note"), note), 1);
    EXPECT_EQ(countIn(m_persistence->sharedPersistentStore(), QStringLiteral("Folder"), folder), 0) << "nothing went to the \"Shared\" store";
    auto log = store::ChangeLog(m_persistence->coordinator(), cloudStore).entriesAfter(0);
    ASSERT_TRUE(log.ok());
    EXPECT_TRUE(log.value().isEmpty()) << "what came from the service is no local change to send back";

    // The token was committed with the records: the next pull asks only for what is new.
    auto again = pull();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->applied, 0);
    EXPECT_EQ(countIn(cloudStore, QStringLiteral("Folder"), folder), 1) << "nothing doubled";

    modifyOnService({}, {cloud::RecordID{note, cloud::RecordZoneID::libraryMirror()}});
    auto removed = pull();
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->deleted, 1);
    EXPECT_EQ(countIn(cloudStore, QStringLiteral("Note"), note), 0);
    EXPECT_EQ(countIn(cloudStore, QStringLiteral("Folder"), folder), 1);
}

}  // namespace
