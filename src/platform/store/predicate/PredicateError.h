#pragma once

#include "platform/foundation/Result.h"

#include <QString>

namespace store {

// A failure to parse or compile a predicate. `position` is the character offset in the format string
// where the problem was found (-1 when it has no position, e.g. an unknown key found while compiling).
struct PredicateError {
    qsizetype position = -1;
    QString message;

    // "message (at character N)" or just the message.
    QString toString() const;
};

// Either a value or a PredicateError. Never throws.
template <typename T>
using PredicateResult = foundation::Result<T, PredicateError>;

}  // namespace store
