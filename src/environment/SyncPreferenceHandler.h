#pragma once

namespace app {

// What Environment needs of the sync manager: re-read isICloudSyncEnabled() and start or stop
// synchronisation to match. Implemented by the sync manager; called on the thread that changed the
// "icloud_sync_preference" default.
class SyncPreferenceHandler {
public:
    virtual ~SyncPreferenceHandler() = default;
    virtual void applySyncPreference() = 0;
};

}  // namespace app
