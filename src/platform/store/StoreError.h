#pragma once

#include "platform/foundation/Result.h"

#include <QString>

#include <utility>

namespace store {

// A failure of the object store. `message` is meant for people; `code` lets callers tell kinds apart.
struct StoreError {
    enum class Code {
        StoreOpenFailed,       // a file that cannot be opened or has a schema this model does not know
        MigrationFailed,
        SqlFailed,
        InvalidModel,
        UnknownEntity,
        UnknownKey,
        WrongValueType,
        InvalidPredicate,
        CrossStoreRelationship,
        DeleteDenied,
        MergeConflict,
        ObjectNotFound,
        InvalidStoreAssignment,
        InvalidContext,
    };
    Code code = Code::SqlFailed;
    QString message;
};

// Either a value or a StoreError; never throws.
template <typename T>
using Result = foundation::Result<T, StoreError>;

inline StoreError makeError(StoreError::Code code, QString message)
{
    return StoreError{code, std::move(message)};
}

}  // namespace store
