#pragma once

#include "platform/foundation/Operation.h"
#include "sync/download/ServerRecordWriter.h"

#include <functional>
#include <mutex>

namespace cloudsync {

// The chain step that writes a fetch into the store (ServerRecordWriter). Its input is handed over by
// the chain just before it runs: the fetch's result. A fetch that failed is not applied at all (no
// record, no token, no removal; the files of its downloaded assets go) and the step reports failure, so
// the chain stops there.
class SaveChangedRecordsToCoreDataOperation : public foundation::Operation {
public:
    SaveChangedRecordsToCoreDataOperation(ServerRecordWriter::Dependencies dependencies, cloud::DatabaseScope database,
                                          std::function<FetchedChanges()> input);

    // After the operation finished: whether the fetch was complete and everything was saved.
    bool succeeded() const;
    QString failureMessage() const;
    ServerRecordWriter::Outcome outcome() const;

protected:
    void main() override;

private:
    QString m_assetFolder;  // where the fetch downloaded the assets (before m_writer, which takes the rest)
    ServerRecordWriter m_writer;
    cloud::DatabaseScope m_database;
    std::function<FetchedChanges()> m_input;
    mutable std::mutex m_mutex;
    bool m_succeeded = false;            // Guarded by `m_mutex`.
    QString m_failure;                   // Guarded by `m_mutex`.
    ServerRecordWriter::Outcome m_outcome;  // Guarded by `m_mutex`.
};

}  // namespace cloudsync
