/*
 * Builds community record names and client-made errors, and sorts operations into reading and
 * writing ones.
 */
#include "community/CommunityNames.h"

#include <QUuid>

namespace community {

QString userRecordNameFor(const QString &accountUserRecordName)
{
    // The first character is dropped and the rest cut 8-4-4-4-12:
    // "_0123456789abcdef0123456789abcdef" gives
    // "FolderGroup.01234567-89AB-CDEF-0123-456789ABCDEF". A name that yields no valid UUID is
    // appended unchanged.
    const QString hex = accountUserRecordName.mid(1);
    const QUuid id = QUuid::fromString(QStringLiteral("%1-%2-%3-%4-%5").arg(hex.mid(0, 8), hex.mid(8, 4), hex.mid(12, 4), hex.mid(16, 4), hex.mid(20, 12)));
    return QStringLiteral("FolderGroup.") + (id.isNull() ? accountUserRecordName : id.toString(QUuid::WithoutBraces).toUpper());
}

bool isWritingOperation(const QString &operation)
{
    // Any operation not listed here counts as writing, so a new reading operation must be added.
    return operation != QLatin1String(operations::kNoteRecords) && operation != QLatin1String(operations::kFeed) && operation != QLatin1String(operations::kTopSearches)
        && operation != QLatin1String(operations::kMe) && operation != QLatin1String(operations::kIsAdmin);
}

cloud::CloudError clientError(int code, const QString &message)
{
    cloud::CloudError error;
    error.code = code;
    error.message = message;
    return error;
}

}  // namespace community
