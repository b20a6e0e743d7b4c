#pragma once

#include <QNetworkInformation>
#include <QString>

#include <optional>

namespace components {

// The reachability flag word of a network path, bit for bit as the reachability monitor reads it.
using ReachabilityFlags = quint32;

namespace reachability_flag {
inline constexpr ReachabilityFlags kTransientConnection = 0x1;
inline constexpr ReachabilityFlags kReachable = 0x2;
inline constexpr ReachabilityFlags kConnectionRequired = 0x4;
inline constexpr ReachabilityFlags kConnectionOnTraffic = 0x8;
inline constexpr ReachabilityFlags kInterventionRequired = 0x10;
inline constexpr ReachabilityFlags kConnectionOnDemand = 0x20;
inline constexpr ReachabilityFlags kIsLocalAddress = 0x10000;
inline constexpr ReachabilityFlags kIsDirect = 0x20000;
inline constexpr ReachabilityFlags kIsWWAN = 0x40000;
}  // namespace reachability_flag

// What kind of connection a path gives. `none` is never produced by the monitor.
enum class ReachabilityConnection { None, Unavailable, Wifi, Cellular };
// The older three-valued form; kept for owners that still speak it.
enum class ReachabilityNetworkStatus { NotReachable, ReachableViaWiFi, ReachableViaWWAN };

// "unavailable", "No Connection", "WiFi", "Cellular".
QString reachabilityConnectionText(ReachabilityConnection connection);
// "No Connection", "WiFi", "Cellular".
QString reachabilityNetworkStatusText(ReachabilityNetworkStatus status);

// The connection a flag word stands for. Absent flags or a path that is not reachable give `unavailable`;
// a cellular path gives `cellular` only while cellular use is allowed; any other reachable path counts as
// Wi-Fi unless it needs a connection that would not be made automatically without user intervention.
ReachabilityConnection classifyReachability(std::optional<ReachabilityFlags> flags,
                                            bool allowsCellularConnection);

// Ten characters: W R, a blank, then c t i C D l d, each "-" when its bit is clear.
QString reachabilityFlagsText(ReachabilityFlags flags);

// What the system's network information reports about the current path.
struct NetworkSnapshot {
    bool backendAvailable = false;
    QNetworkInformation::Reachability reachability = QNetworkInformation::Reachability::Unknown;
    QNetworkInformation::TransportMedium transportMedium = QNetworkInformation::TransportMedium::Unknown;
    bool isBehindCaptivePortal = false;
    bool isMetered = false;
};

// The flag word for the general Internet under a snapshot:
// - no backend, or reachability unknown: Reachable (the state cannot be observed, so the network is not
//   declared missing: features that need it try and report their own errors);
// - disconnected: no bits;
// - local network or site only: ConnectionRequired (the Internet is not reachable);
// - online: Reachable;
// - behind a captive portal: ConnectionRequired and InterventionRequired added to a reachable path;
// - a reachable path over a cellular medium or a metered connection: IsWWAN added.
// TransientConnection, ConnectionOnTraffic, ConnectionOnDemand, IsLocalAddress and IsDirect have no
// source here and are never set.
ReachabilityFlags reachabilityFlags(const NetworkSnapshot &snapshot);

}  // namespace components
