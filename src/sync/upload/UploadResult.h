#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/Database.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

namespace cloudsync {

// A record the service refused for itself (not for the connection) every time it was sent: kept in the
// change log and on this machine, not sent again until its object changes again or the program starts
// again, and never in the way of the other records.
struct SetAsideRecord {
    QString recordName;
    QString recordType;
    cloud::DatabaseScope database = cloud::DatabaseScope::Private;
    int code = 0;    // the service's code for the refusal
    QString reason;  // the service's words
};

// How one upload of a store's pending changes ended.
struct UploadResult {
    enum class Outcome {
        Succeeded,  // every pending change reached the service and was acknowledged
        Partial,    // all but the set-aside records reached it
        Failed,     // stopped by `error`: what was not acknowledged stays pending for the next upload
    };
    Outcome outcome = Outcome::Succeeded;
    std::optional<cloud::CloudError> error;
    QList<SetAsideRecord> setAside;
    int savedCount = 0;
    int deletedCount = 0;
    // Record names whose deletion the service confirmed (their tombstones are cleared).
    QStringList recordNamesSuccessDeleted;
    // Objects changed here whose records the service no longer has (deleted on another machine): not
    // created again; the download removes them here.
    QStringList recordNamesDeletedOnServer;

    bool succeeded() const { return outcome == Outcome::Succeeded; }
};

using UploadCompletion = std::function<void(const UploadResult &)>;

}  // namespace cloudsync
