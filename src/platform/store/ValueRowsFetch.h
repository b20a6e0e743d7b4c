#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/StoreError.h"

#include <QList>
#include <QVariantList>

namespace store {

class ManagedObjectContext;

// Reads the requested properties of the matching rows straight from the stores, as a dictionary fetch
// does (no objects, no unsaved changes of any context), each row as a list of values in the order of
// `propertiesToFetch`: for reading many rows, where a dictionary per row costs more than the read.
// Properties are the entity's stored attributes and kObjectIDProperty (the row's ObjectID); requests
// that sort, group, limit or ask for distinct rows are refused. Rows of several stores come store by
// store.
Result<QList<QVariantList>> fetchValueRows(ManagedObjectContext &context, const FetchRequestBase &request);

}  // namespace store
