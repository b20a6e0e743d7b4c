/*
 * Both functions draw a fresh UUID per call; an empty entityName leaves a leading full stop.
 */
#include "platform/foundation/RecordName.h"

#include "platform/foundation/Uuid.h"

namespace foundation {

QString newRecordName(const QString &entityName)
{
    return entityName + QLatin1Char('.') + newUuidString();
}

QString globallyUniqueString()
{
    return newUuidString();
}

}  // namespace foundation
