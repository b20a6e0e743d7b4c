#include "community/CommunityNames.h"

namespace community {

QString userRecordNameFor(const QString &accountUserRecordName) { return QStringLiteral("FolderGroup.") + accountUserRecordName; }

bool isWritingOperation(const QString &operation)
{
    return operation != QLatin1String(operations::kNoteRecords) && operation != QLatin1String(operations::kTopSearches)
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
