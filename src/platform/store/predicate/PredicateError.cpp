/*
 * Writes an error as text, adding its position unless that is negative.
 */
#include "platform/store/predicate/PredicateError.h"

namespace store {

QString PredicateError::toString() const
{
    if (position < 0) {
        return message;
    }
    return QStringLiteral("%1 (at character %2)").arg(message).arg(position);
}

}  // namespace store
