#pragma once

#include "library/IconItems.h"

#include <QList>
#include <QString>

namespace store {
class ManagedObjectContext;
}

namespace persistence {
class Folder;
}

namespace library {

// The location name of the library root and of the Trash.
inline constexpr const char *kRootLocation = "";
inline constexpr const char *kTrashLocation = "Folder.Trash";
inline constexpr const char *kRootPathTitle = "PDF Files";

// The breadcrumb from the root to `current` (root first, `current` last), walking up through
// `parenttag`. The walk ends at a folder without a parent tag, at a tag that names no folder, and at
// a folder already met (a stored cycle), so it always ends. Runs on the context's queue.
QList<PathItem> buildPathItems(const std::shared_ptr<persistence::Folder> &current,
                               store::ManagedObjectContext &context);

// The title a folder shows in the grid: for the top of a share joined from another user, the local
// name kept in its FolderNameMap row when there is one; otherwise the folder's own name. The local name
// is only shown: it is never written into the folder, whose name belongs to its owner.
QString folderDisplayTitle(const persistence::Folder &folder, store::ManagedObjectContext &context);

}  // namespace library
