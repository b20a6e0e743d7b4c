#pragma once

namespace cloudsync {

// What the store monitor needs to know of the sync, answered by the sync status monitor and the sync
// manager. Read on the main thread.
class SyncStateReader {
public:
    enum class Summary { NotStarted, InProgress, Succeeded, NoNetwork, AccountNotAvailable, Error, NotSyncing, Unknown };

    virtual ~SyncStateReader() = default;
    virtual Summary summaryStatus() const = 0;
    // Both done flags set, the sync queue empty and no inserted IDs pending in the packager.
    virtual bool hasSettled() const = 0;
};

}  // namespace cloudsync
