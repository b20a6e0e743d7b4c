/*
 * Climbs from a folder to the library root, one fetch per level, and picks the title a folder
 * shows. Both functions read through the caller's context and keep no state between calls.
 */
#include "library/LibraryWalks.h"

#include "persistence/entities/LibraryEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/FolderNames.h"

#include <QSet>
#include <QUuid>

#include <algorithm>

namespace library {

using persistence::Folder;

QList<PathItem> buildPathItems(const std::shared_ptr<Folder> &current, store::ManagedObjectContext &context)
{
    QList<PathItem> path;
    // Stops a cycle: if A's tag names B and B's names A, the second meeting with A ends the walk,
    // leaving root, B, A.
    QSet<QString> visited;
    auto folder = current;
    while (folder) {
        const QString name = folder->recordName().value_or(QString());
        if (visited.contains(name))
            break;
        visited.insert(name);
        PathItem entry;
        // The random suffix makes this id new on each build, so match folders by parentName, which
        // holds the plain record name.
        entry.id = name + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        entry.title = folder->name().value_or(QString());
        entry.parentName = name;
        entry.folder = folder;
        path.append(entry);
        const auto tag = folder->parenttag();
        folder = tag && !tag->isEmpty() ? persistence::fetchObjectByRecordName<Folder>(*tag, context) : nullptr;
    }
    // With a null `current`, this root entry is the whole path.
    PathItem root;
    root.id = QStringLiteral("root_folder");
    root.title = QString::fromLatin1(kRootPathTitle);
    root.isRoot = true;
    path.append(root);
    std::reverse(path.begin(), path.end());
    return path;
}

QString folderDisplayTitle(const Folder &folder, store::ManagedObjectContext &context)
{
    if (folder.sharingState() == persistence::SharingState::JoinedShareRoot && folder.recordName()) {
        if (auto local = persistence::folderNameForID(*folder.recordName(), context))
            return *local;
    }
    return folder.name().value_or(QString());
}

}  // namespace library
