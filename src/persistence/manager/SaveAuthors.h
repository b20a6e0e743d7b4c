#pragma once

#include <QString>

namespace persistence {

// The transaction authors of the process's contexts (store::ManagedObjectContext::setTransactionAuthor):
// every change a save brings to other contexts names who made it. The manager's contexts and the
// writing contexts it makes are local; contexts applying what the record service sent are sync. A
// writer may give its contexts an author of its own (an overlay, to know its own saves again); anything
// not sync is this process.
inline QString localSaveAuthor()
{
    return QStringLiteral("local");
}
inline QString syncSaveAuthor()
{
    return QStringLiteral("sync");
}

}  // namespace persistence
