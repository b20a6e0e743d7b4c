#pragma once

#include "platform/store/FetchRequest.h"
#include "platform/store/StoreError.h"

#include <memory>

namespace store {

class PersistentStoreCoordinator;

// The stored rows of an object fetch, read ahead on any thread: a worker reads them while the thread
// of the context that wants the objects goes on with other work, and the context's executeFetch of the
// same request then makes its objects from these rows instead of reading the stores itself.
//
// The rows stand for the fetch only while nothing could make it find others: no store they came from
// has been written since (by this process or another), and no context of the fetching context's chain
// holds unsaved changes that the fetch would lay over the rows (objects of the entity, or objects its
// predicate or sort keys lead through). Otherwise executeFetch reads the stores as it would without
// them, so a fetch given a read-ahead always gives what it would have given without one.
class FetchReadAhead {
public:
    // Reads the rows `request` finds in the stores, as an object fetch of a context without unsaved
    // changes would. Any thread; the coordinator is locked while the rows are read.
    static Result<FetchReadAhead> read(PersistentStoreCoordinator &coordinator,
                                       const FetchRequestBase &request);

    FetchReadAhead();
    ~FetchReadAhead();
    FetchReadAhead(FetchReadAhead &&) noexcept;
    FetchReadAhead &operator=(FetchReadAhead &&) noexcept;

    // The rows read, over every store searched.
    int rowCount() const;
    // False once a fetch has taken the rows (and for a read-ahead made empty).
    bool hasRows() const { return m_rows != nullptr; }

    // What the read found; used by the fetch that takes it.
    struct Rows;

private:
    friend class FetchPlanner;
    std::unique_ptr<Rows> m_rows;
};

}  // namespace store
