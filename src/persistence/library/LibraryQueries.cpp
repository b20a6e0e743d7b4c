#include "persistence/library/LibraryQueries.h"

#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/cloud/RecordZoneID.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDebug>
#include <QHash>

#include <optional>
#include <vector>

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

// Whether the context sees exactly what the stores hold: a root context without unsaved changes.
bool seesTheStores(store::ManagedObjectContext &context)
{
    return !context.parent() && !context.hasChanges();
}

// The (record name, parent tag) pairs of the folders filed under the tags, in the order a fetch by each
// tag alone gives (stored rows in each store's order, then unsaved objects; the rows of an IN fetch keep
// their order within each value). Read as plain rows when the context sees the stores, else from folders
// that bring only these two attributes.
QList<std::pair<QString, QString>> foldersFiledUnder(const QStringList &tags, store::ManagedObjectContext &context)
{
    QList<std::pair<QString, QString>> folders;
    const QString recordName = QStringLiteral("recordName");
    const QString parentTag = QStringLiteral("parenttag");
    const store::Predicate filedHere = predicateFor(QStringLiteral("parenttag IN %@"), {tags});
    if (seesTheStores(context)) {
        store::FetchRequest<Folder> request;
        request.predicate = filedHere;
        request.propertiesToFetch = {recordName, parentTag};
        const auto rows = context.executeForDictionaries(request);
        if (rows.ok()) {
            folders.reserve(rows.value().size());
            for (const QVariantMap &row : rows.value()) {
                const QVariant name = row.value(recordName);
                const QVariant tag = row.value(parentTag);
                if (name.isValid() && tag.isValid())
                    folders.append({name.toString(), tag.toString()});
            }
            return folders;
        }
        qWarning().noquote() << "Error fetching from CoreData: " + rows.error().message;
    }
    for (const auto &folder : fetchObjects<Folder>(filedHere, context, nullptr, {recordName, parentTag})) {
        const auto name = folder->recordName();
        const auto tag = folder->parenttag();
        if (name && tag)
            folders.append({*name, *tag});
    }
    return folders;
}

// Every folder's record name by the tag it is filed under, each tag's in the order a fetch by that tag
// alone gives (stored rows in each store's order); none when the rows cannot be read. One read of
// (record name, parent tag) rows, for a context that sees the stores.
std::optional<QHash<QString, QStringList>> storedFoldersByTag(store::ManagedObjectContext &context)
{
    const QString recordName = QStringLiteral("recordName");
    const QString parentTag = QStringLiteral("parenttag");
    store::FetchRequest<Folder> request;
    request.propertiesToFetch = {recordName, parentTag};
    const auto rows = context.executeForDictionaries(request);
    if (!rows.ok()) {
        qWarning().noquote() << "Error fetching from CoreData: " + rows.error().message;
        return std::nullopt;
    }
    QHash<QString, QStringList> byTag;
    for (const QVariantMap &row : rows.value()) {
        const QVariant name = row.value(recordName);
        const QVariant tag = row.value(parentTag);
        if (name.isValid() && tag.isValid())
            byTag[tag.toString()].append(name.toString());
    }
    return byTag;
}

// Past this many folders on one level of a walk, the rest of the tree is taken from one read of every
// folder: an IN list of that many values costs more to build and run than reading every folder row.
constexpr qsizetype kFoldersPerLevelFetch = 64;

// The folders of the tree under `top` as record names: for each folder met, its sub-folders in the order
// a fetch by its tag alone gives. Read a level of the tree at a time (or, for a wide tree of a context
// that sees the stores, from every folder read once); a folder met twice (a stored cycle) is entered once.
struct FolderTree {
    QHash<QString, QStringList> subFolders;  // every folder of the tree, `top` included
    QStringList tags;                        // the same folders, level by level
};

FolderTree folderTree(const QString &top, store::ManagedObjectContext &context)
{
    FolderTree tree;
    tree.subFolders.insert(top, QStringList());
    tree.tags.append(top);
    QStringList level{top};
    std::optional<QHash<QString, QStringList>> everyFolder;
    while (!level.isEmpty()) {
        if (!everyFolder && level.size() > kFoldersPerLevelFetch && seesTheStores(context))
            everyFolder = storedFoldersByTag(context);
        QList<std::pair<QString, QString>> filed;
        if (everyFolder) {
            for (const QString &tag : std::as_const(level)) {
                for (const QString &name : everyFolder->value(tag))
                    filed.append({name, tag});
            }
        } else {
            filed = foldersFiledUnder(level, context);
        }
        QStringList next;
        for (const auto &[name, tag] : std::as_const(filed)) {
            const auto parent = tree.subFolders.find(tag);
            if (parent == tree.subFolders.end())
                continue;
            parent->append(name);
            if (!tree.subFolders.contains(name)) {
                tree.subFolders.insert(name, QStringList());
                tree.tags.append(name);
                next.append(name);
            }
        }
        level = std::move(next);
    }
    return tree;
}

// Gives each folder of the tree its place in the walk: `folderName`, then depth first each sub-folder's
// tree. A folder met again (a stored cycle) keeps its first place and is not entered again.
void placeFolders(const QString &folderName, const FolderTree &tree, QHash<QString, int> &places)
{
    if (places.contains(folderName))
        return;
    places.insert(folderName, int(places.size()));
    const auto subFolders = tree.subFolders.constFind(folderName);
    if (subFolders == tree.subFolders.constEnd())
        return;
    for (const QString &subFolder : *subFolders)
        placeFolders(subFolder, tree, places);
}

// The notes filed under the tree's folders, those of each folder in the order a fetch by its tag alone
// gives and the folders in the order of `places`. One fetch per chunk of tags, so that a wide tree stays
// within SQLite's limit on bound values and every full chunk reuses one prepared statement. The notes
// come with their `parenttag` only, which places them; their other values are read when first used.
QList<std::shared_ptr<Note>> notesFiledUnder(const QStringList &tags, const QHash<QString, int> &places,
                                             store::ManagedObjectContext &context)
{
    constexpr qsizetype kTagsPerFetch = 500;
    const QString parentTag = QStringLiteral("parenttag");
    std::vector<std::pair<int, std::shared_ptr<Note>>> filed;
    std::vector<qsizetype> startOfPlace(size_t(places.size()) + 1, 0);
    for (qsizetype from = 0; from < tags.size(); from += kTagsPerFetch) {
        const QStringList chunk = tags.mid(from, kTagsPerFetch);
        const store::Predicate filedHere = predicateFor(QStringLiteral("parenttag IN %@"), {chunk});
        auto fetched = fetchObjects<Note>(filedHere, context, nullptr, {parentTag});
        filed.reserve(filed.size() + size_t(fetched.size()));
        // The notes of one folder come together: their tag is looked up once.
        std::optional<QString> lastTag;
        int lastPlace = -1;
        for (auto &note : fetched) {
            const auto tag = note->parenttag();
            if (!tag)
                continue;
            if (tag != lastTag) {
                const auto place = places.constFind(*tag);
                lastTag = tag;
                lastPlace = place == places.constEnd() ? -1 : *place;
            }
            if (lastPlace < 0)
                continue;
            ++startOfPlace[size_t(lastPlace) + 1];
            filed.emplace_back(lastPlace, std::move(note));
        }
    }
    // A stable counting sort by place keeps each folder's notes in their fetch order.
    for (size_t place = 1; place < startOfPlace.size(); ++place)
        startOfPlace[place] += startOfPlace[place - 1];
    QList<std::shared_ptr<Note>> notes(qsizetype(filed.size()));
    for (auto &[place, note] : filed)
        notes[startOfPlace[size_t(place)]++] = std::move(note);
    return notes;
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
    const auto name = folder.recordName();
    if (!name)
        return {};
    const FolderTree tree = folderTree(*name, context);
    QHash<QString, int> places;
    places.reserve(tree.tags.size());
    placeFolders(*name, tree, places);
    return notesFiledUnder(tree.tags, places, context);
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
    if (seesTheStores(context)) {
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
