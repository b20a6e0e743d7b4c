/*
 * Decides which records a deletion covers and carries it out together with its side effects on
 * other records. deletionTargets works on names in the index alone and may swap a full set of
 * members for their group. deleteRecords then runs one function on each record inside the editor's
 * removal, where connectors and covered objects are changed through the same context as the
 * deletion.
 */
#include "overlay/SelectionDeletion.h"

#include "annotations/Connectors.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/store/ManagedObjectContext.h"

namespace overlay {

using persistence::Annotation;
using persistence::AnnotationGroup;

// The first name picks the candidate group, and each later check can only fall back to the
// unchanged selection. With a group G of a, b and c, selecting all three gives G, while selecting
// a and b gives a and b. The index must already hold all the members of the group, or a partial
// selection could pass for a complete one.
QStringList deletionTargets(const RecordIndex &index, const QStringList &selection)
{
    if (selection.isEmpty())
        return selection;
    const IndexedRecord *first = index.find(selection.first());
    if (!first || first->isGroup || first->groupRecordName.isEmpty())
        return selection;
    const QString groupName = first->groupRecordName;
    const IndexedRecord *group = index.find(groupName);
    if (!group || group->isFlashCard)
        return selection;
    // Every selected object must be a member of this group: a count alone would take a mixed selection
    // (one member and one free stroke) for the whole group.
    for (const QString &name : selection) {
        const IndexedRecord *r = index.find(name);
        if (!r || r->isGroup || r->groupRecordName != groupName)
            return selection;
    }
    // Counting distinct names keeps duplicates from filling the gap: a, a in a group of a and b
    // has two entries but one distinct name, so the group is kept.
    if (QSet<QString>(selection.begin(), selection.end()).size() != index.membersOf(groupName).size())
        return selection;
    return {groupName};
}

namespace {

// The links are fetched first because the loop reads them from the deleted record's
// connectors_linked. Ids that do not resolve to an annotation are skipped.
void freeConnectorEnds(Annotation &deleted, store::ManagedObjectContext &context)
{
    const std::optional<QString> name = deleted.recordName();
    annotations::fetchLinkedConnectors(deleted, context);
    for (const store::ObjectID &id : deleted.connectors_linked) {
        auto connector = std::dynamic_pointer_cast<Annotation>(context.objectWithID(id));
        if (!connector)
            continue;
        // The two ends are tested independently, as a connector can have both attached to the same
        // record. The name and the attachment point are cleared together, so no end keeps a point
        // on a record that is gone.
        if (connector->connector1recordname() == name) {
            connector->setConnector1recordname(std::nullopt);
            connector->setConnector1pt(std::nullopt);
        }
        if (connector->connector2recordname() == name) {
            connector->setConnector2recordname(std::nullopt);
            connector->setConnector2pt(std::nullopt);
        }
    }
}

void uncoverCovered(const AnnotationGroup &card, store::ManagedObjectContext &context)
{
    const QString covered = card.coveringObjectID().value_or(QString());
    if (covered.isEmpty())
        return;
    // The prefix of the record name selects the entity to fetch: a name starting with
    // "AnnotationGroup." is looked up as a group, any other as a single annotation. If nothing is
    // found, both casts fail and nothing changes.
    const QString entity = covered.startsWith(QLatin1String("AnnotationGroup.")) ? QStringLiteral("AnnotationGroup")
                                                                                 : QStringLiteral("Annotation");
    auto object = persistence::fetchObjectByRecordName(entity, covered, context);
    if (auto annotation = std::dynamic_pointer_cast<Annotation>(object)) {
        annotation->setIsCovered(false);
        annotation->setIsCoveredHidden(true);
    } else if (auto group = std::dynamic_pointer_cast<AnnotationGroup>(object)) {
        group->setIsCovered(false);
        group->setIsCoveredHidden(true);
    }
}

}  // namespace

int deleteRecords(persistence::RecordEditor &editor, const QList<store::ObjectID> &ids,
                  persistence::RecordEditor::Completion completion)
{
    return editor.remove(
        ids,
        [](store::ManagedObject &record, store::ManagedObjectContext &context) {
            // The steps depend on the record's type and are not exclusive: an annotation that is
            // also a CoreObject gets its tombstone and then has its connectors freed. They read
            // the record's name and links, so these must still be intact when the function runs.
            if (auto *object = dynamic_cast<persistence::CoreObject *>(&record))
                object->createDeletionTombstone();
            if (auto *annotation = dynamic_cast<Annotation *>(&record))
                freeConnectorEnds(*annotation, context);
            // An unset covering flag counts as not covering.
            if (auto *group = dynamic_cast<AnnotationGroup *>(&record); group && group->isCovering().value_or(false))
                uncoverCovered(*group, context);
        },
        std::move(completion));
}

}  // namespace overlay
