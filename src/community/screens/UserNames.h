#pragma once

#include <QHash>
#include <QImage>
#include <QStringList>

#include <functional>
#include <memory>

namespace cloud {
class ServiceTransport;
}
namespace foundation {
class OperationQueue;
}

namespace community::screens {

// What a list that names people shows of each: the user name and the profile photo (null when the
// profile has none; the list draws initials then).
struct UserCard {
    QString userName;
    QImage photo;
};

// Reads the user names of profiles; `done` runs on the main thread with the names found (a profile
// that cannot be read is left out), unless `alive` has expired by then.
void fetchUserNames(const std::shared_ptr<cloud::ServiceTransport> &transport, foundation::OperationQueue &queue,
                    const QStringList &userRecordNames, std::weak_ptr<int> alive,
                    std::function<void(const QHash<QString, QString> &names)> done);

// Reads the user names and photos of profiles, the photos downloaded into `assetFolder` (a folder of
// the caller's own) and decoded off the main thread; `done` runs on the main thread with the profiles
// found (one that cannot be read is left out), unless `alive` has expired by then.
void fetchUserCards(const std::shared_ptr<cloud::ServiceTransport> &transport, foundation::OperationQueue &queue,
                    const QStringList &userRecordNames, const QString &assetFolder, std::weak_ptr<int> alive,
                    std::function<void(const QHash<QString, UserCard> &cards)> done);

}  // namespace community::screens
