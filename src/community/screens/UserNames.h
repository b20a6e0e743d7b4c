#pragma once

#include <QHash>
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

// Reads the user names of profiles; `done` runs on the main thread with the names found (a profile
// that cannot be read is left out), unless `alive` has expired by then.
void fetchUserNames(const std::shared_ptr<cloud::ServiceTransport> &transport, foundation::OperationQueue &queue,
                    const QStringList &userRecordNames, std::weak_ptr<int> alive,
                    std::function<void(const QHash<QString, QString> &names)> done);

}  // namespace community::screens
