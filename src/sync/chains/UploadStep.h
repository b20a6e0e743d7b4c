#pragma once

#include "platform/cloud/Database.h"

#include <QString>

#include <functional>

namespace cloudsync {

// What the upload step of a chain reports when it is done.
struct UploadOutcome {
    bool succeeded = true;
    QString message;  // why it failed, for logs and the status
};

// The upload step a chain runs after its download: sends the local changes still pending for the
// database (the store's change log, acknowledged entry by entry) and calls `done` once, from any
// thread. The chain does not know how; the upload side of the sync provides it.
using UploadStep = std::function<void(cloud::DatabaseScope database, std::function<void(UploadOutcome)> done)>;

}  // namespace cloudsync
