/*
 * Watches network flags and reports changes through two callbacks and a posted notification.
 * startNotifier connects the service to a private serial queue and fetches the first flags; these
 * and later updates go through storeFlags, which drops repeats. A real change is delivered on the
 * notification queue, or directly when there is none. Queries use the stored flags and fetch them
 * only if none have arrived yet. Service callbacks and deliveries hold a shared box instead of the
 * monitor, so they do nothing once the box is cleared.
 */
#include "ui/components/reachability/Reachability.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/components/reachability/ReachabilityService.h"

#include <QMutexLocker>
#include <QUrl>

namespace components {

namespace {

// Marks the stored word as filled, one bit above the 32 flag bits. Fetched flags of 0 are thus
// stored as 0x100000000 and differ from an empty word.
constexpr quint64 kFlagsPresent = quint64(1) << 32;

}  // namespace

QString ReachabilityWeakifier::description() const
{
    const Reachability *monitor = reachability();
    return monitor ? monitor->flagsDescription() : QStringLiteral("nil");
}

Reachability::Reachability(std::unique_ptr<ReachabilityService> target,
                           foundation::DispatchQueue *notificationQueue)
    : m_notificationCenter(&foundation::NotificationCenter::defaultCenter()), m_target(std::move(target)),
      m_serialQueue(std::make_unique<foundation::DispatchQueue>(QStringLiteral("inkwarden.reachability"))),
      m_notificationQueue(notificationQueue), m_box(std::make_shared<ReachabilityWeakifier>(this))
{
}

QByteArray Reachability::internetAddress()
{
    QByteArray address(16, '\0');
    address[0] = 16;  // length
    address[1] = 2;   // IPv4
    return address;
}

Reachability::Result<std::unique_ptr<Reachability>>
Reachability::forInternet(foundation::DispatchQueue *notificationQueue)
{
    return std::make_unique<Reachability>(std::make_unique<NetworkInformationReachabilityService>(),
                                          notificationQueue);
}

Reachability::Result<std::unique_ptr<Reachability>>
Reachability::forHost(const QString &hostname, foundation::DispatchQueue *notificationQueue)
{
    const QUrl probe(QStringLiteral("http://") + hostname);
    // The parsed host must equal the whole input, which rejects anything that carries more than a
    // host. "example.com:80" parses to the host "example.com" and fails the comparison. Case is
    // ignored because QUrl lowercases hosts.
    if (hostname.trimmed().isEmpty() || !probe.isValid() || probe.host(QUrl::FullyEncoded).isEmpty() ||
        probe.host().compare(hostname, Qt::CaseInsensitive) != 0) {
        return ReachabilityError{ReachabilityError::Kind::FailedToCreateWithHostname,
                                 reachability_error::kInvalidArgument,
                                 {},
                                 hostname};
    }
    return std::make_unique<Reachability>(std::make_unique<NetworkInformationReachabilityService>(),
                                          notificationQueue);
}

Reachability::~Reachability()
{
    // The service is detached first so that it starts no new work. Clearing the box then turns
    // deliveries still waiting on the notification queue into no-ops.
    stopNotifier();
    m_box->clear();
    // Joins the serial queue: an item already running finishes while the members still exist, the others
    // are dropped.
    m_serialQueue.reset();
}

Reachability::Callback Reachability::whenReachable() const
{
    // The lock covers the copy that is returned, so a setter on another thread cannot change the
    // callback halfway through.
    QMutexLocker lock(&m_callbackMutex);
    return m_whenReachable;
}

void Reachability::setWhenReachable(Callback callback)
{
    QMutexLocker lock(&m_callbackMutex);
    m_whenReachable = std::move(callback);
}

Reachability::Callback Reachability::whenUnreachable() const
{
    QMutexLocker lock(&m_callbackMutex);
    return m_whenUnreachable;
}

void Reachability::setWhenUnreachable(Callback callback)
{
    QMutexLocker lock(&m_callbackMutex);
    m_whenUnreachable = std::move(callback);
}

foundation::NotificationCenter &Reachability::notificationCenter() const
{
    QMutexLocker lock(&m_callbackMutex);
    return *m_notificationCenter;
}

void Reachability::setNotificationCenter(foundation::NotificationCenter &center)
{
    QMutexLocker lock(&m_callbackMutex);
    // Only the address is kept, so the center must outlive its use by this monitor.
    m_notificationCenter = &center;
}

std::optional<ReachabilityError> Reachability::startNotifier()
{
    // Starting again while running reports success and neither reconnects the service nor
    // refetches the flags.
    if (m_notifierRunning.load())
        return std::nullopt;

    // The service holds only the box; removing the callback on stop releases it.
    const auto callback = [box = m_box](ReachabilityFlags flags) {
        if (Reachability *monitor = box->reachability())
            monitor->storeFlags(flags);
    };
    if (!m_target->setCallback(callback)) {
        stopNotifier();
        return ReachabilityError{ReachabilityError::Kind::UnableToSetCallback, m_target->lastError(), {}, {}};
    }
    if (!m_target->setDispatchQueue(m_serialQueue.get())) {
        stopNotifier();
        return ReachabilityError{
            ReachabilityError::Kind::UnableToSetDispatchQueue, m_target->lastError(), {}, {}};
    }
    std::optional<ReachabilityError> failure;
    // The first fetch runs on the queue that was just given to the service, in turn with other
    // work there. sync waits, so failure is written before it is read below. On failure
    // refreshFlags has already stopped the notifier.
    m_serialQueue->sync([&] { failure = refreshFlags(); });
    if (failure)
        return failure;
    m_notifierRunning.store(true);
    return std::nullopt;
}

// Also undoes a start that failed halfway. The last flags stay stored, so a restart that fetches
// the same value delivers no change.
void Reachability::stopNotifier()
{
    m_target->setCallback({});
    m_target->setDispatchQueue(nullptr);
    m_notifierRunning.store(false);
}

std::optional<ReachabilityError> Reachability::refreshFlags()
{
    const std::optional<ReachabilityFlags> fetched = m_target->currentFlags();
    if (!fetched) {
        stopNotifier();
        return ReachabilityError{ReachabilityError::Kind::UnableToGetFlags, m_target->lastError(), {}, {}};
    }
    storeFlags(*fetched);
    return std::nullopt;
}

void Reachability::storeFlags(ReachabilityFlags flags)
{
    const quint64 stored = kFlagsPresent | flags;
    // Exchange and comparison use the same previous value, so when two threads store equal flags
    // at once only one of them sees a change.
    if (m_flags.exchange(stored) == stored)
        return;
    deliverChange();
}

void Reachability::deliverChange()
{
    auto deliver = [box = m_box] {
        if (Reachability *monitor = box->reachability())
            monitor->runCallbacksAndPost();
    };
    // Without a notification queue the callbacks run on the thread that stored the flags, which is
    // the serial queue for the fetches made in this class.
    if (m_notificationQueue)
        m_notificationQueue->async(std::move(deliver));
    else
        deliver();
}

void Reachability::runCallbacksAndPost()
{
    Callback callback;
    foundation::NotificationCenter *center = nullptr;
    // The connection is judged at delivery, not when the change was stored, so two quick changes
    // may both report the newer state. Flags are already stored by now, so this call does not sync
    // onto the serial queue it may be running on.
    const bool reachable = currentConnection() != Connection::Unavailable;
    {
        // Handler and center are copied under the lock but used after it is released, so a
        // callback can itself call the setters that take this mutex.
        QMutexLocker lock(&m_callbackMutex);
        callback = reachable ? m_whenReachable : m_whenUnreachable;
        center = m_notificationCenter;
    }
    if (callback)
        callback(*this);
    center->post(QString::fromLatin1(kChangedNotification), this);
}

std::optional<ReachabilityFlags> Reachability::flags() const
{
    const quint64 stored = m_flags.load();
    if (!(stored & kFlagsPresent))
        return std::nullopt;
    return ReachabilityFlags(stored & 0xffffffffu);
}

Reachability::Connection Reachability::currentConnection()
{
    // Needed when no flags were ever stored, for instance before startNotifier. If the fetch
    // fails, its error is dropped and the classification below receives an empty value.
    if (!flags())
        m_serialQueue->sync([this] { refreshFlags(); });
    return classifyReachability(flags(), allowsCellularConnection());
}

QString Reachability::currentConnectionText()
{
    return reachabilityConnectionText(currentConnection());
}

bool Reachability::hasConnection()
{
    return currentConnection() != Connection::Unavailable;
}

bool Reachability::hasCellularConnection()
{
    return currentConnection() == Connection::Cellular;
}

bool Reachability::hasWiFiConnection()
{
    return currentConnection() == Connection::Wifi;
}

QString Reachability::flagsDescription() const
{
    const std::optional<ReachabilityFlags> current = flags();
    return current ? reachabilityFlagsText(*current) : QStringLiteral("unavailable flags");
}

}  // namespace components
