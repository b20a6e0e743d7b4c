#pragma once

#include "platform/foundation/Operation.h"
#include "sync/upload/UploadResult.h"

namespace store {
class PersistentStore;
}

namespace cloudsync {

class ChangeUploader;

// One upload of a store's pending changes as an operation of the sync queue: runs the uploader there and
// calls the completion with the outcome, on the queue's thread, before it finishes.
class ChangeUploadOperation : public foundation::Operation {
public:
    // The uploader and the store must outlive the operation.
    ChangeUploadOperation(ChangeUploader &uploader, store::PersistentStore *store, UploadCompletion completion);

protected:
    void main() override;

private:
    ChangeUploader &m_uploader;
    store::PersistentStore *m_store;
    UploadCompletion m_completion;
};

}  // namespace cloudsync
