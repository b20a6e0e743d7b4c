/*
 * Carries one upload to the queue's thread, where main() blocks in the uploader until the run has
 * ended and been reported.
 */
#include "sync/upload/ChangeUploadOperation.h"

#include "sync/upload/ChangeUploader.h"

namespace cloudsync {

ChangeUploadOperation::ChangeUploadOperation(ChangeUploader &uploader, store::PersistentStore *store,
                                             UploadCompletion completion)
    : m_uploader(uploader), m_store(store), m_completion(std::move(completion))
{
}

void ChangeUploadOperation::main()
{
    // Cancelled before it starts, the operation returns without calling the completion.
    if (isCancelled())
        return;
    m_uploader.uploadPendingChanges(m_store, m_completion);
}

}  // namespace cloudsync
