#pragma once

#include <QString>

#include <functional>

namespace community::screens {

// The record service account the community goes through (the one the sync signs in with). The window
// implements it over its account; tests over a service of their own.
class CommunityAccount {
public:
    virtual ~CommunityAccount() = default;

    // Whether requests are sent with a session now.
    virtual bool hasSession() const = 0;
    // The account's user name while it has a session.
    virtual QString userName() const = 0;

    // `done` with an empty text once the account has a session, else what went wrong, for people.
    using Done = std::function<void(const QString &problem)>;
    virtual void signIn(const QString &userName, const QString &password, Done done) = 0;
    virtual void signUp(const QString &userName, const QString &password, Done done) = 0;
};

}  // namespace community::screens
