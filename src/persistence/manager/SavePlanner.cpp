/*
 * Works out, ahead of a save, what has to be handed to the upload collector, and completes the
 * pending objects on the way. `prepareSave` reads the context's pending lists, stamps times, fills
 * in record IDs and returns a plan that holds the objects themselves. `splitByDatabase` turns that
 * plan into object IDs grouped by owner, and reads the IDs only then, so it belongs after the
 * save. The entity list serves twice: as the filter for what is uploaded and as the rank for its
 * order.
 */
#include "persistence/manager/SavePlanner.h"

#include "persistence/entities/CoreObject.h"
#include "persistence/entities/LocalEntities.h"
#include "persistence/entities/StorePlacement.h"
#include "persistence/model/StoreConfiguration.h"
#include "platform/cloud/RecordIdentityArchive.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Model.h"

#include <QDebug>

#include <algorithm>

namespace persistence {

namespace {

// A missing value becomes an empty string, which `orderParentsFirst` takes as "no name".
QString stringValue(const store::ManagedObject &object, const char *key)
{
    return object.value(QString::fromLatin1(key)).toString();
}

// True for exactly one changed key. An object with `recordID` and `name` changed has two, so it is
// stamped and can be uploaded like other updates.
bool changedOnlyByRecordID(const store::ManagedObject &object)
{
    const QStringList keys = object.changedKeys();
    return keys.size() == 1 && keys.first() == QLatin1String("recordID");
}

}  // namespace

// The position is the upload rank: `FolderGroup` is 0, `Folder` 1, `Note` 2. A new entity belongs
// after the one that contains it.
const QStringList &allEntityNames()
{
    static const QStringList names = {
        QStringLiteral("FolderGroup"),     QStringLiteral("Folder"),        QStringLiteral("Note"),
        QStringLiteral("AnnotationGroup"), QStringLiteral("Annotation"),    QStringLiteral("HistoryGroup"),
        QStringLiteral("History"),         QStringLiteral("TBlock"),        QStringLiteral("TColumn"),
        QStringLiteral("TParagraphGroup"), QStringLiteral("TParagraph"),    QStringLiteral("Recording"),
        QStringLiteral("Comment"),         QStringLiteral("PDFSliceGroup"), QStringLiteral("PDFSlice")};
    return names;
}

SavePlan prepareSave(store::ManagedObjectContext &context, const QDateTime &saveTime)
{
    SavePlan plan;
    plan.saveTime = saveTime;
    // Both lists are copies taken here, so objects that later steps touch do not join them.
    QList<std::shared_ptr<store::ManagedObject>> inserted = context.insertedObjects();
    QList<std::shared_ptr<store::ManagedObject>> updated = context.updatedObjects();
    // Asked before anything is stamped: afterwards every updated object has more than one change.
    QSet<const store::ManagedObject *> recordIDOnly;
    for (const auto &object : std::as_const(updated)) {
        if (changedOnlyByRecordID(*object))
            recordIDOnly.insert(object.get());
    }

    // A failure leaves temporary IDs; the save makes them permanent anyway.
    (void)context.obtainPermanentIDs(inserted);

    for (const auto &object : std::as_const(inserted)) {
        const auto *tombstone = dynamic_cast<const DeletedCloudKitObject *>(object.get());
        // Inserted objects that are not tombstones, and tombstones without a stored record ID, add
        // nothing to the plan; nor does an archive that cannot be read back.
        if (!tombstone || !tombstone->recordID())
            continue;
        auto recordID = cloud::unarchiveRecordID(*tombstone->recordID());
        if (recordID && !plan.deletedRecordIDs.contains(recordID.value()))
            plan.deletedRecordIDs.append(recordID.value());
    }

    for (const auto &object : std::as_const(updated)) {
        if (auto *core = dynamic_cast<CoreObject *>(object.get()); core && !recordIDOnly.contains(core))
            core->setLastUpdate(saveTime);
    }
    // Rows written without objects are stamped as the objects are.
    context.setInPendingStoredValueWrites(QStringLiteral("lastUpdate"), saveTime);
    if (!inserted.isEmpty()) {
        if (auto *first = dynamic_cast<CoreObject *>(inserted.first().get()))
            first->touchAncestors();
    }

    const QStringList &uploaded = allEntityNames();
    // Both tests are needed: the schema puts the same entities in "Cloud" and "Shared", so the
    // entity name alone does not tell the store.
    auto isUploaded = [&](const std::shared_ptr<store::ManagedObject> &object) {
        return placedConfiguration(*object) == QLatin1String(kSharedConfiguration) &&
               uploaded.contains(object->entity()->name());
    };
    for (const auto &object : std::as_const(inserted)) {
        if (isUploaded(object))
            plan.inserted.append(object);
    }
    auto isMirrored = [&](const std::shared_ptr<store::ManagedObject> &object) {
        return placedConfiguration(*object) == QLatin1String(kCloudConfiguration) && uploaded.contains(object->entity()->name());
    };
    const QList<std::shared_ptr<store::ManagedObject>> deleted = context.deletedObjects();
    // Uses the unfiltered `updated` list, so an object changed only by its record ID counts here
    // too. A single deleted note in "Cloud" sets the flag while the plan's lists stay empty.
    plan.libraryChanged = std::any_of(inserted.cbegin(), inserted.cend(), isMirrored) ||
                          std::any_of(updated.cbegin(), updated.cend(), isMirrored) ||
                          std::any_of(deleted.cbegin(), deleted.cend(), isMirrored);
    for (const auto &object : std::as_const(updated)) {
        if (isUploaded(object) && !recordIDOnly.contains(object.get()))
            plan.updated.append(object);
    }
    // Stable, so objects of one entity keep their order. An annotation (4), a note (2) and a
    // folder (1) come out as folder, note, annotation.
    std::stable_sort(plan.inserted.begin(), plan.inserted.end(), [&](const auto &a, const auto &b) {
        return uploaded.indexOf(a->entity()->name()) < uploaded.indexOf(b->entity()->name());
    });

    for (const auto &object : std::as_const(plan.inserted)) {
        auto *core = dynamic_cast<CoreObject *>(object.get());
        if (core && !core->recordID())
            core->setRecordID(false);
    }

    // The entity rank puts groups before folders, but a group can itself sit in a folder, so these
    // two need a second ordering by actual parent. The other entities rank after their container
    // already.
    const bool holdsLibrary = std::any_of(plan.inserted.begin(), plan.inserted.end(), [](const auto &object) {
        const QString &name = object->entity()->name();
        return name == QLatin1String("Folder") || name == QLatin1String("FolderGroup");
    });
    if (holdsLibrary)
        orderParentsFirst(plan.inserted);
    return plan;
}

// The three lists run in parallel and must be swapped together. For a group G filed in folder F,
// given as [G, F], the first pass finds G's parent at the later place and swaps to [F, G]; the
// second pass changes nothing and ends the work.
void orderParentsFirst(QList<std::shared_ptr<store::ManagedObject>> &objects)
{
    const qsizetype count = objects.size();
    QStringList names;
    QStringList parentNames;  // empty without a parent
    for (const auto &object : std::as_const(objects)) {
        names.append(stringValue(*object, "recordName"));
        const auto parent = object->entity()->relationship(QStringLiteral("parent"))
                                ? object->related(QStringLiteral("parent"))
                                : nullptr;
        parentNames.append(parent ? stringValue(*parent, "recordName") : QString());
    }
    // Allows `count` + 1 passes, one more than the objects, so a last pass can confirm the order.
    // Two folders that name each other as parent swap in each of 3 passes and then reach the
    // warning.
    for (qsizetype pass = 0; pass <= count; ++pass) {
        bool changed = false;
        for (qsizetype i = 0; i < count; ++i) {
            for (qsizetype j = i + 1; j < count; ++j) {
                if (parentNames[i].isEmpty() || names[j].isEmpty() || parentNames[i] != names[j])
                    continue;
                // Place `i` now holds the parent, so the rest of the inner loop looks for that
                // parent's own parent.
                objects.swapItemsAt(i, j);
                names.swapItemsAt(i, j);
                parentNames.swapItemsAt(i, j);
                changed = true;
            }
        }
        if (!changed)
            return;
    }
    qWarning() << "Parent-first ordering did not settle: the inserted folders form a cycle";
}

SavedChanges splitByDatabase(const SavePlan &plan)
{
    SavedChanges changes;
    changes.date = plan.saveTime;
    // Appends in plan order, so parents stay first within each of the two lists.
    auto split = [](const QList<std::shared_ptr<store::ManagedObject>> &objects, QList<store::ObjectID> &own,
                    QList<store::ObjectID> &others) {
        for (const auto &object : objects) {
            const QVariant owner = object->value(QStringLiteral("ownername"));
            if (!owner.isValid())
                continue;
            (cloud::isCurrentUserOwnerName(owner.toString()) ? own : others).append(object->objectID());
        }
    };
    split(plan.inserted, changes.privateInserted, changes.sharedInserted);
    split(plan.updated, changes.privateModified, changes.sharedModified);
    changes.libraryChanged = plan.libraryChanged;
    for (const cloud::RecordID &recordID : plan.deletedRecordIDs)
        (recordID.zoneID.isOwnedByCurrentUser() ? changes.privateDeleted : changes.sharedDeleted)
            .append(recordID);
    return changes;
}

}  // namespace persistence
