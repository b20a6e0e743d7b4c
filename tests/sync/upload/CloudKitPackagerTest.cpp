/*
 * Checks when the packager asks for an upload and what it tells it, with no store or service
 * behind it: saves go in through addSavedChanges(), and callbacks count, time or record the
 * requests that come out. With a tick above zero the countdown ends on the main thread, so tests
 * must keep running events with spinOnce() or spinFor() for anything to happen. With a zero tick
 * the request comes from the saving thread itself. make() builds a new packager for tests that
 * need other callbacks, and TearDown() destroys it while the rest of the fixture is still there.
 */
#include "sync/upload/CloudKitPackager.h"

#include "persistence/entities/EntityModel.h"
#include "platform/store/Model.h"
#include "support/WaitHelpers.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using cloudsync::CloudKitPackager;
using namespace std::chrono_literals;

namespace {

// The countdown with a short tick, and an upload that only counts and times its calls.
class CloudKitPackagerTest : public ::testing::Test {
protected:
    // The timing checks are multiples of this: a countdown of about three ticks lasts about 450
    // ms.
    static constexpr auto kTick = 150ms;

    void SetUp() override { make(); }
    // Replaces the packager and restarts the clock, but leaves the counters as they are. The
    // counting upload is filled in when the caller gave none, so a test can set other callbacks
    // and still read uploads.
    void make(CloudKitPackager::Dependencies dependencies = {})
    {
        if (!dependencies.upload)
            dependencies.upload = [this](bool libraryChanged) {
                lastLibraryChanged.store(libraryChanged);
                uploads.fetch_add(1);
                // Each upload overwrites this, so it holds the time of the latest one; the tests
                // read it after a single upload.
                firstUploadAfter.store(clock.elapsed(), std::memory_order_relaxed);
            };
        packager = std::make_unique<CloudKitPackager>(std::move(dependencies));
        packager->setTickInterval(kTick);
        clock.start();
    }
    void TearDown() override
    {
        // The packager goes first, then events run briefly, so callbacks still queued meet a live
        // fixture and not one half destroyed.
        packager.reset();
        test::spinFor(20ms);
    }

    // Makes a save with count distinct object IDs, numbered from firstKey: inserted(150, 1000)
    // gives keys 1000 to 1149. Saves meant to count separately need key ranges that do not
    // overlap, because an object already pending is not counted twice.
    persistence::SavedChanges inserted(int count, int firstKey = 1)
    {
        persistence::SavedChanges changes;
        changes.date = QDateTime::currentDateTimeUtc();
        for (int i = 0; i < count; ++i)
            changes.privateInserted << store::ObjectID::permanent(model->entity(QStringLiteral("Annotation")), nullptr, firstKey + i);
        return changes;
    }

    std::shared_ptr<const store::Model> model = persistence::persistenceModel();
    std::unique_ptr<CloudKitPackager> packager;
    // Atomic because an upload may be asked for on a saving thread while the test's thread reads
    // the counters.
    std::atomic<int> uploads{0};
    std::atomic<bool> lastLibraryChanged{false};
    std::atomic<qint64> firstUploadAfter{0};
    QElapsedTimer clock;
};

TEST_F(CloudKitPackagerTest, OneSaveIsUploadedOnceAboutThreeTicksLater)
{
    packager->addSavedChanges(inserted(5));
    EXPECT_EQ(packager->pendingInsertedCount(), 5);
    ASSERT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return uploads.load() > 0;
    }, 10s));
    // At least 300 ms, one tick less than the expected 450, which leaves room for timer
    // inaccuracy.
    EXPECT_GE(firstUploadAfter.load(), 2 * kTick.count()) << "not before the saves paused";
    // 900 ms is twice a whole countdown, so a second upload for the same save would show up.
    test::spinFor(6 * kTick);
    EXPECT_EQ(uploads.load(), 1);
    EXPECT_EQ(packager->pendingCount(), 0);
}

TEST_F(CloudKitPackagerTest, EverySaveStartsTheCountAgainAndMoreThanAHundredFlushAtTheNextTick)
{
    // Saves one and a half ticks apart for several ticks: no upload until they pause.
    for (int i = 0; i < 5; ++i) {
        packager->addSavedChanges(inserted(1, 10 + i));
        // The gap of 225 ms is shorter than the countdown, but five of them make 1125 ms. If a
        // save did not start the count again, an upload would fall inside this loop.
        test::spinFor(kTick * 3 / 2);
        EXPECT_EQ(uploads.load(), 0) << "save " << i;
    }
    ASSERT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return uploads.load() > 0;
    }, 10s));
    EXPECT_EQ(uploads.load(), 1);

    // Both are reset, or the wait below would end at once on the earlier upload and the time would
    // include the first half of the test.
    uploads = 0;
    clock.restart();
    packager->addSavedChanges(inserted(150, 1000));
    ASSERT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return uploads.load() > 0;
    }, 10s));
    // The limit is 375 ms: more than one tick with some slack, yet below the 450 ms of a full
    // countdown.
    EXPECT_LT(firstUploadAfter.load(), 2 * kTick.count() + kTick.count() / 2) << "within about one tick";
}

// The library's mirroring rounds only after saves that changed the library (or when it owes a round).
// With a zero tick there is no countdown: the upload is asked for without the main thread's turns,
// once for saves that arrive together, and again for a save after it.
TEST_F(CloudKitPackagerTest, AZeroTickAsksAtOnceWithoutTheMainThread)
{
    packager->setTickInterval(0ms);
    std::thread saver([&] {
        for (int i = 0; i < 5; ++i)
            packager->addSavedChanges(inserted(1, 20 + i));
    });
    saver.join();
    // Waited for without running the main thread's events.
    ASSERT_TRUE(test::waitUntil([&] { return uploads.load() > 0; }, 10s));
    std::this_thread::sleep_for(50ms);
    // How the five saves are grouped depends on timing, so any number from one to five is right;
    // what must hold is that nothing stays pending.
    EXPECT_LE(uploads.load(), 5);
    EXPECT_EQ(packager->pendingCount(), 0);

    const int before = uploads.load();
    packager->addSavedChanges(inserted(1, 40));
    EXPECT_TRUE(test::waitUntil([&] { return uploads.load() > before; }, 10s)) << "a later save asks again";
}

TEST_F(CloudKitPackagerTest, AnUploadIsToldWhetherItsSavesChangedTheLibrary)
{
    persistence::SavedChanges library;
    library.date = QDateTime::currentDateTimeUtc();
    // This save carries no objects, just the flag, and joins the countdown the first save started.
    // The flag must survive the merging of a save that has it with one that does not.
    library.libraryChanged = true;
    packager->addSavedChanges(inserted(1));
    packager->addSavedChanges(library);
    ASSERT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return uploads.load() == 1;
    }, 10s));
    EXPECT_TRUE(lastLibraryChanged.load());

    packager->addSavedChanges(inserted(1, 2));
    ASSERT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return uploads.load() == 2;
    }, 10s));
    EXPECT_FALSE(lastLibraryChanged.load()) << "the first countdown's library change was told once";
}

TEST_F(CloudKitPackagerTest, AnObjectPendingAsInsertedIsNotPendingAgainAsUpdated)
{
    auto first = inserted(1);
    packager->addSavedChanges(first);
    persistence::SavedChanges again;
    again.privateModified = first.privateInserted;
    // The same ID is listed twice as modified and is already pending as inserted, so both kinds of
    // duplicate are covered.
    again.privateModified << first.privateInserted;
    packager->addSavedChanges(again);
    // No events have run since the saves, so the countdown cannot have emptied the pending set
    // before it is counted.
    EXPECT_EQ(packager->pendingCount(), 1);
    EXPECT_EQ(packager->pendingInsertedCount(), 1);
}

TEST_F(CloudKitPackagerTest, NothingIsAskedForWithoutChangesWithSyncOffOrWhileAFullSyncIsDue)
{
    packager->addSavedChanges({});
    test::spinFor(5 * kTick);
    EXPECT_EQ(uploads.load(), 0) << "an empty save starts nothing";

    std::atomic<bool> on{false};
    CloudKitPackager::Dependencies off;
    off.isSyncEnabled = [&] { return on.load(); };
    make(std::move(off));
    packager->addSavedChanges(inserted(3));
    // An explicit flush skips the countdown, so it shows that the switch is checked there too.
    packager->flush();
    test::spinFor(5 * kTick);
    EXPECT_EQ(uploads.load(), 0) << "sync off sends nothing";

    std::atomic<int> fullSyncs{0};
    CloudKitPackager::Dependencies failed;
    // With this answering true, the countdown's end must lead to fullSync in place of upload.
    failed.lastUploadFailedWhileIdle = [] { return true; };
    failed.fullSync = [&] { fullSyncs.fetch_add(1); };
    make(std::move(failed));
    packager->addSavedChanges(inserted(3));
    ASSERT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return fullSyncs.load() > 0;
    }, 10s));
    EXPECT_EQ(uploads.load(), 0) << "after a failed upload a full sync runs instead";
    // The pending changes are dropped from the count because the full sync takes them over.
    EXPECT_EQ(packager->pendingCount(), 0);
}

// The upload is asked for on the thread that ends the count, with no queue of the packager's between:
// the main thread at the countdown's end, the saving thread itself with a zero tick.
TEST_F(CloudKitPackagerTest, TheUploadIsAskedForOnTheThreadThatEndsTheCount)
{
    std::mutex mutex;
    std::vector<std::thread::id> askedOn;
    auto recordThread = [&](bool) {
        std::lock_guard lock(mutex);
        askedOn.push_back(std::this_thread::get_id());
        uploads.fetch_add(1);
    };
    const struct {
        const char *name;
        std::chrono::milliseconds tick;
        bool fromMainThread;
    } cases[] = {{"a countdown", kTick, true}, {"a zero tick", 0ms, false}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        CloudKitPackager::Dependencies dependencies;
        dependencies.upload = recordThread;
        make(std::move(dependencies));
        // Set after make(), which puts the tick back to kTick.
        packager->setTickInterval(each.tick);
        askedOn.clear();
        uploads = 0;
        std::thread::id saving;
        // Both cases save from a second thread, so an upload on the main thread can be told from
        // one on the saving thread. The join makes the saved thread ID readable without a lock.
        std::thread saver([&] {
            saving = std::this_thread::get_id();
            packager->addSavedChanges(inserted(1));
        });
        saver.join();
        ASSERT_TRUE(test::waitUntil([&] {
            test::spinOnce();
            return uploads.load() > 0;
        }, 10s));
        std::lock_guard lock(mutex);
        ASSERT_EQ(askedOn.size(), 1u);
        EXPECT_EQ(askedOn.front(), each.fromMainThread ? std::this_thread::get_id() : saving);
    }
}

// An upload that saves at once (on the thread that asked for it) asks again from inside the flush.
TEST_F(CloudKitPackagerTest, ASaveMadeByTheUploadItselfIsAskedForAgain)
{
    CloudKitPackager::Dependencies dependencies;
    dependencies.upload = [this](bool) {
        // fetch_add returns the count before the call, so the first upload alone saves again;
        // otherwise each upload would cause another without end. The nested save enters the
        // packager while it is still inside the callback, so the callback must not run under a
        // lock that addSavedChanges() needs.
        if (uploads.fetch_add(1) == 0)
            packager->addSavedChanges(inserted(1, 7));
    };
    make(std::move(dependencies));
    packager->setTickInterval(0ms);
    packager->addSavedChanges(inserted(1));
    EXPECT_TRUE(test::waitUntil([&] {
        test::spinOnce();
        return uploads.load() >= 2;
    }, 10s));
    EXPECT_EQ(packager->pendingCount(), 0);
}

}  // namespace
