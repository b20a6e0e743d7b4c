/*
 * Gives stored objects their cloud identity and works out where they stand in the library and in
 * shares. A record name is made on first need and then combined with the owner into a record ID.
 * parentObject reads one relationship, and isShareRoot and logicalParent are built on it.
 * sharingState searches down through folders, while touchAncestors climbs up with logicalParent.
 * Both remember the objects they have visited, because folders are also linked by record name in
 * parenttag, and such links can form a loop.
 */
#include "persistence/entities/CoreObject.h"

#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/LocalEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/StorePlacement.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/model/StoreConfiguration.h"
#include "platform/cloud/RecordIdentityArchive.h"
#include "platform/foundation/RecordName.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QDebug>

namespace persistence {

namespace {

// A dynamic_cast of a null pointer gives null, so a null object answers false.
bool isNoteOrFolder(const CoreObject *object)
{
    return dynamic_cast<const Note *>(object) || dynamic_cast<const Folder *>(object);
}

bool isInSharedStore(const store::ManagedObject &object)
{
    return placedConfiguration(object) == QLatin1String(kSharedConfiguration);
}

}  // namespace

QString CoreObject::recordType() const
{
    return entity() ? entity()->name() : QString();
}

cloud::RecordID CoreObject::makeRecordID(const QString &recordName, const std::optional<QString> &ownername,
                                         bool isPublic)
{
    // The owner plays no part here: for a public record, ownername is ignored even when it is set.
    if (isPublic)
        return {recordName, cloud::RecordZoneID::defaultZone()};
    return {recordName, cloud::RecordZoneID::myZone(ownername.value_or(QString()))};
}

void CoreObject::setRecordID(bool isPublic)
{
    // An existing name is kept, so calling this again after the owner changes moves the ID to
    // another zone but keeps the name. The dereference below relies on this step.
    if (!recordName())
        setRecordName(foundation::newRecordName(recordType()));
    setRecordIDData(cloud::archiveRecordID(makeRecordID(*recordName(), ownername(), isPublic)));
}

cloud::RecordID CoreObject::cloudKitRecordID(bool isPublic)
{
    // A stored ID that decodes wins outright: `isPublic`, and any later change to recordName or
    // ownername, then has no effect on the result.
    if (const auto stored = recordID()) {
        auto decoded = cloud::unarchiveRecordID(*stored);
        if (decoded)
            return decoded.value();
        qWarning().noquote() << "The stored record ID of" << recordName().value_or(recordType())
                             << "does not decode:" << decoded.errorMessage();
    }
    // This changes the object although the ID itself is not stored. Keeping the name is what makes
    // the next call build the same ID again.
    if (!recordName())
        setRecordName(foundation::newRecordName(recordType()));
    return makeRecordID(*recordName(), ownername(), isPublic);
}

std::shared_ptr<CoreObject> CoreObject::parentObject() const
{
    // The model is asked first because not every entity has a parent relationship.
    if (!entity() || !entity()->relationship(QStringLiteral("parent")))
        return nullptr;
    return std::dynamic_pointer_cast<CoreObject>(related(QStringLiteral("parent")));
}

bool CoreObject::isShareRoot() const
{
    if (!isInSharedStore(*this))
        return false;
    // The share's top may be a group or the object directly in it. With a note in a parentless
    // group, both group and note answer true, while an annotation group in that note has note and
    // group above it and answers false.
    const auto parent = parentObject();
    return !parent || !parent->parentObject();
}

SharingState CoreObject::sharingState() const
{
    QSet<const store::ManagedObject *> visited;
    return sharingState(visited);
}

SharingState CoreObject::sharingState(QSet<const store::ManagedObject *> &visited) const
{
    // Marked before going down, so a folder that turns up again below itself is already known.
    visited.insert(this);
    if (isInSharedStore(*this)) {
        if (!isShareRoot())
            return SharingState::InsideShare;
        return cloud::isCurrentUserOwnerName(ownername().value_or(QString())) ? SharingState::OwnedShareRoot
                                                                              : SharingState::JoinedShareRoot;
    }
    store::ManagedObjectContext *context = managedObjectContext();
    // Only a folder outside the shared store is searched further. Its contents are found by its
    // record name, so a nameless folder can have none.
    if (!dynamic_cast<const Folder *>(this) || !context || !recordName())
        return SharingState::NotShared;

    const store::Predicate filedHere = predicateFor(QStringLiteral("parenttag = %@"), {*recordName()});
    for (const auto &subfolder : fetchSortedObjects<Folder>(
             filedHere, store::SortDescriptor{QStringLiteral("order"), false}, *context)) {
        // A folder filed, through its sub-folders, under itself is looked at once.
        if (visited.contains(subfolder.get()))
            continue;
        // The first subfolder with something shared decides, so the sort order matters. A shared
        // folder counts at any depth: if A holds B and B holds the shared C, then B reports
        // ContainsSharedFolder and so does A.
        switch (subfolder->sharingState(visited)) {
        case SharingState::OwnedShareRoot:
        case SharingState::JoinedShareRoot:
        case SharingState::ContainsSharedFolder:
            return SharingState::ContainsSharedFolder;
        case SharingState::ContainsSharedNote:
            return SharingState::ContainsSharedNote;
        default:
            break;
        }
    }
    // Notes come after all subfolders, so anything shared in a subfolder takes precedence over a
    // shared note filed directly here.
    for (const auto &note : fetchObjects<Note>(filedHere, *context)) {
        const SharingState state = note->sharingState(visited);
        if (state == SharingState::OwnedShareRoot || state == SharingState::JoinedShareRoot)
            return SharingState::ContainsSharedNote;
    }
    return SharingState::NotShared;
}

std::shared_ptr<CoreObject> CoreObject::logicalParent() const
{
    if (!entity() || !entity()->relationship(QStringLiteral("parent")))
        return nullptr;
    std::shared_ptr<CoreObject> parent = parentObject();
    const bool skipsGroupLevel = isNoteOrFolder(this);
    // The direct parent of a note or folder is a group, so the folder sought is one step further
    // up.
    if (skipsGroupLevel)
        parent = parent ? parent->parentObject() : nullptr;
    // Without a folder on the relationship path, the parenttag text is the remaining link, and it
    // needs a fetch by record name.
    if (!parent && skipsGroupLevel) {
        std::optional<QString> parenttag;
        if (auto *note = dynamic_cast<const Note *>(this))
            parenttag = note->parenttag();
        else if (auto *folder = dynamic_cast<const Folder *>(this))
            parenttag = folder->parenttag();
        store::ManagedObjectContext *context = managedObjectContext();
        // An empty tag files the object at the top level: no folder has an empty record name.
        if (!parenttag || parenttag->isEmpty() || !context)
            return nullptr;
        return fetchObjectByRecordName<Folder>(*parenttag, *context);
    }
    // Bounded by the depth of the model: at most a note's four levels of containers.
    for (int level = 0; parent && !isNoteOrFolder(parent.get()) && level < 8; ++level)
        parent = parent->parentObject();
    // The walk can also end at the level limit or at the top, on an object that is neither note
    // nor folder. For a comment it passes the annotation and the group, then stops at the note.
    return parent && isNoteOrFolder(parent.get()) ? parent : nullptr;
}

void CoreObject::touchAncestors() const
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Starting with the object itself ends a loop before it would be given a new time too.
    QSet<const store::ManagedObject *> visited{this};
    for (auto ancestor = logicalParent(); ancestor && !visited.contains(ancestor.get());
         ancestor = ancestor->logicalParent()) {
        visited.insert(ancestor.get());
        ancestor->setLastUpdate(now);
    }
}

void CoreObject::createDeletionTombstone() const
{
    store::ManagedObjectContext *context = managedObjectContext();
    const auto stored = recordID();
    if (!context || !stored || !isInSharedStore(*this))
        return;
    auto tombstone = context->insertNewObject<DeletedCloudKitObject>();
    if (!tombstone)
        return;
    if (store::PersistentStore *local =
            context->coordinator().persistentStore(QString::fromLatin1(kLocalConfiguration)))
        (void)context->assignObject(tombstone, local);
    // Copying the bytes instead of rebuilding the ID keeps the tombstone on the record that was
    // stored, even if the name or owner has changed since.
    tombstone->setRecordID(*stored);
    tombstone->setRecordType(recordType());
    tombstone->setOwnername(ownername());
    tombstone->setRecordName(recordName());
}

}  // namespace persistence
