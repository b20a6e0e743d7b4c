#pragma once

#include "platform/foundation/Subscription.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

namespace foundation {

class DispatchQueue;

struct Notification {
    QString name;
    const void *sender = nullptr;  // whoever posted it (any object, a QObject too); may be null
    QVariantMap userInfo;
};

// Named notifications delivered to observers that registered for the name (or for every name) and for
// the sender (or for any sender).
//
// Delivery is synchronous on the posting thread when the observer gave no queue, else asynchronous on
// its queue. Observers may be added and removed at any time, from inside a delivery too: an observer
// added during a delivery first sees the next post, and once its subscription is cancelled or destroyed
// the observer is not called again from a post that has not yet called it, queued deliveries included
// (a call already running on another thread may still complete).
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification &)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    static NotificationCenter &defaultCenter();

    // An empty name observes every notification; a null sender observes every sender. The queue, when
    // given, must outlive the registration. The observer stays registered while the returned
    // subscription lives; the subscription may outlive the centre. An empty callback registers nothing
    // and gives an inactive subscription.
    Subscription addObserver(const QString &name, const void *sender, DispatchQueue *queue,
                             Callback callback);

    void post(const QString &name, const void *sender = nullptr, const QVariantMap &userInfo = {});
    void post(const Notification &notification);

private:
    struct Private;
    // Shared so that subscriptions can tell whether the centre still exists.
    std::shared_ptr<Private> d;
};

}  // namespace foundation
