/*
 * Keeps the registered observers in a list behind one mutex and hands each posted notification to
 * those whose filters match it. A post copies the matching observers under the lock and calls them
 * after releasing it, so a callback may itself post, add or remove observers. Observers are shared
 * between the list, posts under way and queued deliveries, and an atomic flag on each tells all of
 * these that its subscription has ended.
 */
#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/DispatchQueue.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace foundation {

// Named rather than anonymous: the class below holds these types, and a batched build would warn.
namespace notificationcenter_detail {

struct Observer {
    quint64 id = 0;
    QString name;
    const void *sender = nullptr;
    DispatchQueue *queue = nullptr;
    NotificationCenter::Callback callback;
    std::atomic<bool> removed{false};

    // An unset filter matches everything: with name "saved" and a null sender, "saved" matches
    // from any sender and "closed" from none.
    bool matches(const Notification &notification) const
    {
        return (name.isEmpty() || name == notification.name) &&
               (sender == nullptr || sender == notification.sender);
    }
};

}  // namespace notificationcenter_detail

using namespace notificationcenter_detail;

struct NotificationCenter::Private {
    std::mutex mutex;
    quint64 nextId = 1;
    std::vector<std::shared_ptr<Observer>> observers;

    void remove(quint64 id)
    {
        std::shared_ptr<Observer> removed;
        {
            std::lock_guard lock(mutex);
            const auto it = std::find_if(observers.begin(), observers.end(),
                                         [&](const auto &observer) { return observer->id == id; });
            if (it == observers.end())
                return;
            removed = std::move(*it);
            // Erasing keeps the rest in order, so observers are still called in the order they
            // registered.
            observers.erase(it);
        }
        // `removed` may be the last owner of the callback; it is released outside the lock in case the
        // callback's captures do something on destruction.
    }
};

NotificationCenter::NotificationCenter() : d(std::make_shared<Private>())
{
}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

Subscription NotificationCenter::addObserver(const QString &name, const void *sender, DispatchQueue *queue,
                                             Callback callback)
{
    if (!callback)
        return Subscription();
    auto observer = std::make_shared<Observer>();
    observer->name = name;
    observer->sender = sender;
    observer->queue = queue;
    observer->callback = std::move(callback);
    {
        std::lock_guard lock(d->mutex);
        observer->id = d->nextId++;
        d->observers.push_back(observer);
    }
    // Deliveries already queued hold the observer, not the centre: the flag stops them even when the
    // centre is gone.
    return Subscription([center = std::weak_ptr<Private>(d), weakObserver = std::weak_ptr<Observer>(observer),
                         id = observer->id] {
        // The flag is set before the list is touched: a post that copied the list earlier no
        // longer finds the observer there to miss, but still sees the flag.
        if (auto observer = weakObserver.lock())
            observer->removed = true;
        if (auto alive = center.lock())
            alive->remove(id);
    });
}

void NotificationCenter::post(const QString &name, const void *sender, const QVariantMap &userInfo)
{
    post(Notification{name, sender, userInfo});
}

void NotificationCenter::post(const Notification &notification)
{
    std::vector<std::shared_ptr<Observer>> recipients;
    {
        std::lock_guard lock(d->mutex);
        for (const auto &observer : d->observers) {
            if (observer->matches(notification))
                recipients.push_back(observer);
        }
    }
    for (const auto &observer : recipients) {
        // Checked per recipient because a callback earlier in this loop may have cancelled a later
        // one.
        if (observer->removed)
            continue;
        if (observer->queue == nullptr) {
            observer->callback(notification);
            continue;
        }
        // The notification is captured by copy, since post() can return before the queue runs
        // this. The flag is read again because the subscription may end while the item waits.
        observer->queue->async([observer, notification] {
            if (!observer->removed)
                observer->callback(notification);
        });
    }
}

}  // namespace foundation
