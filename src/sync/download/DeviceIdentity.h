#pragma once

#include "persistence/model/PersistenceError.h"

#include <QString>

namespace persistence {
class PersistenceManager;
}

namespace cloudsync {

// The installation's device ID, which every uploaded record carries so that the download knows its own
// records again. It is kept in the "Shared" store file itself (save metadata "deviceid"), not in the
// settings: a settings file copied to another machine, or a new store file, never shares the ID of
// another store, so neither machine takes the other's records for its own. Made on first use.
persistence::Result<QString> storeDeviceID(persistence::PersistenceManager &manager);

}  // namespace cloudsync
