#include "persistence/library/LibraryQueries.h"

#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/cloud/RecordZoneID.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDebug>
#include <QSet>

namespace persistence {

namespace {

bool belongsTo(const CoreObject &object, cloud::DatabaseScope database)
{
    const std::optional<QString> owner = object.ownername();
    switch (database) {
    case cloud::DatabaseScope::Private:
        return !owner || cloud::isCurrentUserOwnerName(*owner);
    case cloud::DatabaseScope::Shared:
        return owner && !cloud::isCurrentUserOwnerName(*owner);
    case cloud::DatabaseScope::Public:
        return true;
    }
    return false;
}

void collectNotes(const QString &folderName, store::ManagedObjectContext &context, QSet<QString> &visited,
                  QList<std::shared_ptr<Note>> &notes)
{
    if (visited.contains(folderName))
        return;
    visited.insert(folderName);
    const store::Predicate filedHere = predicateFor(QStringLiteral("parenttag = %@"), {folderName});
    notes += fetchObjects<Note>(filedHere, context);
    for (const auto &subFolder : fetchObjects<Folder>(filedHere, context)) {
        if (const auto name = subFolder->recordName())
            collectNotes(*name, context, visited, notes);
    }
}

int countNotes(const store::Predicate &predicate, store::ManagedObjectContext &context)
{
    store::FetchRequest<Note> request;
    request.predicate = predicate;
    const auto counted = context.count(request);
    if (!counted.ok()) {
        qWarning().noquote() << "Error fetching from CoreData: " + counted.error().message;
        return 0;
    }
    return counted.value();
}

}  // namespace

QList<std::shared_ptr<CoreObject>> cloudKitManagedObjects(store::ManagedObjectContext &context,
                                                          const QList<store::ObjectID> &ids,
                                                          cloud::DatabaseScope database)
{
    QList<std::shared_ptr<CoreObject>> taken;
    for (const store::ObjectID &id : ids) {
        const auto found = context.existingObjectWithID(id);
        if (!found.ok())
            continue;
        auto object = std::dynamic_pointer_cast<CoreObject>(found.value());
        if (object && belongsTo(*object, database))
            taken.append(std::move(object));
    }
    return taken;
}

QList<std::shared_ptr<Note>> notesInFolderTree(const Folder &folder, store::ManagedObjectContext &context)
{
    QList<std::shared_ptr<Note>> notes;
    QSet<QString> visited;
    if (const auto name = folder.recordName())
        collectNotes(*name, context, visited, notes);
    return notes;
}

QList<std::shared_ptr<Folder>> childFolders(store::ManagedObjectContext &context, const QString &folderTag)
{
    return fetchSortedObjects<Folder>(predicateFor(QStringLiteral("parenttag = %@"), {folderTag}),
                                      store::SortDescriptor{QStringLiteral("order"), false}, context);
}

int countObjects(const QString &folderTag, store::ManagedObjectContext &context)
{
    if (folderTag.isEmpty())
        return countNotes(predicateFor(QStringLiteral("parenttag = nil")), context);
    return countNotes(predicateFor(QStringLiteral("parenttag = %@"), {folderTag}), context);
}

int countNotesOutsideTrash(store::ManagedObjectContext &context)
{
    return countNotes(predicateFor(QStringLiteral("parent.parent == nil OR parent.parent.recordName != %@"),
                                   {QString::fromLatin1(kTrashRecordName)}),
                      context);
}

QList<std::shared_ptr<Note>> allNotesByLastUpdate(store::ManagedObjectContext &context)
{
    return fetchSortedObjects<Note>(store::Predicate(),
                                    store::SortDescriptor{QStringLiteral("lastUpdate"), false}, context);
}

}  // namespace persistence
