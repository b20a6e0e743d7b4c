/*
 * Collects a context's unsaved changes into per-note lists of entries that hold values from before
 * and after each change. Inserted, updated and deleted objects are filtered to recordable
 * entities, ordered and assigned to their note, and their values are then archived one entry at a
 * time. Rows written without objects follow and join the same per-note lists. Each entry adds one
 * item to actions, recordnames, keys, prevdatas and curdatas, which are matched by index, so a
 * skipped change must add to none of the five.
 */
#include "persistence/history/ChangeRecorder.h"

#include "persistence/ValueArchives.h"
#include "persistence/entities/EntityData.h"
#include "persistence/history/HistoryRowFormat.h"
#include "persistence/history/RecordableEntities.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Model.h"

#include <algorithm>

namespace persistence {

namespace {

enum class Action { Insert, Update, Delete };

// One object change waiting to be recorded; position is the entity's place in the history order,
// looked up once so that sorting need not ask again.
struct Change {
    std::shared_ptr<store::ManagedObject> object;
    Action action;
    int position;
};

// The word goes into the entry's actions list and to the capture, so whatever reads them depends
// on this exact spelling and not on the enum.
const char *word(Action action)
{
    switch (action) {
    case Action::Insert:
        return "insert";
    case Action::Update:
        return "update";
    case Action::Delete:
        return "delete";
    }
    return "";
}

// A null object, such as the parent of an object that has none, gives an empty name, and that is
// how a missing parent is recorded.
QString recordNameOf(const std::shared_ptr<store::ManagedObject> &object)
{
    return object ? object->value(QStringLiteral("recordName")).toString() : QString();
}

// These keys are dropped for every action. An update that changed nothing but lastUpdate is left
// without keys and so produces no entry.
bool neverRecorded(const QString &key)
{
    return key == QLatin1String("added") || key == QLatin1String("lastUpdate") || key == QLatin1String("recordID") ||
           key == QLatin1String("thumbnail");
}

// An update lists only changed attributes and a changed parent; other changed relationships are
// left out. Inserts and deletions list every attribute and the parent, since the whole object has
// to be described, and a deletion adds the child collection where the entity has one.
QStringList keysFor(const store::ManagedObject &object, Action action)
{
    QStringList keys;
    const store::EntityDescription &entity = *object.entity();
    if (action == Action::Update) {
        for (const QString &key : object.changedKeys()) {
            if (entity.attribute(key) || key == QLatin1String("parent"))
                keys << key;
        }
    } else {
        for (const store::AttributeDescription &attribute : entity.attributes())
            keys << attribute.name;
        keys << QStringLiteral("parent");
        const QString children = childCollectionKey(entity.name());
        if (action == Action::Delete && !children.isEmpty())
            keys << children;
    }
    keys.removeIf(neverRecorded);
    return keys;
}

std::shared_ptr<store::ManagedObject> committedParent(const store::ManagedObject &object)
{
    // The committed value of a relationship is read as an object ID, not as an object, so it has
    // to be resolved through the context. The result is null when no parent was saved or the
    // object has no context.
    const QVariant id = object.committedValuesForKeys({QStringLiteral("parent")}).value(QStringLiteral("parent"));
    if (!id.canConvert<store::ObjectID>() || !object.managedObjectContext())
        return nullptr;
    return object.managedObjectContext()->objectWithID(id.value<store::ObjectID>());
}

// Writes one entry's values; false when no key is left.
QString childEntity(const QString &containerEntity)
{
    // An entity that is not listed gives an empty name, which matches no child when recordEntry
    // searches the deleted objects.
    static const QHash<QString, QString> children{
        {QStringLiteral("AnnotationGroup"), QStringLiteral("Annotation")},
        {QStringLiteral("PDFSliceGroup"), QStringLiteral("PDFSlice")},
        {QStringLiteral("TBlock"), QStringLiteral("TColumn")},
        {QStringLiteral("TColumn"), QStringLiteral("TParagraphGroup")},
        {QStringLiteral("TParagraphGroup"), QStringLiteral("TParagraph")}};
    return children.value(containerEntity);
}

// Builds both archives locally and appends them with the key list only at the end, so a false
// return leaves the changes untouched. The caller adds the action and record name after a true
// return. An insert or a deletion has one set of attribute values, which goes into previous;
// current then holds just the parent's name.
bool recordEntry(const std::shared_ptr<store::ManagedObject> &object, Action action,
                 const QList<std::shared_ptr<store::ManagedObject>> &deleted, NoteChanges &changes)
{
    const store::EntityDescription &entity = *object->entity();
    const QString children = childCollectionKey(entity.name());
    QStringList keys = keysFor(*object, action);
    ValueArchive previous;
    ValueArchive current;
    // What an update or a deletion gives back is the object as it was last saved: an object changed and
    // then deleted in the same save comes back with its saved values, not those of the change.
    const bool fromCommitted = action != Action::Insert;
    QVariantMap committed;
    if (action == Action::Update) {
        committed = object->committedValuesForKeys(keys);
    } else if (action == Action::Delete) {
        // Only the values changed before the deletion differ from the saved ones (an empty list would ask
        // for all of them).
        const QStringList changed = object->changedKeys();
        if (!changed.isEmpty())
            committed = object->committedValuesForKeys(changed);
    }
    QStringList kept;
    for (const QString &key : keys) {
        if (key == QLatin1String("parent")) {
            const std::shared_ptr<store::ManagedObject> present = object->related(key);
            // A paragraph moved from group A to group B gets A's record name in previous and B's
            // in current. An insert has no saved parent, so both sides name the present one.
            std::shared_ptr<store::ManagedObject> before = fromCommitted ? committedParent(*object) : present;
            // A deleted object without a saved parent falls back to the one it still has. An
            // update does not, because there an empty previous name means that it had no parent.
            if (action == Action::Delete && !before)
                before = present;
            previous.insert(key, recordNameOf(before));
            current.insert(key, recordNameOf(present));
            kept << key;
            continue;
        }
        if (key == children && action == Action::Delete) {
            // Children deleted in the same save (by cascade or one by one) are no longer members;
            // they are found by the parent they were saved with.
            DataArray childData;
            // Remembers the children already taken from the relationship, so that one which is
            // also in the deleted list is not archived twice.
            QSet<const store::ManagedObject *> seen;
            for (const auto &child : object->relatedObjects(key)) {
                seen.insert(child.get());
                childData << toData(*child, !child->isInserted(), true);
            }
            for (const auto &child : deleted) {
                if (seen.contains(child.get()) || child->entity()->name() != childEntity(entity.name()))
                    continue;
                const QVariant parent =
                    child->committedValuesForKeys({QStringLiteral("parent")}).value(QStringLiteral("parent"));
                if (parent.canConvert<store::ObjectID>() && parent.value<store::ObjectID>() == object->objectID())
                    childData << toData(*child, true, true);
            }
            previous.insert(key, archiveDataArray(childData));
            kept << key;
            continue;
        }
        const store::AttributeDescription *attribute = entity.attribute(key);
        if (!attribute)
            continue;
        if (action == Action::Update) {
            const QVariant before = committed.value(key);
            const QVariant after = object->value(key);
            // Empty on both sides means nothing to restore or reapply, so the key is left out of
            // the list as well as the archives.
            if (!before.isValid() && !after.isValid())
                continue;
            // Both sides carry an entry, the null marker for an empty value, so applying either side
            // also empties what was empty on it.
            previous.insert(key, archiveAttributeValue(attribute->type, before));
            current.insert(key, archiveAttributeValue(attribute->type, after));
        } else {
            // Looking the key up separates "saved as empty" from "not changed". A key present with
            // an invalid value counts as empty and is skipped below, instead of being replaced by
            // the value set just before the deletion.
            const auto saved = committed.constFind(key);
            const QVariant value = saved != committed.constEnd() ? saved.value() : object->value(key);
            if (!value.isValid())
                continue;
            previous.insert(key, archiveAttributeValue(attribute->type, value));
        }
        kept << key;
    }
    if (kept.isEmpty())
        return false;
    changes.keys << kept.join(QLatin1String(kKeySeparator));
    changes.prevdatas.appendValueArchive(previous);
    changes.curdatas.appendValueArchive(current);
    return true;
}

// Rows written without objects (StoredValueWrites) as updates of their keys, under the note their writes
// name as owner, from the values before and after each row carries; rows without their previous values
// are not recorded.
void recordWrites(store::ManagedObjectContext &context, QList<QPair<QString, NoteChanges>> &perNote,
                  QHash<QString, int> &index, RecordingCapture *capture)
{
    for (const store::StoredValueWrites &writes : context.pendingStoredValueWrites()) {
        // Writes without an owner have no note to be listed under; the entity conditions match
        // those applied to objects in recordChanges.
        if (writes.owner.isEmpty() || historyEntityPosition(writes.entityName) < 2 ||
            !isRecordableEntity(writes.entityName) || writes.rows.isEmpty())
            continue;
        // The first row's entity serves for the whole batch, which relies on the rows sharing one
        // entity, just as they share one key list.
        const store::EntityDescription *entity = writes.rows.first().id.entity();
        // The keys recorded, in the writes' order (that of an entry's key list), with their names as
        // UTF-8 for the archives.
        struct Recorded {
            // Index into writes.keys and thus into each row's previous and values. With keys
            // lastUpdate, a, b, where a and b are recorded attributes, the list holds k = 1 and k
            // = 2.
            qsizetype k;
            const store::AttributeDescription *attribute;
            QByteArray utf8;
        };
        std::vector<Recorded> recorded;
        for (qsizetype k = 0; k < writes.keys.size(); ++k) {
            const store::AttributeDescription *attribute = entity->attribute(writes.keys[k]);
            if (attribute && !neverRecorded(writes.keys[k]))
                recorded.push_back({k, attribute, attribute->name.toUtf8()});
        }
        if (recorded.empty())
            continue;
        // The archives list their keys in a ValueArchive's order.
        std::vector<size_t> archiveOrder(recorded.size());
        for (size_t i = 0; i < recorded.size(); ++i)
            archiveOrder[i] = i;
        // Sorts indices and leaves recorded itself in the writes' order, because both orders are
        // needed. For keys b, a the key list stays b, a while archiveOrder becomes 1, 0.
        std::sort(archiveOrder.begin(), archiveOrder.end(),
                  [&](size_t a, size_t b) { return recorded[a].attribute->name < recorded[b].attribute->name; });
        QStringList allKeys;
        for (const Recorded &key : recorded)
            allKeys << key.attribute->name;
        // Joined once for the batch and reused for each row in which every recorded key changed.
        const QString allKept = allKeys.join(QLatin1String(kKeySeparator));
        const QString update = QString::fromLatin1(word(Action::Update));
        std::vector<bool> changed(recorded.size());
        std::vector<BytesArrayArchiveBuilder::FlatEntry> previousEntries;
        std::vector<BytesArrayArchiveBuilder::FlatEntry> currentEntries;
        // Asked once per batch, so that objects are not looked up row by row when nothing is being
        // captured for this note.
        const bool capturing = capture && capture->isCapturing(writes.owner);
        for (const store::StoredValueWrites::Row &row : writes.rows) {
            // The length check also protects the indexing of row.previous below. row.values is
            // indexed by the same k and has to be as long as the key list.
            if (row.recordName.isEmpty() || row.previous.size() < writes.keys.size())
                continue;
            // A key whose value the write leaves as it was is no change, as for an object.
            qsizetype changedCount = 0;
            for (size_t i = 0; i < recorded.size(); ++i) {
                const QVariant &before = row.previous[recorded[i].k];
                const QVariant &after = row.values[recorded[i].k];
                // Two empty values are equal, and an empty one differs from any present one: empty
                // to 0 is a change, 1 to 1 is not.
                changed[i] = !(before.isValid() == after.isValid() && (!before.isValid() || before == after));
                changedCount += changed[i] ? 1 : 0;
            }
            if (changedCount == 0)
                continue;
            // Uses the same index as the object changes, so a note that already has entries is
            // extended. A new slot is made only after a change was found in the row, which keeps
            // notes without entries out of the result.
            int slot = index.value(writes.owner, -1);
            if (slot < 0) {
                slot = int(perNote.size());
                index.insert(writes.owner, slot);
                perNote.append({writes.owner, NoteChanges{}});
            }
            // The reference is taken anew for each row, since appending to perNote may move its
            // items.
            NoteChanges &entry = perNote[slot].second;
            if (capturing) {
                if (const auto object = context.objectWithID(row.id))
                    capture->capture(writes.owner, object, update);
            }
            if (changedCount == qsizetype(recorded.size())) {
                entry.keys << allKept;
            } else {
                QStringList kept;
                for (size_t i = 0; i < recorded.size(); ++i) {
                    if (changed[i])
                        kept << recorded[i].attribute->name;
                }
                entry.keys << kept.join(QLatin1String(kKeySeparator));
            }
            previousEntries.clear();
            currentEntries.clear();
            // Both lists are filled in the same pass, so position e names the same key in each;
            // the dictionary branch below depends on that when it walks them with one index.
            for (const size_t i : archiveOrder) {
                if (!changed[i])
                    continue;
                const store::AttributeDescription &attribute = *recorded[i].attribute;
                // The entry holds a pointer to the key's bytes, which stays valid because recorded
                // is no longer changed once it has been filled.
                previousEntries.emplace_back(&recorded[i].utf8,
                                             archiveAttributeValue(attribute.type, row.previous[recorded[i].k]));
                currentEntries.emplace_back(&recorded[i].utf8,
                                            archiveAttributeValue(attribute.type, row.values[recorded[i].k]));
            }
            // Both written straight, or (a text the direct writer leaves to the general encoder) both as
            // dictionaries.
            const auto allFlat = [](const std::vector<BytesArrayArchiveBuilder::FlatEntry> &entries) {
                return std::all_of(entries.begin(), entries.end(),
                                   [](const auto &e) { return isFlatValue(e.second); });
            };
            const bool flat = allFlat(previousEntries) && allFlat(currentEntries);
            if (flat) {
                entry.prevdatas.appendFlatEntries(previousEntries);
                entry.curdatas.appendFlatEntries(currentEntries);
            } else {
                ValueArchive previous;
                ValueArchive current;
                for (size_t e = 0; e < previousEntries.size(); ++e) {
                    previous.insert(QString::fromUtf8(*previousEntries[e].first), previousEntries[e].second);
                    current.insert(QString::fromUtf8(*currentEntries[e].first), currentEntries[e].second);
                }
                entry.prevdatas.appendValueArchive(previous);
                entry.curdatas.appendValueArchive(current);
            }
            entry.actions << update;
            entry.recordnames << row.recordName;
        }
    }
}

}  // namespace

// Notes appear in the order of their first recorded entry. The capture may be null, in which case
// nothing is captured.
QList<QPair<QString, NoteChanges>> recordChanges(store::ManagedObjectContext &context, RecordingCapture *capture)
{
    QList<Change> changes;
    const QList<std::shared_ptr<store::ManagedObject>> inserted = context.insertedObjects();
    QSet<const store::ManagedObject *> insertedSet;
    for (const auto &object : inserted)
        insertedSet.insert(object.get());
    auto add = [&](const std::shared_ptr<store::ManagedObject> &object, Action action) {
        const QString entity = object->entity()->name();
        const int position = historyEntityPosition(entity);
        if (position >= 2 && isRecordableEntity(entity))
            changes.append({object, action, position});
    };
    for (const auto &object : inserted)
        add(object, Action::Insert);
    for (const auto &object : context.updatedObjects()) {
        // An object that is listed as both inserted and updated is recorded as an insert only;
        // that entry already carries its present values.
        if (!insertedSet.contains(object.get()))
            add(object, Action::Update);
    }
    // The list is kept whole, without the entity filter, because recordEntry searches it for the
    // children of a deleted container.
    const QList<std::shared_ptr<store::ManagedObject>> deletedObjects = context.deletedObjects();
    for (const auto &object : deletedObjects)
        add(object, Action::Delete);
    std::stable_sort(changes.begin(), changes.end(), [](const Change &a, const Change &b) {
        if (a.action == Action::Delete && b.action == Action::Delete)
            return a.position > b.position;
        return a.position < b.position;
    });

    QList<QPair<QString, NoteChanges>> perNote;
    QHash<QString, int> index;
    NoteOwners owners;
    for (const Change &change : changes) {
        const QString note = owners.of(*change.object);
        if (note.isEmpty())
            continue;
        // A recordable Note that is inserted or deleted empties the result for the whole save:
        // entries gathered so far are dropped, and rows written without objects are not reached.
        // Updates of a Note are recorded like other changes.
        if (change.object->entity()->name() == QLatin1String("Note") && change.action != Action::Update)
            return {};
        const QString recordName = recordNameOf(change.object);
        // An entry refers to its object by record name, so an object without one cannot be
        // recorded.
        if (recordName.isEmpty())
            continue;
        // Runs before recordEntry, so the capture also receives changes that turn out to have no
        // key left and get no entry.
        if (capture)
            capture->capture(note, change.object, QString::fromLatin1(word(change.action)));
        const int slot = index.value(note, -1);
        NoteChanges fresh;
        if (slot < 0 && perNote.isEmpty()) {
            // A save's changes usually belong to one note: the first note's lists are made for all of
            // them at once (a page move records thousands), not grown entry by entry.
            for (QStringList *list : {&fresh.actions, &fresh.recordnames, &fresh.keys})
                list->reserve(changes.size());
            // An update's archive of a few moved coordinates takes about 60 bytes.
            fresh.prevdatas.reserve(changes.size(), 64);
            fresh.curdatas.reserve(changes.size(), 64);
        }
        // A note's first entry is built in fresh, which joins perNote only after recordEntry
        // succeeds. If the first change yields nothing, fresh is discarded and the next change of
        // that note starts again.
        NoteChanges &entry = slot < 0 ? fresh : perNote[slot].second;
        if (!recordEntry(change.object, change.action, deletedObjects, entry))
            continue;
        entry.actions << QString::fromLatin1(word(change.action));
        entry.recordnames << recordName;
        if (slot < 0) {
            index.insert(note, int(perNote.size()));
            perNote.append({note, std::move(fresh)});
        }
    }
    // Comes after the object changes, so for a note that has both, the entries of rows follow
    // those of objects.
    recordWrites(context, perNote, index, capture);
    return perNote;
}

}  // namespace persistence
