#pragma once

#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ObjectID.h"

#include <QString>

#include <optional>

namespace library {

// The grid's commands that name things. Each change is made in a new writing context with the object
// looked up again by its ID and saved through the common save; `done` runs on the main queue after it.

// False (nothing is written) for an empty name or the current one. A folder joined from another user
// keeps its own name, which belongs to its owner: the new name becomes the local display name in a
// FolderNameMap row.
bool renameFolder(persistence::PersistenceManager &manager, const store::ObjectID &folder, const QString &name,
                  persistence::SaveCompletion done = {});
bool renameDocument(persistence::PersistenceManager &manager, const store::ObjectID &note, const QString &name,
                    persistence::SaveCompletion done = {});

// A new folder named `name` ("Untitled Folder" when empty) filed in the open folder (none: the root),
// with the icon given. Nothing is made inside the Trash.
inline constexpr const char *kUntitledFolderName = "Untitled Folder";
void addFolder(persistence::PersistenceManager &manager, const std::optional<store::ObjectID> &openFolder,
               const QString &name, persistence::SaveCompletion done = {}, const QString &iconName = {},
               int iconType = 0, int iconColor = 0);

}  // namespace library
