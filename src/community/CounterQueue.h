#pragma once

#include "community/CommunityRequestOperation.h"

#include <QJsonObject>
#include <QSet>
#include <QString>

#include <memory>
#include <mutex>

namespace foundation {
class UserDefaults;
}

namespace community {

// The offline queue of counted actions (likes, comments, follows, downloads, tags, searches). An
// action is written here before it is sent, under a new identifier, and removed once the service has
// answered it for good; the identifier is the request's idempotency key every time it is sent, so the
// service applies it, and counts it, once however often it is replayed (after a lost answer, a restart
// of either side, or a replay that starts while an earlier attempt is in flight). The entries live in
// the user default "addvaluecloud" across restarts. Thread-safe.
class CounterQueue {
public:
    static constexpr const char *kDefaultsKey = "addvaluecloud";

    struct Entry {
        QString id;
        QString operation;
        QJsonObject body;
    };

    explicit CounterQueue(foundation::UserDefaults &defaults);

    // Queues the action; returns its identifier.
    QString enqueue(const QString &operation, const QJsonObject &body);
    // Removes the entry (nothing when it is not queued).
    void remove(const QString &id);
    // The entries in the order they were queued. Entries that cannot be read are left out.
    QList<Entry> entries() const;

    // One operation per queued entry not already on its way, with the entry's identifier as its key.
    // When one finishes, its entry is removed unless the failure may pass (no answer, the service
    // busy or asking to be asked later, no session): those stay for the next replay. Add them to a
    // queue; `completion` (optional) hears of each as it finishes, on the network thread.
    QList<std::shared_ptr<CommunityRequestOperation>> replayOperations(
        std::shared_ptr<cloud::ServiceTransport> transport,
        std::function<void(const Entry &, const std::optional<cloud::CloudError> &)> completion = {});

    // Whether a failure may pass, so the entry stays queued.
    static bool isTransient(const cloud::CloudError &error);

private:
    QVariantList read() const;

    foundation::UserDefaults &m_defaults;
    mutable std::mutex m_mutex;
    std::shared_ptr<QSet<QString>> m_inFlight = std::make_shared<QSet<QString>>();  // Guarded by `m_mutex`.
};

}  // namespace community
