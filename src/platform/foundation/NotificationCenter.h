#pragma once

#include "platform/foundation/ObserverToken.h"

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
// added during a delivery first sees the next post, and once `removeObserver` returns the observer is
// not called again from a post that has not yet called it (a call already running on another thread
// may still complete).
class NotificationCenter {
public:
    using Token = ObserverToken<NotificationCenter>;

    using Callback = std::function<void(const Notification &)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    static NotificationCenter &defaultCenter();

    // An empty name observes every notification; a null sender observes every sender. The queue, when
    // given, must outlive the registration.
    Token addObserver(const QString &name, const void *sender, DispatchQueue *queue, Callback callback);
    void removeObserver(Token token);

    void post(const QString &name, const void *sender = nullptr, const QVariantMap &userInfo = {});
    void post(const Notification &notification);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

}  // namespace foundation
