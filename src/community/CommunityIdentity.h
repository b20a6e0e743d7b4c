#pragma once

#include "platform/credentials/SecretStore.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace community {

// The signed-in community user as this machine remembers it, in the desktop's secret store (never in
// the settings or the stores): the user's community name and the profile fields the screens show.
// Items of their own service name, one per field. Each call answers later on the caller's event loop.
class CommunityIdentity {
public:
    static constexpr const char *kServiceName = "app.inkwarden.community";
    // The items' accounts.
    static constexpr const char *kUserIdentifier = "userIdentifier";  // "FolderGroup." + the account's name
    static constexpr const char *kFirstName = "firstname";
    static constexpr const char *kLastName = "lastname";
    static constexpr const char *kUserName = "username";
    static constexpr const char *kBio = "bio";
    static constexpr const char *kPhoto = "photo";  // JPEG as Base64; no item without a photo

    struct Fields {
        QString userIdentifier;
        QString firstName;
        QString lastName;
        QString userName;
        QString bio;
        QString photo;
    };

    static QStringList accounts();

    explicit CommunityIdentity(credentials::SecretStore &store) : m_store(store) {}

    // The stored user identifier; empty when none is stored or the store cannot be read.
    void readUserIdentifier(std::function<void(const QString &)> done);
    // Every field at once (empty where nothing is stored).
    void read(std::function<void(const Fields &)> done);
    // Writes every field (an empty photo removes the photo's item). `done(false)` when any write failed;
    // the others are still made.
    void save(const Fields &fields, std::function<void(bool ok)> done);
    // Removes every item of the identity (signing out): nothing of the user stays behind. `done(false)`
    // when the store refused a removal; the rest are still removed.
    void remove(std::function<void(bool ok)> done);

private:
    credentials::SecretStore &m_store;
};

}  // namespace community
