#pragma once

#include "platform/foundation/Result.h"

#include <QString>

namespace persistence {

// A failure of the persistence core. `message` is meant for people (it names the file or the save);
// `code` lets callers tell the kinds apart.
struct PersistenceError {
    enum class Code {
        StoreLoadFailed,      // a store file could not be opened; the file is left as it was
        SaveFailed,           // a context could not be saved; its changes are kept
        MalformedEntityData,  // entity data that this system did not write; nothing was changed
        FetchFailed,
        MalformedRecord,  // a record from the service that fails our checks; nothing was changed
    };
    Code code = Code::SaveFailed;
    QString message;
};

template <typename T> using Result = foundation::Result<T, PersistenceError>;

}  // namespace persistence
