#pragma once

#include <QString>

#include <functional>
#include <memory>

namespace store {
class FetchedResultsController;
class ManagedObjectContext;
}

namespace librarytree {

// Tells the sidebar when its tree must be rebuilt: after any batch of folder changes, and after a
// batch of note changes that inserted or deleted a note or changed a note's folder (counts go by it).
// Updates that leave a note where it was ask for nothing. `noteDeleted` hears of each deleted note (by
// record name) before the rebuild, so its tags can be pruned.
class FolderTreeWatcher {
public:
    FolderTreeWatcher(std::shared_ptr<store::ManagedObjectContext> context, std::function<void()> rebuild,
                      std::function<void(const QString &recordName)> noteDeleted = {});
    ~FolderTreeWatcher();

private:
    class Delegate;
    std::function<void()> m_rebuild;
    std::function<void(const QString &)> m_noteDeleted;
    std::unique_ptr<Delegate> m_folderDelegate;
    std::unique_ptr<Delegate> m_noteDelegate;
    std::unique_ptr<store::FetchedResultsController> m_folders;
    std::unique_ptr<store::FetchedResultsController> m_notes;
};

}  // namespace librarytree
