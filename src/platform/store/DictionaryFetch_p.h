// Internal to platform/store: fetches of property values as dictionaries.
#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/StoreError.h"

#include <QList>
#include <QVariantMap>

namespace store {

class PersistentStoreCoordinator;

// Reads the requested properties (attributes, to-one keys or key paths) of the matching rows straight
// from the stores, without objects and without any context's unsaved changes. Several stores are
// merged, sorted, made distinct, offset and limited in memory; one store does all that in SQL.
class DictionaryFetch {
public:
    explicit DictionaryFetch(PersistentStoreCoordinator &coordinator) : m_coordinator(coordinator) {}

    Result<QList<QVariantMap>> execute(const FetchRequestBase &request);

private:
    PersistentStoreCoordinator &m_coordinator;
};

}  // namespace store
