// Internal to platform/store: writing a save's metadata (SaveMetadata.h) inside its transaction.
#pragma once

#include "platform/store/SaveMetadata.h"

#include <functional>
#include <vector>

namespace store {

// The stores the metadata writes to, without repeats, in the order given.
QList<PersistentStore *> storesWrittenBy(const std::vector<SaveMetadata> &metadata);

// Writes each entry into its store: values set or removed, the listed change-log entries removed and,
// for a store whose entry settles its own changes, every change-log entry after `tokenBefore(store)`
// (the newest token before the save began writing) removed. Called inside the save's transaction,
// under the store lock, after the save's own rows and change-log entries.
Result<void> writeSaveMetadata(const std::vector<SaveMetadata> &metadata,
                               const std::function<qint64(PersistentStore *)> &tokenBefore);

}  // namespace store
