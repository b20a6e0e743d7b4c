// Internal to platform/store: how object, ID and count fetches are answered.
#pragma once

#include "platform/store/FetchReadAhead.h"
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

// A row read ahead (FetchReadAhead): its object's ID, its values and the run (store) it came in.
struct ReadAheadRow {
    ObjectID id;
    RowValues values;
    int run = 0;
};

struct FetchReadAhead::Rows {
    QString entityName;
    QList<PersistentStore *> stores;  // searched, in order
    // Each store's stamp, taken under the stores' lock right before its rows were read.
    std::vector<PersistentStore::ChangeStamp> stamps;
    SlotMask leftOut;
    // What of the request decides the SELECTs: a fetch with the same parse of the predicate, the same
    // sort keys, limit and offset asks the same SELECTs of the same stores.
    Predicate predicate;
    QList<SortDescriptor> sortDescriptors;
    int fetchLimit = 0;
    int fetchOffset = 0;
    // Each store's SELECT and its bindings, as the rows were read.
    std::vector<QString> sql;
    std::vector<QVariantList> bindings;
    std::vector<ReadAheadRow> rows;
    std::vector<size_t> runEnds;  // where each store's rows end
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

    // With `countOnly`, the count is set there (and the candidates may be empty). Object rows come from
    // `readAhead` (which is then used up) when it still stands for the stores' rows (FetchReadAhead.h).
    Result<std::vector<FetchCandidate>> candidates(const FetchRequestBase &request, Detail detail,
                                                   std::optional<int> *countOnly = nullptr,
                                                   FetchReadAhead *readAhead = nullptr);

    // The rows of FetchReadAhead::read: those candidates() reads for an object fetch of a context whose
    // chain has no unsaved changes. Locks the coordinator while reading; no context is involved.
    static Result<FetchReadAhead> readAhead(PersistentStoreCoordinator &coordinator, const FetchRequestBase &request);

private:
    ManagedObjectContext::Private &d;
};

}  // namespace store
