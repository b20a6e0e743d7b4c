#pragma once

#include <QString>
#include <QUrl>

namespace foundation {
class UserDefaults;
}

namespace cloudsync {

// Bool user defaults that hold only for the account and service they were set for: "Don't Show Again"
// on the sync error alert, and the flags saying the change subscriptions were saved. Beside each key a
// second key ("<key>.scope") names the service address and user record the flag was set under; the
// flag reads as set only while both match, so signing in to another account or another service shows
// its errors and saves its subscriptions again.
class AccountScopedFlags {
public:
    explicit AccountScopedFlags(foundation::UserDefaults &defaults) : m_defaults(defaults) {}

    // The scope of an account at a service; signed out (no user record name) is a scope of its own.
    static QString scopeOf(const QUrl &address, const QString &userRecordName);

    bool isSet(const QString &key, const QString &scope) const;
    void set(const QString &key, const QString &scope);
    void clear(const QString &key);

    static QString scopeKey(const QString &key) { return key + QStringLiteral(".scope"); }

private:
    foundation::UserDefaults &m_defaults;
};

}  // namespace cloudsync
