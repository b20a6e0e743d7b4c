/*
 * Turns a network snapshot into a flag word, and a flag word into a connection kind or a text.
 * reachabilityFlags() encodes the snapshot, and classifyReachability() decodes such a word
 * together with the cellular setting. These are pure functions with no shared state, so a result
 * depends on the arguments alone.
 */
#include "ui/components/reachability/ReachabilityFlags.h"

namespace components {

using namespace reachability_flag;

QString reachabilityConnectionText(ReachabilityConnection connection)
{
    switch (connection) {
    case ReachabilityConnection::None:
        return QStringLiteral("unavailable");
    case ReachabilityConnection::Unavailable:
        return QStringLiteral("No Connection");
    case ReachabilityConnection::Wifi:
        return QStringLiteral("WiFi");
    case ReachabilityConnection::Cellular:
        return QStringLiteral("Cellular");
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when an enumerator is added.
    return QStringLiteral("unavailable");
}

QString reachabilityNetworkStatusText(ReachabilityNetworkStatus status)
{
    switch (status) {
    case ReachabilityNetworkStatus::NotReachable:
        return QStringLiteral("No Connection");
    case ReachabilityNetworkStatus::ReachableViaWiFi:
        return QStringLiteral("WiFi");
    case ReachabilityNetworkStatus::ReachableViaWWAN:
        return QStringLiteral("Cellular");
    }
    return QStringLiteral("No Connection");
}

ReachabilityConnection classifyReachability(std::optional<ReachabilityFlags> flags,
                                            bool allowsCellularConnection)
{
    if (!flags || !(*flags & kReachable))
        return ReachabilityConnection::Unavailable;
    // Tested before kConnectionRequired, so an allowed cellular path stays Cellular even when it
    // needs a connection: 0x40006 gives Cellular, 0x6 gives Unavailable.
    if (*flags & kIsWWAN)
        return allowsCellularConnection ? ReachabilityConnection::Cellular
                                        : ReachabilityConnection::Unavailable;
    ReachabilityConnection connection =
        (*flags & kConnectionRequired) ? ReachabilityConnection::Unavailable : ReachabilityConnection::Wifi;
    const bool automatic = (*flags & (kConnectionOnTraffic | kConnectionOnDemand)) != 0;
    // An automatic connection lifts the verdict only when the user need not act: 0x26 gives Wifi,
    // 0x36 stays Unavailable.
    if (automatic && !(*flags & kInterventionRequired))
        connection = ReachabilityConnection::Wifi;
    return connection;
}

QString reachabilityFlagsText(ReachabilityFlags flags)
{
    const auto letter = [flags](ReachabilityFlags bit, char set) {
        return QLatin1Char((flags & bit) ? set : '-');
    };
    // The order of the appends is the format: 0x40002 gives "WR -------".
    QString text;
    text += letter(kIsWWAN, 'W');
    text += letter(kReachable, 'R');
    text += QLatin1Char(' ');
    text += letter(kConnectionRequired, 'c');
    text += letter(kTransientConnection, 't');
    text += letter(kInterventionRequired, 'i');
    text += letter(kConnectionOnTraffic, 'C');
    text += letter(kConnectionOnDemand, 'D');
    text += letter(kIsLocalAddress, 'l');
    text += letter(kIsDirect, 'd');
    return text;
}

ReachabilityFlags reachabilityFlags(const NetworkSnapshot &snapshot)
{
    using R = QNetworkInformation::Reachability;
    if (!snapshot.backendAvailable)
        return kReachable;
    ReachabilityFlags flags = 0;
    switch (snapshot.reachability) {
    case R::Unknown:
    case R::Online:
        flags = kReachable;
        break;
    case R::Disconnected:
        // Returning here keeps the captive portal and cellular bits off a path that is not
        // reachable.
        return 0;
    case R::Local:
    case R::Site:
        return kConnectionRequired;
    }
    // An online path behind a portal becomes 0x16, which classifyReachability() reports as
    // Unavailable.
    if (snapshot.isBehindCaptivePortal)
        flags |= kConnectionRequired | kInterventionRequired;
    // Metered Wi-Fi gets this bit too, so it classifies as Cellular, or as Unavailable when
    // cellular use is not allowed.
    if (snapshot.transportMedium == QNetworkInformation::TransportMedium::Cellular || snapshot.isMetered)
        flags |= kIsWWAN;
    return flags;
}

}  // namespace components
