#pragma once

#include <QString>

#include <optional>

namespace store {
class ManagedObjectContext;
}

namespace persistence {

// The display name of a folder identifier, kept in a FolderNameMap row per identifier. Both run on the
// context's queue (the library grid reads with the main context on the main thread) and never save.

// The first row's name; none when there is no row, the row has no name, or the fetch fails (which
// prints "Error fetching from CoreData: " and the reason).
std::optional<QString> folderNameForID(const QString &folderID, store::ManagedObjectContext &context);

// Sets the first row's name, or makes a row in the "Cloud" store when there is none (a failed fetch
// counts as none).
void setFolderNameForID(const QString &folderID, const QString &name, store::ManagedObjectContext &context);

}  // namespace persistence
