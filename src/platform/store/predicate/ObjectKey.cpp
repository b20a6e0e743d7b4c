/*
 * Compares and hashes object keys by the same choice of fields, so keys that are equal also hash
 * alike in a QHash or QSet.
 */
#include "platform/store/predicate/ObjectKey.h"

namespace store {

bool operator==(const ObjectKey &a, const ObjectKey &b)
{
    if (a.entityName != b.entityName) {
        return false;
    }
    if (a.primaryKey != 0 || b.primaryKey != 0) {
        return a.primaryKey == b.primaryKey && a.storeIdentifier == b.storeIdentifier;
    }
    // Two keys with neither id are unequal.
    return a.temporaryId != 0 && a.temporaryId == b.temporaryId;
}

size_t qHash(const ObjectKey &key, size_t seed)
{
    if (key.primaryKey != 0) {
        return qHashMulti(seed, key.entityName, key.primaryKey, key.storeIdentifier);
    }
    return qHashMulti(seed, key.entityName, key.temporaryId);
}

}  // namespace store
