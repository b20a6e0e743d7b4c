#pragma once

#include "platform/cloud/Record.h"

#include <QList>

namespace cloudsync {

// The order in which records reach the service, so that every record arrives after the records it names
// as its parent (the service refuses a child whose parent it lacks).

// A stable sort by the rank of each record's type in allEntityNames (folder groups, folders, notes, …,
// PDF slices); records of the same rank keep their order, and types without a rank go last, in order.
void sortRecordsForUpload(QList<cloud::Record> &records);

// Brings every record whose parent is in the list after that parent, the others keeping their order:
// the rank alone cannot place a folder inside a folder or a block inside a block. Parent links that run
// in a circle are left in the sorted order (the service refuses them either way). Linear in the number
// of records.
void moveParentsFirst(QList<cloud::Record> &records);

}  // namespace cloudsync
