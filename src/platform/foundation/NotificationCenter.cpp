#include "platform/foundation/NotificationCenter.h"

#include "platform/foundation/DispatchQueue.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace foundation {

namespace {

struct Observer {
    quint64 id = 0;
    QString name;
    const void *sender = nullptr;
    DispatchQueue *queue = nullptr;
    NotificationCenter::Callback callback;
    std::atomic<bool> removed{false};

    bool matches(const Notification &notification) const
    {
        return (name.isEmpty() || name == notification.name) &&
               (sender == nullptr || sender == notification.sender);
    }
};

}  // namespace

struct NotificationCenter::Private {
    std::mutex mutex;
    quint64 nextId = 1;
    std::vector<std::shared_ptr<Observer>> observers;
};

NotificationCenter::NotificationCenter() : d(std::make_unique<Private>())
{
}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const QString &name, const void *sender,
                                                          DispatchQueue *queue, Callback callback)
{
    if (!callback)
        return Token();
    auto observer = std::make_shared<Observer>();
    observer->name = name;
    observer->sender = sender;
    observer->queue = queue;
    observer->callback = std::move(callback);
    std::lock_guard lock(d->mutex);
    observer->id = d->nextId++;
    d->observers.push_back(observer);
    return Token(observer->id);
}

void NotificationCenter::removeObserver(Token token)
{
    if (!token.isValid())
        return;
    std::shared_ptr<Observer> removed;
    {
        std::lock_guard lock(d->mutex);
        const auto it = std::find_if(d->observers.begin(), d->observers.end(),
                                     [&](const auto &observer) { return observer->id == token.m_id; });
        if (it == d->observers.end())
            return;
        removed = std::move(*it);
        d->observers.erase(it);
        removed->removed = true;
    }
    // `removed` may be the last owner of the callback; release it outside the lock in case the
    // callback's captures do something on destruction.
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
        if (observer->removed)
            continue;
        if (observer->queue == nullptr) {
            observer->callback(notification);
            continue;
        }
        observer->queue->async([observer, notification] {
            if (!observer->removed)
                observer->callback(notification);
        });
    }
}

}  // namespace foundation
