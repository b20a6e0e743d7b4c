/*
 * Decides from the code and the given wait whether a failed request may be sent again, and finds a
 * record's failure, null when it has none.
 */
#include "platform/cloud/CloudError.h"

namespace cloud {

bool CloudError::isRetryable() const
{
    return retryAfterSeconds.has_value() &&
           (code == ErrorCode::RequestRateLimited || code == ErrorCode::ZoneBusy ||
            code == ErrorCode::ServiceUnavailable);
}

const ItemError *CloudError::itemFor(const RecordID &recordID) const
{
    for (const ItemError &item : items)
        if (item.recordID == recordID)
            return &item;
    return nullptr;
}

}  // namespace cloud
