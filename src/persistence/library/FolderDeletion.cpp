#include "persistence/library/FolderDeletion.h"

#include "persistence/entities/Note.h"
#include "persistence/entities/StorePlacement.h"
#include "persistence/library/Filing.h"
#include "persistence/library/LibraryQueries.h"
#include "persistence/model/StoreConfiguration.h"
#include "platform/cloud/RecordZoneID.h"
#include "platform/store/ManagedObjectContext.h"

#include <QSet>

namespace persistence {

namespace {

QString trashName()
{
    return QString::fromLatin1(kTrashRecordName);
}

}  // namespace

bool isOwnDocument(const CoreObject &object)
{
    if (reportedConfiguration(object) != QLatin1String(kSharedConfiguration))
        return true;
    return cloud::isCurrentUserOwnerName(object.ownername().value_or(QString()));
}

QList<std::shared_ptr<Folder>> folderTree(const std::shared_ptr<Folder> &folder, store::ManagedObjectContext &context)
{
    QList<std::shared_ptr<Folder>> tree{folder};
    QSet<QString> visited{folder->recordName().value_or(QString())};
    for (qsizetype i = 0; i < tree.size(); ++i) {
        const QString name = tree[i]->recordName().value_or(QString());
        if (name.isEmpty())
            continue;
        for (const auto &child : childFolders(context, name)) {
            const QString childName = child->recordName().value_or(QString());
            if (childName.isEmpty() || childName == trashName() || visited.contains(childName))
                continue;
            visited.insert(childName);
            tree.append(child);
        }
    }
    return tree;
}

void deleteFolderTree(PersistenceManager &manager, const QList<std::shared_ptr<Folder>> &tree,
                      store::ManagedObjectContext &context)
{
    for (const auto &folder : tree) {
        if (folder->isDeleted())
            continue;
        if (!isOwnDocument(*folder)) {
            moveToFolder(manager, folder, nullptr, context);
            continue;
        }
        folder->createDeletionTombstone();
        context.deleteObject(folder);
    }
}

void deleteFolderKeepingNotes(PersistenceManager &manager, const std::shared_ptr<Folder> &folder,
                              store::ManagedObjectContext &context)
{
    if (!folder || !folder->recordName() || folder->recordName() == trashName())
        return;
    const auto tree = folderTree(folder, context);
    for (const auto &note : notesInFolderTree(*folder, context))
        moveToFolder(manager, note, nullptr, context);
    deleteFolderTree(manager, tree, context);
}

void deleteFolderMovingNotesToTrash(PersistenceManager &manager, const std::shared_ptr<Folder> &folder,
                                    const MoveNoteToTrash &moveToTrash, const CloseOpenNote &closeOpen,
                                    store::ManagedObjectContext &context)
{
    if (!folder || !folder->recordName() || folder->recordName() == trashName())
        return;
    const auto tree = folderTree(folder, context);
    for (const auto &note : notesInFolderTree(*folder, context)) {
        if (!isOwnDocument(*note)) {
            moveToFolder(manager, note, nullptr, context);
            continue;
        }
        if (closeOpen)
            closeOpen(note->recordName().value_or(QString()));
        if (moveToTrash)
            moveToTrash(note);
    }
    deleteFolderTree(manager, tree, context);
}

}  // namespace persistence
