#pragma once

#include "platform/cloud/Record.h"
#include "sync/download/ServerRecordWriter.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace cloud {
struct CloudError;
class CloudOperation;
class ServiceTransport;
}

namespace cloudsync {

// Puts back the service's version of records whose local change the service refused for good, as it
// refuses a participant's edit of an item shared with it read-only: each record is fetched from the
// shared database (with its asset files) and written into the store as a download would write it; a
// record the service does not have (the refused change made it here) is removed. The refused changes
// must have been acknowledged before `restore` writes, or the download's rules would keep them.
//
// Two steps, so that the caller acknowledges only once the service's versions are in hand: `fetch`
// (none: the service could not be asked, nothing to write) and `write`, or `discard` when the caller
// will not write them. Synchronous; a worker thread.
//
// The fetch downloads the records' assets into files of the asset folder, which the write reads: the
// write, the discard and a fetch that gives up remove them, so none stays behind.
class RefusedEditRestorer {
public:
    struct Refused {
        cloud::RecordID recordID;
        QString recordType;
    };
    using RunOperation = std::function<std::optional<cloud::CloudError>(const std::shared_ptr<cloud::CloudOperation> &)>;

    RefusedEditRestorer(std::shared_ptr<cloud::ServiceTransport> transport, ServerRecordWriter::Dependencies writer, RunOperation run);

    std::optional<FetchedChanges> fetch(const QList<Refused> &refused) const;
    // True when the store took the service's versions. The files of their assets are removed either way.
    bool write(const FetchedChanges &changes) const;
    // Removes the files of what `fetch` brought, for versions that will not be written.
    void discard(const FetchedChanges &changes) const;

private:
    std::shared_ptr<cloud::ServiceTransport> m_transport;
    ServerRecordWriter::Dependencies m_writer;
    RunOperation m_run;
};

}  // namespace cloudsync
