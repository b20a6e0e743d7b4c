#include "persistence/library/LibraryQueries.h"

#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/cloud/RecordZoneID.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDebug>
#include <QHash>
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

// What is filed under one folder tag, each list in fetch order.
struct Filed {
    QList<std::shared_ptr<Note>> notes;
    QList<std::shared_ptr<Folder>> folders;
};

// What is filed under `top` and under every folder below it, read a level of the tree at a time: one
// fetch of notes and one of folders per level instead of two per folder. Each tag's lists come in the
// order a fetch by that tag alone gives (stored rows in each store's order, then unsaved objects), as
// the rows of an IN fetch keep their order within each value.
QHash<QString, Filed> filedInTree(const QString &top, store::ManagedObjectContext &context)
{
    QHash<QString, Filed> filed;
    filed.insert(top, Filed());
    QStringList level{top};
    while (!level.isEmpty()) {
        const store::Predicate filedHere = predicateFor(QStringLiteral("parenttag IN %@"), {level});
        for (auto &note : fetchObjects<Note>(filedHere, context)) {
            if (const auto tag = note->parenttag(); tag && filed.contains(*tag))
                filed[*tag].notes.append(std::move(note));
        }
        QStringList next;
        for (auto &subFolder : fetchObjects<Folder>(filedHere, context)) {
            const auto tag = subFolder->parenttag();
            if (!tag || !filed.contains(*tag))
                continue;
            if (const auto name = subFolder->recordName(); name && !filed.contains(*name)) {
                filed.insert(*name, Filed());
                next.append(*name);
            }
            filed[*tag].folders.append(std::move(subFolder));
        }
        level = std::move(next);
    }
    return filed;
}

void collectNotes(const QString &folderName, const QHash<QString, Filed> &filed, QSet<QString> &visited,
                  QList<std::shared_ptr<Note>> &notes)
{
    if (visited.contains(folderName))
        return;
    visited.insert(folderName);
    const auto here = filed.constFind(folderName);
    if (here == filed.constEnd())
        return;
    notes += here->notes;
    for (const auto &subFolder : here->folders) {
        if (const auto name = subFolder->recordName())
            collectNotes(*name, filed, visited, notes);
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
    const auto name = folder.recordName();
    if (!name)
        return notes;
    QSet<QString> visited;
    collectNotes(*name, filedInTree(*name, context), visited, notes);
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

QStringList allNoteRecordNames(store::ManagedObjectContext &context)
{
    QStringList names;
    if (!context.parent() && !context.hasChanges()) {
        // A root context without changes sees what the stores hold.
        store::FetchRequest<Note> request;
        request.propertiesToFetch = {QStringLiteral("recordName")};
        const auto rows = context.executeForDictionaries(request);
        if (rows.ok()) {
            names.reserve(rows.value().size());
            for (const QVariantMap &row : rows.value()) {
                if (const QVariant name = row.value(QStringLiteral("recordName")); name.isValid())
                    names.append(name.toString());
            }
            return names;
        }
        qWarning().noquote() << "Error fetching from CoreData: " + rows.error().message;
    }
    for (const auto &note : fetchObjects<Note>(store::Predicate(), context)) {
        if (const auto name = note->recordName())
            names.append(*name);
    }
    return names;
}

}  // namespace persistence
