#include "UploadFixture.h"

#include "sync/upload/CloudKitPackager.h"

#include <functional>
#include <optional>

using namespace uploadtest;
using cloudsync::UploadResult;

namespace {

// The service answers slowly enough (a few requests a second, then "ask again later") that a test can
// stop it between two batches of one upload.
class SlowServiceUploadTest : public UploadFixture {
protected:
    QStringList serviceArguments() const override { return {QStringLiteral("--rate-limit"), QStringLiteral("3")}; }

    int acceptedModifyRequests() const
    {
        QFile file(requestLogPath());
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        return int(file.readAll().count("/v1/private/records/modify 200"));
    }

    // Uploads on a worker thread and runs `interrupt` once the service took two batches (the first
    // then acknowledged, as each goes after the last one's), before it took the last; returns the
    // upload's result, or none when it ended before it could be interrupted.
    std::optional<UploadResult> uploadInterrupted(const std::function<void()> &interrupt)
    {
        UploadResult result;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            result = m_uploader->uploadPendingChanges(shared());
            done.store(true);
        });
        const bool midway = test::waitUntil([&] { return acceptedModifyRequests() >= 2 || done.load(); }, std::chrono::seconds(60)) &&
                            !done.load();
        if (midway)
            interrupt();
        const bool ended = test::waitUntil([&] {
            test::spinOnce();
            return done.load();
        }, std::chrono::seconds(120));
        worker.join();
        EXPECT_TRUE(midway) << "the upload ended before it could be interrupted in the middle";
        EXPECT_TRUE(ended);
        if (!midway || !ended)
            return std::nullopt;
        return result;
    }
};

TEST_F(SlowServiceUploadTest, TheServiceKilledMidUploadAndStartedAgainLosesAndDoublesNothing)
{
    const QStringList names = makeLibrary(2, 700);
    makeZone();
    const qsizetype pendingAtStart = pendingEntries().size();

    const std::optional<UploadResult> interrupted = uploadInterrupted([&] { m_service->kill(); });
    ASSERT_TRUE(interrupted);
    const UploadResult &first = *interrupted;

    // No answer, or an answer cut off by the kill: either way a failure, never a success.
    EXPECT_EQ(first.outcome, UploadResult::Outcome::Failed);
    ASSERT_TRUE(first.error);
    EXPECT_TRUE(first.error->code == cloud::ErrorCode::NetworkFailure || first.error->code == cloud::ErrorCode::InternalError)
        << first.error->code << " " << first.error->message.toStdString();
    // The batch on its way when the service went may have been written without its answer arriving: it
    // is not acknowledged and goes again, which changes nothing there.
    EXPECT_GE(first.savedCount, 200);
    const qsizetype pendingAfterKill = pendingEntries().size();
    EXPECT_LT(pendingAfterKill, pendingAtStart) << "what the service took is acknowledged";
    EXPECT_GT(pendingAfterKill, 0) << "what it did not take stays pending";

    startService(quint16(address().port()));
    const UploadResult second = upload();
    ASSERT_TRUE(second.succeeded()) << (second.error ? second.error->message.toStdString() : "");
    EXPECT_TRUE(pendingEntries().isEmpty());
    // Every object once: the records the service holds are exactly the library's.
    const auto records = serviceRecords(names);
    EXPECT_EQ(records.size(), names.size());
    EXPECT_LE(first.savedCount + second.savedCount, pendingAtStart + 200) << "at most the batch cut off went twice";
}

// Quitting in the middle of an upload: the request on its way is cancelled, the run ends at once as
// cancelled, what the service took before stays acknowledged and the rest stays pending.
TEST_F(SlowServiceUploadTest, CancellingMidUploadStopsTheRequestOnItsWayAndKeepsTheRestPending)
{
    makeLibrary(1, 500);  // three batches
    makeZone();
    const qsizetype pendingAtStart = pendingEntries().size();

    const std::optional<UploadResult> interrupted = uploadInterrupted([&] { m_uploader->cancel(); });
    ASSERT_TRUE(interrupted);
    const UploadResult &result = *interrupted;
    const int acceptedAtEnd = acceptedModifyRequests();

    EXPECT_EQ(result.outcome, UploadResult::Outcome::Failed);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, cloud::ErrorCode::OperationCancelled) << result.error->message.toStdString();
    const qsizetype pending = pendingEntries().size();
    EXPECT_LT(pending, pendingAtStart) << "what the service took is acknowledged";
    EXPECT_GT(pending, 0) << "what it did not take stays pending";
    // Nothing more goes once cancelled, also after the service answered the request on its way.
    test::spinFor(std::chrono::milliseconds(700));
    EXPECT_LE(acceptedModifyRequests(), acceptedAtEnd + 1);
    const UploadResult later = upload();
    ASSERT_TRUE(later.error);
    EXPECT_EQ(later.error->code, cloud::ErrorCode::OperationCancelled);
    EXPECT_EQ(pendingEntries().size(), pending);
}

// Quitting while the packager counts down leaves the change in the change log; the next start uploads it.
TEST_F(UploadFixture, AChangeSavedJustBeforeQuittingIsUploadedAtTheNextStart)
{
    foundation::OperationQueue syncQueue;
    syncQueue.setMaxConcurrentOperationCount(1);
    std::atomic<int> uploads{0};
    auto makePackager = [&] {
        cloudsync::CloudKitPackager::Dependencies dependencies;
        dependencies.upload = [&](bool) {
            syncQueue.addOperation([&] {
                if (m_uploader && m_uploader->uploadPendingChanges(shared()).succeeded())
                    uploads.fetch_add(1);
            });
        };
        return std::make_unique<cloudsync::CloudKitPackager>(std::move(dependencies));
    };
    closeManager();
    auto packager = makePackager();
    openManager(packager.get());
    const QStringList names = makeLibrary(1, 1, QStringLiteral("Written at closing time"));
    EXPECT_GT(packager->pendingCount(), 0);

    // Quit within the countdown: the store and the packager go before it ends.
    closeManager();
    packager.reset();
    test::spinFor(std::chrono::milliseconds(200));
    syncQueue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(modifyRequests(), 0);
    EXPECT_EQ(uploads.load(), 0);

    // The next start: the store file reopened, and the start of sync flushes what it holds.
    packager = makePackager();
    openManager(packager.get());
    EXPECT_EQ(pendingEntries().size(), names.size() + 2) << "the change log kept every entry";
    packager->flush();
    ASSERT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return uploads.load() == 1;
    }, std::chrono::seconds(60)));
    syncQueue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(stringField(serviceRecords({names[0]}).value(names[0], cloud::Record(QString(), {})), QStringLiteral("name")),
              QStringLiteral("Written at closing time"));
    EXPECT_EQ(serviceRecords(names).size(), names.size());
    EXPECT_TRUE(pendingEntries().isEmpty());
    closeManager();
    packager.reset();
}

}  // namespace
