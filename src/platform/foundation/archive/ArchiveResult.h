#pragma once

#include "platform/foundation/Result.h"

#include <QString>

namespace foundation {

// Why an archive could not be read, or why a coder rejected a typed object.
struct ArchiveError {
    QString message;
};

// A decoded value or the error that prevented it.
template <typename T> using ArchiveResult = Result<T, ArchiveError>;

}  // namespace foundation
