// Internal to platform/store: how object, ID and count fetches are answered.
#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext_p.h"
#include "platform/store/PersistentStore.h"

#include <optional>
#include <vector>

namespace store {

// One result of a fetch before it becomes an object of the context.
struct FetchCandidate {
    ObjectID id;
    std::shared_ptr<ManagedObject> object;   // set when the context already holds it
    const ManagedObject *pending = nullptr;  // an ancestor's unsaved object, while the ancestors are locked
    RowValues row;                           // a store row, or a copy of an ancestor's object
    PersistentStore *assignedStore = nullptr;
    int run = 0;  // the store's place among the searched stores; one past them for unsaved objects
    bool unregistered = false;  // a store row whose ID the context was found not to hold
};

// Answers a request for one context: compiles its predicate and sort keys per store into SQL, lays the
// unsaved changes of the context and its ancestors over the rows (rows of changed objects are dropped,
// those objects are evaluated in memory with the same predicate), then sorts, offsets and limits in
// memory when SQL cannot. Without pending changes and with one store, sorting, limit, offset and counts
// stay in SQL. Callers hold the context's lock.
class FetchPlanner {
public:
    // RowsAsStored reads each store row as the store holds it, also for objects the context already
    // holds (whose values may have moved on); the context's own unsaved objects come without a row.
    enum class Detail { IDs, Rows, RowsAsStored };

    explicit FetchPlanner(ManagedObjectContext::Private &context) : d(context) {}

    // With `countOnly`, the count is set there (and the candidates may be empty).
    Result<std::vector<FetchCandidate>> candidates(const FetchRequestBase &request, Detail detail,
                                                   std::optional<int> *countOnly = nullptr);

private:
    ManagedObjectContext::Private &d;
};

}  // namespace store
