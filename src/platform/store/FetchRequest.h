#pragma once

#include "platform/store/predicate/Predicate.h"
#include "platform/store/predicate/SortDescriptor.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace store {

class ManagedObject;
class PersistentStore;

// The name under which dictionary results carry each row's ObjectID when propertiesToFetch asks for it.
inline constexpr const char *kObjectIDProperty = "objectID";
// The name under which grouped dictionary results (propertiesToGroupBy) carry each group's number of rows
// when propertiesToFetch asks for it.
inline constexpr const char *kCountProperty = "@count";

// What to fetch. Object, object-ID and count results see the unsaved inserts, changes and deletions of
// the context and its ancestors; dictionary results read the stores only.
struct FetchRequestBase {
    QString entityName;
    Predicate predicate;                      // TRUEPREDICATE by default
    QList<SortDescriptor> sortDescriptors;
    int fetchLimit = 0;                       // 0: no limit
    int fetchOffset = 0;
    QList<PersistentStore *> affectedStores;  // empty: every store holding the entity
    bool includesPendingChanges = true;
    // Dictionary results: the properties (attribute names, to-one names or key paths) and DISTINCT.
    // kObjectIDProperty names the row's own ObjectID (unless the entity has a property of that name).
    QStringList propertiesToFetch;
    bool returnsDistinctResults = false;
    // Dictionary results: one row per group of rows agreeing on these properties (attribute names or
    // key paths, each also in propertiesToFetch); kCountProperty then gives the group's size, summed
    // over the stores. What to count per folder without reading every row.
    QStringList propertiesToGroupBy;
    // Object results: when not empty, the rows bring only these attributes (with the to-one keys and
    // whatever the predicate and sort descriptors name); the object's other attributes are read from
    // the store on the first access to any of them, as values stored externally are. For callers that
    // read a few attributes of many objects, such as drawing a page of records.
    QStringList loadedAttributes;
    // Object results: the rows bring also the values that allow external storage (normally read on first
    // use, one row at a time). For callers about to change many of the objects: a change reads them first.
    bool includesLazyValues = false;
    // The rows are many and read once (a whole note's records, written out): the stores read their files
    // through a memory map for this fetch instead of copying the pages into their page caches, which
    // such a fetch fills with fresh memory holding pages no one reads again.
    bool readsManyRowsOnce = false;
};

// A request for objects of class T (its STORE_ENTITY name), or of any entity with T = ManagedObject:
//
//   FetchRequest<Note> request;
//   request.predicate = *Predicate::parse("parent.recordName = %@", {folderName});
//   auto notes = context->execute(request);
template <typename T = ManagedObject>
struct FetchRequest : FetchRequestBase {
    FetchRequest()
    {
        if constexpr (!std::is_same_v<T, ManagedObject>)
            entityName = T::entityName();
    }
    explicit FetchRequest(const QString &entity) { entityName = entity; }
};

}  // namespace store
