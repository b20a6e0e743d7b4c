/*
 * Replays a stored change row on a context. applyHistory walks the entries in row order for redo
 * and in reverse for undo, and each entry ends as a deletion, a re-creation below an existing
 * parent, or an update of the object its record name finds. Re-creation sets identity and owner
 * first, then restoreChildren fills a container, and applyKeys, shared with updates, writes the
 * remaining attributes. Each entry sees what the entries before it did to the context, so the
 * order of the walk matters. The two static queries only read a row and touch no context.
 */
#include "persistence/history/HistoryApplier.h"

#include "persistence/ValueArchives.h"
#include "persistence/entities/CoreObject.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/EntityData.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/history/HistoryRowFormat.h"
#include "persistence/history/RecordableEntities.h"
#include "persistence/manager/EntityFactories.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Model.h"

#include <QDebug>
#include <QRegularExpression>

namespace persistence {

namespace {

// The pattern is anchored, so the whole name has to match: "TBlock.a-1" passes for TBlock, while
// "TBlock." fails because at least one character must follow the dot. Comparing the entity as well
// stops a valid name of one entity from being used for another.
bool isWellFormedRecordName(const QString &recordName, const QString &entity)
{
    static const QRegularExpression form(QRegularExpression::anchoredPattern(u"[A-Za-z]+\\.[A-Za-z0-9._-]+"));
    return form.match(recordName).hasMatch() && entityOfRecordName(recordName) == entity;
}

// Gives null when the name is empty, when the entity has no parent entity, or when the name
// belongs to another entity, so an object cannot be hung below the wrong kind of parent. Callers
// treat this like a parent that was not found.
std::shared_ptr<store::ManagedObject> fetchParent(const QString &entity, const QString &parentName,
                                                  store::ManagedObjectContext &context)
{
    const QString parentEntityName = parentEntity(entity);
    if (parentName.isEmpty() || parentEntityName.isEmpty() || !isWellFormedRecordName(parentName, parentEntityName))
        return nullptr;
    return fetchObjectByRecordName(parentEntityName, parentName, context);
}

// Keys a row may never set: identity is given by the entry itself, the owner by the parent.
bool isProtectedKey(const QString &key)
{
    return key == QLatin1String("recordName") || key == QLatin1String("recordID") ||
           key == QLatin1String("ownername") || key == QLatin1String("added") || key == QLatin1String("lastUpdate");
}

// Writes the listed keys in the given order. A key listed without a value in the archive leaves
// the attribute as it is; it does not clear it. One refused key does not stop the keys after it.
void applyKeys(store::ManagedObject &object, const QStringList &keys, const ValueArchive &values,
               store::ManagedObjectContext &context)
{
    const store::EntityDescription &entity = *object.entity();
    for (const QString &key : keys) {
        const auto found = values.constFind(key);
        if (found == values.constEnd())
            continue;
        // The parent is a relationship stored as a record name, so it has to be looked up and set
        // with setRelated. If the lookup finds nothing, the object keeps the parent it has.
        if (key == QLatin1String("parent")) {
            if (!found->isString()) {
                qWarning().noquote() << "history: skipped a parent that is not a record name on" << entity.name();
                continue;
            }
            if (auto parent = fetchParent(entity.name(), found->toString(), context))
                (void)object.setRelated(key, parent);
            continue;
        }
        // The child collection is no attribute of the object; restoreChildren handles it when a
        // container is re-created. In an update entry the key is passed over here without a
        // warning.
        if (key == childCollectionKey(entity.name()) || isProtectedKey(key))
            continue;
        const store::AttributeDescription *attribute = entity.attribute(key);
        if (!attribute) {
            qWarning().noquote() << "history: skipped unknown key" << key << "of" << entity.name();
            continue;
        }
        const std::optional<QVariant> value = attributeValueFromArchive(attribute->type, *found);
        if (!value) {
            qWarning().noquote() << "history: skipped a value of the wrong type for" << entity.name() << key;
            continue;
        }
        if (!object.setValue(key, *value).ok())
            qWarning().noquote() << "history: could not set" << entity.name() << key;
    }
}

// Fills a newly made container from the byte string under childKey, which is itself an archived
// list with one item per child. A missing or non-bytes value means no children to restore. A child
// that cannot be made or read is dropped alone, and its siblings are still restored.
void restoreChildren(store::ManagedObject &container, const QString &childKey, const ValueArchive &values,
                     EntityFactories &factories)
{
    const auto found = values.constFind(childKey);
    if (found == values.constEnd() || !found->isBytes())
        return;
    foundation::ArchiveResult<DataArray> children = unarchiveDataArray(found->toBytes());
    if (!children) {
        qWarning().noquote() << "history: skipped unreadable children of" << container.entity()->name();
        return;
    }
    for (const QByteArray &data : children.value()) {
        std::shared_ptr<store::ManagedObject> child = factories.makeChild(container, childKey);
        if (!child)
            continue;
        // The child is already in the context when its data is read, so a failed read must delete
        // it again or a partly filled object would be saved.
        if (!fromData(*child, data, true, true, factories).ok()) {
            child->managedObjectContext()->deleteObject(child);
            continue;
        }
        if (auto core = std::dynamic_pointer_cast<CoreObject>(child))
            core->setRecordID(false);
    }
}

}  // namespace

void HistoryApplier::applyHistory(const History &row, bool backwards, store::ManagedObjectContext &context)
{
    const HistoryRow lists = readHistoryRow(row);
    const int count = lists.entryCount();
    for (int step = 0; step < count; ++step) {
        // With three entries, undo visits 2, 1, 0. Deletions are recorded children first, so the
        // reverse walk brings a parent back before the child that has to find it; likewise, undone
        // inserts delete children before parents.
        const int i = backwards ? count - 1 - step : step;
        const QString action = lists.actions[i];
        // value(i) gives an empty string when this list is shorter than the actions, and the form
        // check below then refuses the entry.
        const QString recordName = lists.recordnames.value(i);
        const QString entity = entityOfRecordName(recordName);
        if (!isRecordableEntity(entity) || !isWellFormedRecordName(recordName, entity)) {
            qWarning().noquote() << "history: skipped an entry for" << recordName;
            continue;
        }
        const bool insert = action == QLatin1String("insert");
        const bool remove = action == QLatin1String("delete");
        const bool update = action == QLatin1String("update");
        if (!insert && !remove && !update) {
            qWarning().noquote() << "history: skipped unknown action" << action;
            continue;
        }
        // Undoing an insert and redoing a delete both mean that the object has to go. This is
        // settled before the archives are decoded, so unreadable values do not prevent a deletion.
        if ((insert && backwards) || (remove && !backwards)) {
            std::shared_ptr<store::ManagedObject> object = fetchObjectByRecordName(entity, recordName, context);
            if (!object) {
                qInfo("historymanager error line 410");
                continue;
            }
            // The tombstone is made from the object while it is still undeleted, so this has to
            // stay ahead of deleteObject.
            if (auto core = std::dynamic_pointer_cast<CoreObject>(object))
                core->createDeletionTombstone();
            context.deleteObject(object);
            continue;
        }
        // Deletions have left the loop by now, so an action other than update is the undo of a
        // delete or the redo of an insert.
        const bool recreate = !update;
        // Only the redo of an update reads curdatas. The undo of an update and both kinds of
        // re-creation take their values from prevdatas.
        const QByteArray archive = (backwards || recreate) ? lists.prevdatas.value(i) : lists.curdatas.value(i);
        const std::optional<ValueArchive> values = decodeValueArchive(archive);
        if (!values) {
            qWarning().noquote() << "history: skipped an entry with unreadable values for" << recordName;
            continue;
        }
        // Skipping empty parts turns an empty key string into no keys instead of one empty key.
        QStringList keys = lists.keys.value(i).split(QLatin1String(kKeySeparator), Qt::SkipEmptyParts);
        if (backwards)
            std::reverse(keys.begin(), keys.end());

        std::shared_ptr<store::ManagedObject> object;
        if (recreate) {
            if (entity == QLatin1String("Note"))
                continue;  // notes are never created or deleted through the history
            // A parent that was itself skipped or is gone makes its children skip here too, so no
            // re-created object is left without an owner.
            const auto parent = fetchParent(entity, values->value(QStringLiteral("parent")).toString(), context);
            if (!parent) {
                qInfo("parent not exist");
                continue;
            }
            // An object that already exists is left untouched, which keeps record names from being
            // duplicated when a row is applied again.
            if (fetchObjectByRecordName(entity, recordName, context))
                continue;
            store::Result<std::shared_ptr<store::ManagedObject>> inserted = context.insertNewObject(entity);
            if (!inserted)
                continue;
            object = inserted.value();
            (void)object->setRelated(QStringLiteral("parent"), parent);
            (void)object->setValue(QStringLiteral("ownername"), parent->value(QStringLiteral("ownername")));
            (void)object->setValue(QStringLiteral("recordName"), recordName);
            // The parent is set already; leaving the key in would make applyKeys fetch and set it
            // a second time.
            keys.removeAll(QStringLiteral("parent"));
            const QString childKey = childCollectionKey(entity);
            if (!childKey.isEmpty() && keys.contains(childKey))
                restoreChildren(*object, childKey, *values, m_factories);
        } else {
            object = fetchObjectByRecordName(entity, recordName, context);
            if (!object) {
                qInfo("no object while undo");
                continue;
            }
        }
        applyKeys(*object, keys, *values, context);
        auto core = std::dynamic_pointer_cast<CoreObject>(object);
        // An updated object that already has a record ID keeps it; a re-created one goes through
        // setRecordID in any case.
        if (core && (recreate || !core->recordID()))
            core->setRecordID(false);
    }
}

// The prefixes end with the dot, so "TParagraph." does not match "TParagraphGroup.x" and both need
// their own item. A record with two entries is listed twice, and a missing action comes back
// empty.
QList<QPair<QString, QString>> HistoryApplier::changedRecords(const History &row)
{
    static const QStringList prefixes{QStringLiteral("Annotation."), QStringLiteral("AnnotationGroup."),
                                      QStringLiteral("TBlock."),     QStringLiteral("TColumn."),
                                      QStringLiteral("TParagraphGroup."), QStringLiteral("TParagraph.")};
    const HistoryRow lists = readHistoryRow(row);
    QList<QPair<QString, QString>> result;
    for (int i = 0; i < lists.recordnames.size(); ++i) {
        const QString &name = lists.recordnames[i];
        if (std::any_of(prefixes.begin(), prefixes.end(), [&](const QString &p) { return name.startsWith(p); }))
            result.append({name, lists.actions.value(i)});
    }
    return result;
}

std::optional<QRectF> HistoryApplier::changedAnnotationBounds(const History &row, const QString &recordName,
                                                             bool backwards)
{
    if (!recordName.startsWith(QLatin1String("Annotation.")) && !recordName.startsWith(QLatin1String("AnnotationGroup.")))
        return std::nullopt;
    HistoryRow lists = readHistoryRow(row);
    // The three lists are turned round together so that one index still reads one entry. For the
    // names A, B, A the search then finds the last stored A, the entry undo applies first.
    if (backwards) {
        std::reverse(lists.recordnames.begin(), lists.recordnames.end());
        std::reverse(lists.keys.begin(), lists.keys.end());
        std::reverse(lists.prevdatas.begin(), lists.prevdatas.end());
    }
    const int i = int(lists.recordnames.indexOf(recordName));
    if (i < 0)
        return std::nullopt;
    const QStringList keys = lists.keys.value(i).split(QLatin1String(kKeySeparator));
    const QStringList bounds{QStringLiteral("boundx1"), QStringLiteral("boundy1"), QStringLiteral("boundw"),
                             QStringLiteral("boundh")};
    for (const QString &key : bounds) {
        if (!keys.contains(key))
            return std::nullopt;
    }
    // The previous values are read in both directions; backwards only changes which entry counts
    // as the first.
    const std::optional<ValueArchive> values = decodeValueArchive(lists.prevdatas.value(i));
    if (!values)
        return std::nullopt;
    double numbers[4];
    for (int k = 0; k < 4; ++k) {
        const foundation::ArchiveValue value = values->value(bounds[k]);
        // A missing or null bound is no number, so the answer is nothing rather than a rectangle
        // with a zero in it.
        if (!value.isNumber())
            return std::nullopt;
        numbers[k] = value.toDouble();
    }
    return QRectF(numbers[0], numbers[1], numbers[2], numbers[3]);
}

}  // namespace persistence
