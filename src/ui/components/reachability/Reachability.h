#pragma once

#include "ui/components/reachability/ReachabilityFlags.h"

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace foundation {
class DispatchQueue;
class NotificationCenter;
}  // namespace foundation

namespace components {

class ReachabilityService;
class Reachability;

// Why creating or starting a reachability monitor failed; `code` is the service's last error code.
struct ReachabilityError {
    enum class Kind {
        FailedToCreateWithAddress,
        FailedToCreateWithHostname,
        UnableToSetCallback,
        UnableToSetDispatchQueue,
        UnableToGetFlags,
    };
    Kind kind;
    qint32 code = 0;
    QByteArray address;  // failedToCreateWithAddress: the socket address used
    QString hostname;    // failedToCreateWithHostname

    friend bool operator==(const ReachabilityError &, const ReachabilityError &) = default;
};

// A non-owning reference to a monitor that reads as null once the monitor is gone. The service and queued
// deliveries hold this box, never the monitor, so a late callback does nothing.
class ReachabilityWeakifier {
public:
    explicit ReachabilityWeakifier(Reachability *reachability) : m_reachability(reachability) {}
    Reachability *reachability() const { return m_reachability.load(); }
    void clear() { m_reachability.store(nullptr); }
    // "nil" once the monitor is gone, else its flags description.
    QString description() const;

private:
    std::atomic<Reachability *> m_reachability;
};

// Watches whether the network can be reached, classifies the path as unavailable, Wi-Fi or cellular, and
// tells its owner about every real change: `whenReachable` or `whenUnreachable`, then the notification
// "reachabilityChanged" (object: the monitor) on `notificationCenter`.
//
// The service's callbacks and every flag fetch run on the monitor's own serial queue. Owner callbacks and
// the notification run on the notification queue given at creation, or at once on the serial queue when
// none was given. Create, use and destroy the monitor on one thread (normally the main thread).
class Reachability {
public:
    using Connection = ReachabilityConnection;
    using NetworkStatus = ReachabilityNetworkStatus;
    using Callback = std::function<void(Reachability &reachability)>;
    template <typename T> using Result = std::variant<T, ReachabilityError>;

    static constexpr const char *kChangedNotification = "reachabilityChanged";

    // Watches the given target through its service.
    Reachability(std::unique_ptr<ReachabilityService> target, foundation::DispatchQueue *notificationQueue);
    // The general Internet (the zero IPv4 address) through the system's network information.
    static Result<std::unique_ptr<Reachability>> forInternet(foundation::DispatchQueue *notificationQueue);
    // A host name through the system's network information, which only knows the state of the system as a
    // whole, so every valid host name sees the same state as the Internet. An empty or malformed host
    // name fails with failedToCreateWithHostname.
    static Result<std::unique_ptr<Reachability>> forHost(const QString &hostname,
                                                         foundation::DispatchQueue *notificationQueue);
    // The 16-byte IPv4 socket address standing for the Internet: length 16, family 2, the rest zero.
    static QByteArray internetAddress();

    ~Reachability();
    Reachability(const Reachability &) = delete;
    Reachability &operator=(const Reachability &) = delete;

    Callback whenReachable() const;
    void setWhenReachable(Callback callback);
    Callback whenUnreachable() const;
    void setWhenUnreachable(Callback callback);
    bool allowsCellularConnection() const { return m_allowsCellularConnection.load(); }
    void setAllowsCellularConnection(bool allows) { m_allowsCellularConnection.store(allows); }
    foundation::NotificationCenter &notificationCenter() const;
    void setNotificationCenter(foundation::NotificationCenter &center);
    bool reachableOnWWAN() const { return true; }
    bool isRunningOnDevice() const { return true; }

    // Starts delivering changes; returns at once when already running. On failure the notifier is left
    // stopped and can be started again later.
    std::optional<ReachabilityError> startNotifier();
    void stopNotifier();
    bool notifierRunning() const { return m_notifierRunning.load(); }

    // Each query fetches the flags first while they are still absent; a failed fetch is not reported and
    // counts as `unavailable`.
    Connection currentConnection();
    Connection currentStatus() { return currentConnection(); }
    QString currentConnectionText();
    bool hasConnection();
    bool hasCellularConnection();
    bool hasWiFiConnection();
    // "unavailable flags" while the flags are absent, else their ten-character text. Never fetches.
    QString flagsDescription() const;
    std::optional<ReachabilityFlags> flags() const;

private:
    std::optional<ReachabilityError> refreshFlags();  // on the serial queue
    void storeFlags(ReachabilityFlags flags);         // on the serial queue
    void deliverChange();
    void runCallbacksAndPost();

    Callback m_whenReachable;
    Callback m_whenUnreachable;
    mutable QMutex m_callbackMutex;  // guards the callbacks and the notification centre
    std::atomic<bool> m_allowsCellularConnection{true};
    foundation::NotificationCenter *m_notificationCenter;
    std::atomic<bool> m_notifierRunning{false};
    std::unique_ptr<ReachabilityService> m_target;
    std::unique_ptr<foundation::DispatchQueue> m_serialQueue;
    foundation::DispatchQueue *m_notificationQueue;
    std::atomic<quint64> m_flags{0};  // bit 32 set when present, the flag word in the low 32 bits
    std::shared_ptr<ReachabilityWeakifier> m_box;
};

}  // namespace components
