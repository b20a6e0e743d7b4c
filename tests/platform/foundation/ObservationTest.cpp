/*
 * Checks three small types on a single thread: a Subscription runs its callback once when its last
 * owner ends it, a WeakDelegate points at a listener without owning it, and a Result holds either
 * a value or an error.
 */
#include "platform/foundation/Result.h"
#include "platform/foundation/Subscription.h"
#include "platform/foundation/WeakDelegate.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>

namespace foundation {
namespace {

TEST(SubscriptionTest, DestroyingASubscriptionUnregistersExactlyOnce)
{
    int calls = 0;
    {
        Subscription subscription([&] { ++calls; });
        EXPECT_TRUE(subscription.isActive());
    }
    EXPECT_EQ(calls, 1);
}

TEST(SubscriptionTest, AMovedSubscriptionUnregistersOnlyFromItsNewOwner)
{
    int calls = 0;
    Subscription first([&] { ++calls; });
    Subscription second = std::move(first);
    EXPECT_FALSE(first.isActive());
    // The callback moved away with the registration, so cancelling the emptied object must leave
    // the count at 0.
    first.cancel();
    EXPECT_EQ(calls, 0);
    second.cancel();
    second.cancel();
    EXPECT_EQ(calls, 1);
}

TEST(SubscriptionTest, AssigningOverAnActiveSubscriptionEndsTheOldRegistration)
{
    int oldCalls = 0;
    int newCalls = 0;
    Subscription subscription([&] { ++oldCalls; });
    // The assignment ends the old registration at once. The temporary has handed its callback
    // over, so its own destruction must not run it.
    subscription = Subscription([&] { ++newCalls; });
    EXPECT_EQ(oldCalls, 1);
    EXPECT_EQ(newCalls, 0);
}

// Has no QObject base, so whether a delegate can notice the destruction depends on the concrete
// listener class.
struct Listener {
    virtual ~Listener() = default;
};
struct ObjectListener : QObject, Listener {};
struct PlainListener : Listener {};

TEST(WeakDelegateTest, AQObjectDelegateTurnsNullWhenDestroyed)
{
    auto listener = std::make_unique<ObjectListener>();
    WeakDelegate<Listener> delegate(listener.get());
    EXPECT_EQ(delegate.get(), listener.get());
    listener.reset();
    EXPECT_EQ(delegate.get(), nullptr);
    EXPECT_FALSE(delegate);
}

TEST(WeakDelegateTest, APlainDelegateStaysUntilCleared)
{
    PlainListener listener;
    WeakDelegate<Listener> delegate(&listener);
    EXPECT_EQ(delegate.get(), &listener);
    // Nothing tells the delegate when a plain listener dies, so whoever set it has to clear it
    // first.
    delegate = nullptr;
    EXPECT_EQ(delegate.get(), nullptr);
}

struct TestError {
    int code = 0;
    // Comes back through errorMessage when a Result holds this error.
    QString message;
};

TEST(ResultTest, CarriesEitherAValueOrAnError)
{
    Result<int, TestError> value(7);
    ASSERT_TRUE(value.ok());
    EXPECT_EQ(*value, 7);
    EXPECT_TRUE(value.errorMessage().isEmpty());

    Result<int, TestError> failure(TestError{3, QStringLiteral("broken")});
    ASSERT_FALSE(failure);
    EXPECT_EQ(failure.error().code, 3);
    EXPECT_EQ(failure.errorMessage(), QStringLiteral("broken"));

    Result<void, TestError> done;
    EXPECT_TRUE(done.ok());
    Result<void, TestError> failed(TestError{1, QStringLiteral("no")});
    EXPECT_EQ(failed.errorMessage(), QStringLiteral("no"));
}

}  // namespace
}  // namespace foundation
