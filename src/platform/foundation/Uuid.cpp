/*
 * Makes random UUID text, upper-casing the lower-case digits QUuid writes.
 */
#include "platform/foundation/Uuid.h"

#include <QUuid>

namespace foundation {

QString newUuidString()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

}  // namespace foundation
