/*
 * Tells callers when a note's PDF import has ended, judging by the note's `pdftoken` alone. Both
 * waits answer at once when nothing is being imported; otherwise a delayed block on the main queue
 * checks again and re-arms itself until the wait ends or the deadline passes. The blocks hold only
 * weak pointers, so a vanished note or folder ends its wait as a success. Imports cut off by the
 * end of the process are turned into failed ones, which have a message of their own.
 */
#include "persistence/pdfstorage/PDFImportState.h"

#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/LibraryQueries.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/foundation/DispatchQueue.h"

#include <algorithm>

namespace persistence {

namespace {

constexpr std::chrono::milliseconds kPollInterval(200);

bool isWaiting(const Note &note)
{
    // A note whose notebook flag is unset counts as a notebook, so it is never waited for.
    if (note.isNotebook().value_or(true))
        return false;
    return note.pdftoken() == QString::fromLatin1(kPDFLoadingToken);
}

void poll(std::weak_ptr<Note> weak, std::function<void(bool)> completion, std::chrono::steady_clock::time_point deadline)
{
    // With a timeout of 500 ms the checks run at about 200, 400 and 600 ms, and the last one
    // reports false. The token is tested before the deadline, so an import that is finished by
    // that last check still reports true.
    foundation::DispatchQueue::main().asyncAfter(kPollInterval, [weak, completion = std::move(completion), deadline]() mutable {
        const std::shared_ptr<Note> note = weak.lock();
        if (!note || note->isDeleted() || !note->managedObjectContext() || !note->recordName() || !isWaiting(*note)) {
            completion(true);
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            completion(false);
            return;
        }
        poll(weak, std::move(completion), deadline);
    });
}

// Whether a note of the folder's tree still holds the wait. Once waiting, a note taken out of its
// folder group no longer counts.
bool treeIsImporting(const Folder &folder, bool requireParent)
{
    store::ManagedObjectContext *context = folder.managedObjectContext();
    if (!context)
        return false;
    const auto notes = notesInFolderTree(folder, *context);
    return std::any_of(notes.begin(), notes.end(), [&](const std::shared_ptr<Note> &note) {
        return !note->isDeleted() && isWaiting(*note) && (!requireParent || note->parent());
    });
}

void pollFolder(std::weak_ptr<Folder> weak, std::function<void(bool)> completion,
                std::chrono::steady_clock::time_point deadline)
{
    foundation::DispatchQueue::main().asyncAfter(kPollInterval, [weak, completion = std::move(completion), deadline]() mutable {
        const std::shared_ptr<Folder> folder = weak.lock();
        if (!folder || folder->isDeleted() || !treeIsImporting(*folder, true)) {
            completion(true);
            return;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            completion(false);
            return;
        }
        pollFolder(weak, std::move(completion), deadline);
    });
}

}  // namespace

int markInterruptedImports(store::ManagedObjectContext &context)
{
    int marked = 0;
    // The filter looks at the token alone, without the notebook test of isWaiting.
    for (const auto &note : fetchObjects<Note>(predicateFor(QStringLiteral("pdftoken == %@"), {QString::fromLatin1(kPDFLoadingToken)}), context)) {
        note->setPdftoken(QString::fromLatin1(kPDFImportFailedToken));
        ++marked;
    }
    return marked;
}

QString importFailureMessage(const Note &note)
{
    if (note.pdftoken() != QString::fromLatin1(kPDFImportFailedToken))
        return {};
    return QStringLiteral("The import of this document was interrupted before its pages were stored. "
                          "Import the file again to see its pages.");
}

void pdfSavedCallback(const std::shared_ptr<Note> &note, std::function<void(bool stored)> completion,
                      std::chrono::milliseconds timeout)
{
    // The delayed block calls `completion` untested, and calling an empty std::function throws, so
    // an empty one must stop here.
    if (!completion)
        return;
    if (!note || !isWaiting(*note)) {
        completion(true);
        return;
    }
    poll(note, std::move(completion), std::chrono::steady_clock::now() + timeout);
}

void pdfSavedCallback(const std::shared_ptr<Folder> &folder, std::function<void(bool stored)> completion,
                      std::chrono::milliseconds timeout)
{
    if (!completion)
        return;
    if (!folder || !treeIsImporting(*folder, false)) {
        completion(true);
        return;
    }
    // The deadline is fixed once and handed from check to check, so re-arming never extends it;
    // the steady clock keeps it clear of changes to the system time.
    pollFolder(folder, std::move(completion), std::chrono::steady_clock::now() + timeout);
}

}  // namespace persistence
