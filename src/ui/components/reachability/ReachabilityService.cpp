/*
 * Keeps a copy of the system's network state and forwards each change as a flag word. The
 * constructor takes the first snapshot and connects four change signals to update(), which reads
 * the whole state again, stores it and queues the callback. Other methods work on the stored
 * members under m_mutex and do not query the backend.
 */
#include "ui/components/reachability/ReachabilityService.h"

#include "platform/foundation/DispatchQueue.h"

#include <QMutexLocker>

namespace components {

namespace {

// Stays null when no backend can be loaded. readSnapshot() then leaves backendAvailable false,
// which encodes as reachable.
QNetworkInformation *networkInformation()
{
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadDefaultBackend();
    return QNetworkInformation::instance();
}

NetworkSnapshot readSnapshot(const QNetworkInformation *info)
{
    NetworkSnapshot snapshot;
    if (!info)
        return snapshot;
    snapshot.backendAvailable = true;
    snapshot.reachability = info->reachability();
    snapshot.transportMedium = info->transportMedium();
    snapshot.isBehindCaptivePortal = info->isBehindCaptivePortal();
    snapshot.isMetered = info->isMetered();
    return snapshot;
}

}  // namespace

NetworkInformationReachabilityService::NetworkInformationReachabilityService()
    : m_receiver(std::make_unique<QObject>())
{
    QNetworkInformation *info = networkInformation();
    m_snapshot = readSnapshot(info);
    if (!info)
        return;
    // The lambda holds a bare `this`, so the connections must end before the service does.
    // m_receiver is the last member declared and so the first destroyed, which disconnects them
    // while the mutex and callback still exist.
    const auto changed = [this] { update(); };
    QObject::connect(info, &QNetworkInformation::reachabilityChanged, m_receiver.get(), changed);
    QObject::connect(info, &QNetworkInformation::transportMediumChanged, m_receiver.get(), changed);
    QObject::connect(info, &QNetworkInformation::isBehindCaptivePortalChanged, m_receiver.get(), changed);
    QObject::connect(info, &QNetworkInformation::isMeteredChanged, m_receiver.get(), changed);
}

NetworkInformationReachabilityService::~NetworkInformationReachabilityService() = default;

void NetworkInformationReachabilityService::update()
{
    const NetworkSnapshot snapshot = readSnapshot(QNetworkInformation::instance());
    QMutexLocker lock(&m_mutex);
    m_snapshot = snapshot;
    if (!m_callback || !m_queue)
        return;
    // The task carries its own copies of the callback and the word. It needs no lock, and a later
    // setCallback() does not change a task already queued.
    m_queue->async([callback = m_callback, flags = reachabilityFlags(snapshot)] { callback(flags); });
}

std::optional<ReachabilityFlags> NetworkInformationReachabilityService::currentFlags()
{
    QMutexLocker lock(&m_mutex);
    return reachabilityFlags(m_snapshot);
}

bool NetworkInformationReachabilityService::setCallback(Callback callback)
{
    QMutexLocker lock(&m_mutex);
    m_callback = std::move(callback);
    return true;
}

bool NetworkInformationReachabilityService::setDispatchQueue(foundation::DispatchQueue *queue)
{
    QMutexLocker lock(&m_mutex);
    m_queue = queue;
    return true;
}

NetworkSnapshot NetworkInformationReachabilityService::snapshot() const
{
    QMutexLocker lock(&m_mutex);
    return m_snapshot;
}

}  // namespace components
