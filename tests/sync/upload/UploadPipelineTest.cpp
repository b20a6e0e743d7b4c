#include "UploadFixture.h"

#include "persistence/fetch/FetchHelpers.h"
#include "platform/foundation/UserDefaults.h"
#include "sync/CloudKitManager.h"
#include "sync/SyncDefaultsKeys.h"
#include "sync/upload/CloudKitPackager.h"
#include "sync/upload/UploadPipeline.h"

using namespace uploadtest;
using namespace std::chrono_literals;

namespace {

// The common save joined to the upload as the window joins them: a save reaches the service on its own
// once the packager's countdown ends, and with the sync switch off nothing at all is sent.
class UploadPipelineTest : public UploadFixture {
protected:
    void SetUp() override
    {
        UploadFixture::SetUp();
        ASSERT_TRUE(m_settings.isValid());
        m_defaults = std::make_unique<foundation::UserDefaults>(QStringLiteral("upload-pipeline-test"), m_settings.path());
        m_defaults->setString(QLatin1String(cloudsync::kServiceAddressKey), address().toString());
        m_sync = std::make_unique<cloudsync::CloudKitManager>(*m_defaults);
        m_sync->endpoint()->setSessionToken(m_token);
        m_pipeline = std::make_unique<cloudsync::UploadPipeline>(*m_manager, *m_sync, *m_defaults, m_assets.path(), &m_presenter);
        m_pipeline->packager().setTickInterval(50ms);
    }
    void TearDown() override
    {
        m_pipeline.reset();
        m_sync.reset();
        UploadFixture::TearDown();
    }

    QTemporaryDir m_settings;
    std::unique_ptr<foundation::UserDefaults> m_defaults;
    std::unique_ptr<cloudsync::CloudKitManager> m_sync;
    std::unique_ptr<cloudsync::UploadPipeline> m_pipeline;
};

TEST_F(UploadPipelineTest, ASaveReachesTheServiceAfterTheCountdownAndSyncOffSendsNothing)
{
    const QStringList names = makeLibrary(1, 2);
    ASSERT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return m_sync->syncDone_Private.load();
    }, 60s));
    EXPECT_FALSE(m_sync->uploadHasErrorPrivate.load());
    EXPECT_EQ(serviceRecords(names).size(), names.size());
    EXPECT_TRUE(pendingEntries().isEmpty());
    EXPECT_TRUE(m_defaults->date(QStringLiteral("LastCloudKitSyncTimestamp_private")).has_value());

    // The switch off: saves still go to the store and its change log, nothing to the service.
    m_defaults->setBool(QLatin1String(cloudsync::kICloudSyncPreferenceKey), false);
    m_sync->applySyncPreference();
    const int before = modifyRequests();
    QFile log(requestLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const qint64 logSize = log.size();
    write([&](store::ManagedObjectContext &context) {
        persistence::fetchObjectByRecordName<persistence::Note>(names[1], context)->setName(QStringLiteral("Offline"));
    });
    test::spinFor(600ms);
    m_sync->operationQueue().waitUntilAllOperationsAreFinished();
    EXPECT_EQ(modifyRequests(), before);
    EXPECT_EQ(QFileInfo(requestLogPath()).size(), logSize) << "not one request";
    EXPECT_FALSE(pendingEntries().isEmpty()) << "the change waits in the change log";

    // On again, the start of sync sends it.
    m_defaults->setBool(QLatin1String(cloudsync::kICloudSyncPreferenceKey), true);
    m_sync->applySyncPreference();
    m_pipeline->uploadPendingChanges();
    ASSERT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return pendingEntries().isEmpty();
    }, 60s));
    EXPECT_EQ(stringField(serviceRecords({names[1]}).value(names[1], cloud::Record(QString(), {})), QStringLiteral("name")),
              QStringLiteral("Offline"));
}

}  // namespace
