#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QNetworkAccessManager;

namespace foundation {
class UserDefaults;
}

namespace mainwindow {

inline constexpr const char *kHasUpdateKey = "hasUpdateInAppStore";
// The https base address of the store's lookup service: a setting, empty (nothing asked) by default.
inline constexpr const char *kStoreLookupAddressKey = "store_lookup_address";

// Whether the store's version is newer than the running one: the first parts compared as numbers, at
// most two, parts that are not numbers skipped; one compared part and a shorter running version count
// as newer ("3" against "3.1").
bool storeVersionIsNewer(const QString &running, const QString &store);

// The store version of a lookup answer ("results"[0]["version"]); empty for any other shape.
QString storeVersionFromLookup(const QByteArray &json, bool *parsed = nullptr);

// The lookup request's address: the base, the path "lookup" and the query "bundleId"; an empty URL
// when the base is empty or not https.
QUrl lookupUrl(const QString &baseAddress, const QString &bundleIdentifier);

// `VersionCheck`: asks the store's lookup service for its version, remembers the answer under
// "hasUpdateInAppStore" and tells the caller once, on the main thread, whether an update exists.
// Without a configured address nothing is sent and the answer is false. A failed request (no answer,
// time-out, a status other than 2xx, a body that is no JSON) repeats the stored answer; an answer of
// another shape is false and leaves the stored one.
class VersionCheck : public QObject {
    Q_OBJECT
public:
    VersionCheck(foundation::UserDefaults &defaults, QNetworkAccessManager *network, QObject *parent = nullptr);

    void checkAppStoreVersion(const QString &runningVersion, const QString &bundleIdentifier,
                              std::function<void(bool newer)> completion);
    // The answer to a reply: status 0 when no HTTP status came.
    bool handleLookupResponse(int httpStatus, const QByteArray &body, const QString &runningVersion);

private:
    foundation::UserDefaults &m_defaults;
    QPointer<QNetworkAccessManager> m_network;
};

}  // namespace mainwindow
