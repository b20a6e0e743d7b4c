/*
 * Checks a centre that hands each post to the observers whose name and sender filters match, at
 * once on the posting thread or, if the observer gave a queue, as an item on that queue.
 * addObserver returns a Subscription that owns the registration: cancelling or destroying it ends
 * delivery, even of items already queued, so the tests keep it in a local for as long as calls are
 * expected. Tests that need a delivery to stay pending block the serial queue with an item that
 * waits for a release flag, cancel, set the flag and then drain the queue with an empty sync.
 */
#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/DispatchQueue.h"

#include "support/WaitHelpers.h"

#include <QObject>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using foundation::DispatchQueue;
using foundation::Notification;
using foundation::NotificationCenter;

namespace {

TEST(NotificationCenterTest, DeliversByNameAndSender)
{
    // A sender is compared by address alone, so any object will do, and its value plays no part.
    const int senderA = 0;
    QObject senderB;  // a QObject sender works the same way
    // One row of the filter table. A null observed sender accepts posts from any sender or none,
    // while a given one refuses both another sender and a post without a sender.
    struct Case {
        const char *what;
        QString observedName;
        const void *observedSender;
        QString postedName;
        const void *postedSender;
        bool delivered;
    };
    const Case cases[] = {
        {"same name, any sender", "changed", nullptr, "changed", &senderA, true},
        {"same name, no sender posted", "changed", nullptr, "changed", nullptr, true},
        {"other name", "changed", nullptr, "other", &senderA, false},
        {"same name and sender", "changed", &senderA, "changed", &senderA, true},
        {"QObject sender", "changed", &senderB, "changed", &senderB, true},
        {"other sender", "changed", &senderA, "changed", &senderB, false},
        {"sender observed, none posted", "changed", &senderA, "changed", nullptr, false},
        {"every name", "", nullptr, "anything", nullptr, true},
        {"every name of one sender", "", &senderA, "anything", &senderB, false},
        {"names are case sensitive", "changed", nullptr, "Changed", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new centre for each row keeps the registration of one row from counting posts of the
        // next.
        NotificationCenter center;
        int calls = 0;
        const auto subscription = center.addObserver(c.observedName, c.observedSender, nullptr,
                                                     [&](const Notification &) { ++calls; });
        center.post(c.postedName, c.postedSender);
        EXPECT_EQ(calls, c.delivered ? 1 : 0);
    }
}

TEST(NotificationCenterTest, SynchronousDeliveryCarriesTheNotificationOnThePostingThread)
{
    NotificationCenter center;
    const int sender = 0;
    // Written on the posting thread and read here after join, which orders the two accesses, so no
    // lock is needed.
    Notification received;
    std::thread::id deliveredOn;
    const auto subscription =
        center.addObserver(QStringLiteral("tagAddedNotify"), nullptr, nullptr, [&](const Notification &n) {
            received = n;
            deliveredOn = std::this_thread::get_id();
        });
    std::thread poster([&] {
        center.post(QStringLiteral("tagAddedNotify"), &sender,
                    {{QStringLiteral("tag"), QStringLiteral("red")}});
    });
    // Has to be read before join: a joined std::thread no longer has the id of the thread it ran.
    const auto posterId = poster.get_id();
    poster.join();
    EXPECT_EQ(deliveredOn, posterId);
    EXPECT_EQ(received.name, QStringLiteral("tagAddedNotify"));
    EXPECT_EQ(received.sender, &sender);
    EXPECT_EQ(received.userInfo.value(QStringLiteral("tag")).toString(), QStringLiteral("red"));
}

TEST(NotificationCenterTest, QueuedDeliveryRunsOnTheObserversQueue)
{
    NotificationCenter center;
    DispatchQueue queue(QStringLiteral("observer"));
    std::atomic<int> calls{0};
    std::atomic<bool> onQueue{false};
    const auto subscription =
        center.addObserver(QStringLiteral("n"), nullptr, &queue, [&](const Notification &) {
            onQueue = queue.isCurrent();
            ++calls;
        });
    center.post(QStringLiteral("n"));
    // post only queues the delivery. This empty item runs behind it, so the counters are final
    // when sync returns.
    queue.sync([] {});
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(onQueue);
}

TEST(NotificationCenterTest, MainQueueDeliveryRunsOnTheMainThread)
{
    NotificationCenter center;
    DispatchQueue worker(QStringLiteral("poster"));
    bool delivered = false;
    bool onMain = false;
    const auto subscription = center.addObserver(QStringLiteral("iCloudStateChangedNotification"), nullptr,
                                                 &DispatchQueue::main(), [&](const Notification &) {
                                                     onMain = DispatchQueue::main().isCurrent();
                                                     delivered = true;
                                                 });
    // The main thread sits in sync while the post is made, so the delivery stays in the main queue
    // until the event loop turns below. Both flags are written and read on the main thread and
    // need no atomics.
    worker.sync([&] { center.post(QStringLiteral("iCloudStateChangedNotification")); });
    EXPECT_FALSE(delivered);  // asynchronous, even though the main thread is waiting in sync
    ASSERT_TRUE(test::spinUntil([&] { return delivered; }));
    EXPECT_TRUE(onMain);
}

TEST(NotificationCenterTest, RemovedObserverIsNotCalledForQueuedDeliveriesStillPending)
{
    NotificationCenter center;
    DispatchQueue queue(QStringLiteral("pending"));
    std::atomic<bool> release{false};
    // Occupies the queue's worker, so that the delivery posted below is still waiting when the
    // observer is removed.
    queue.async([&] { test::waitUntil([&] { return release.load(); }); });
    std::atomic<int> calls{0};
    auto subscription =
        center.addObserver(QStringLiteral("n"), nullptr, &queue, [&](const Notification &) { ++calls; });
    center.post(QStringLiteral("n"));
    // The order post, cancel, release is what matters: the delivery is already in the queue, so
    // cancel has to stop more than future posts.
    subscription.cancel();
    release = true;
    queue.sync([] {});
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenterTest, RemovingObserversDuringDelivery)
{
    NotificationCenter center;
    std::vector<std::string> calls;
    // Declared ahead of the observers so that their callbacks can capture them by reference; they
    // hold no registration until assigned below.
    foundation::Subscription second;
    foundation::Subscription self;
    const auto first = center.addObserver(QStringLiteral("n"), nullptr, nullptr, [&](const Notification &) {
        calls.push_back("first");
        second.cancel();  // removes a later observer of the same post
    });
    second = center.addObserver(QStringLiteral("n"), nullptr, nullptr,
                                [&](const Notification &) { calls.push_back("second"); });
    // The centre has to keep this callback alive until it returns, although the callback ends its
    // own registration.
    self = center.addObserver(QStringLiteral("n"), nullptr, nullptr, [&](const Notification &) {
        calls.push_back("self");
        self.cancel();  // removes itself while running
    });
    // The first post calls "first", which removes "second" before its turn, and then "self", which
    // removes itself. The second post finds only "first", which makes three entries in all.
    center.post(QStringLiteral("n"));
    center.post(QStringLiteral("n"));
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "self", "first"}));
}

TEST(NotificationCenterTest, ObserverAddedDuringDeliveryFirstSeesTheNextPost)
{
    NotificationCenter center;
    int lateCalls = 0;
    bool added = false;
    foundation::Subscription late;
    const auto subscription =
        center.addObserver(QStringLiteral("n"), nullptr, nullptr, [&](const Notification &) {
            // Only the first post may add the observer: assigning to late again would end the
            // registration that the second post is meant to reach.
            if (!added) {
                added = true;
                late = center.addObserver(QStringLiteral("n"), nullptr, nullptr,
                                          [&](const Notification &) { ++lateCalls; });
            }
        });
    // Delivery of this post is under way when the new observer joins, so the count stays at 0 here
    // and becomes 1 with the next post.
    center.post(QStringLiteral("n"));
    EXPECT_EQ(lateCalls, 0);
    center.post(QStringLiteral("n"));
    EXPECT_EQ(lateCalls, 1);
}

TEST(NotificationCenterTest, PostingFromInsideADeliveryDeliversTheNestedNotification)
{
    NotificationCenter center;
    std::vector<QString> seen;
    // The null name lets this observer see the nested post as well, and the test for "outer" stops
    // the recursion after one level. A centre that held a non-recursive lock while calling
    // observers would deadlock here.
    const auto subscription = center.addObserver(QString(), nullptr, nullptr, [&](const Notification &n) {
        seen.push_back(n.name);
        if (n.name == QStringLiteral("outer"))
            center.post(QStringLiteral("inner"));
    });
    center.post(QStringLiteral("outer"));
    EXPECT_EQ(seen, (std::vector<QString>{QStringLiteral("outer"), QStringLiteral("inner")}));
}

TEST(NotificationCenterTest, InvalidAndRepeatedRemovalsAreHarmless)
{
    NotificationCenter center;
    int calls = 0;
    auto subscription =
        center.addObserver(QStringLiteral("n"), nullptr, nullptr, [&](const Notification &) { ++calls; });
    EXPECT_TRUE(subscription.isActive());
    // An empty callback is not registered, so the subscription handed back is inactive from the
    // start.
    EXPECT_FALSE(center.addObserver(QStringLiteral("n"), nullptr, nullptr, {}).isActive());
    // A default subscription has no registration to end, so cancel does nothing.
    foundation::Subscription().cancel();
    subscription.cancel();
    // Finds nothing left to end. The post that follows confirms that the first cancel took effect.
    subscription.cancel();
    center.post(QStringLiteral("n"));
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenterTest, DestroyingTheSubscriptionEndsTheRegistration)
{
    NotificationCenter center;
    int calls = 0;
    {
        // Has to be a named local: a discarded return value would be destroyed at once and end the
        // registration before the post.
        const auto subscription =
            center.addObserver(QStringLiteral("n"), nullptr, nullptr, [&](const Notification &) { ++calls; });
        center.post(QStringLiteral("n"));
    }
    // The subscription's destructor has run at the end of the block, so this post reaches nobody
    // and the count stays at 1.
    center.post(QStringLiteral("n"));
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenterTest, ASubscriptionMayOutliveItsCentre)
{
    DispatchQueue queue(QStringLiteral("pending"));
    std::atomic<bool> release{false};
    queue.async([&] { test::waitUntil([&] { return release.load(); }); });
    std::atomic<int> calls{0};
    // Declared outside the block below so that it is still held when the centre is destroyed.
    foundation::Subscription subscription;
    {
        NotificationCenter center;
        subscription =
            center.addObserver(QStringLiteral("n"), nullptr, &queue, [&](const Notification &) { ++calls; });
        center.post(QStringLiteral("n"));  // queued behind the blocked item
    }
    subscription.cancel();  // the centre is gone; the queued delivery must still be stopped
    release = true;
    queue.sync([] {});
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(subscription.isActive());
}

TEST(NotificationCenterTest, DefaultCenterIsOneInstance)
{
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
    int calls = 0;
    // This centre lives on after the test, so the registration has to end before the captured
    // counter does. Being declared after the counter, the subscription would also be destroyed
    // before it if the cancel below were not reached.
    auto subscription = NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("refreshTrashStateNotification"), nullptr, nullptr,
        [&](const Notification &) { ++calls; });
    NotificationCenter::defaultCenter().post(QStringLiteral("refreshTrashStateNotification"));
    subscription.cancel();
    NotificationCenter::defaultCenter().post(QStringLiteral("refreshTrashStateNotification"));
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenterTest, ConcurrentPostsAddsAndRemovals)
{
    NotificationCenter center;
    // Atomic because the three posters deliver on their own threads and may be inside the callback
    // together.
    std::atomic<int> delivered{0};
    std::atomic<bool> stop{false};
    auto steady =
        center.addObserver(QStringLiteral("n"), nullptr, nullptr, [&](const Notification &) { ++delivered; });
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 300; ++i)
                center.post(QStringLiteral("n"));
        });
    }
    // Keeps adding and removing an observer of the same name, so that the centre's registrations
    // change while posts are being delivered.
    threads.emplace_back([&] {
        while (!stop) {
            auto subscription =
                center.addObserver(QStringLiteral("n"), nullptr, nullptr, [](const Notification &) {});
            subscription.cancel();
        }
    });
    // Joins only the posters, which end by themselves. The adding thread, last in the vector,
    // loops until stop is set, so joining it here would hang.
    for (int t = 0; t < 3; ++t)
        threads[t].join();
    stop = true;
    threads.back().join();
    steady.cancel();
    // Three posters with 300 posts each make 900. The steady observer was registered before the
    // threads started, so the changes around it must not cost it a single call.
    EXPECT_EQ(delivered, 900);
}

}  // namespace
