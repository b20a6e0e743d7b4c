// FloatingView: records moved in memory by someone else (covers and inline objects of the text list).
#include "overlay/FloatingView.h"

#include "annotations/AnnotationBounds.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/store/ManagedObjectContext.h"

namespace overlay {

// Re-indexes `record` and reapplies its geometry when `m_layers` holds its name. A covering group
// then hands its rectangle to the annotation it covers, which goes through the same two steps.
void FloatingView::refreshAnnotLayer(const annotations::Moveable &record)
{
    if (!record || !m_live)
        return;
    const QString name = record->recordName().value_or(QString());
    if (m_layers->contains(name)) {
        m_live->indexRecord(record);
        m_layers->reapplyGeometry(name);
    }
    // A group that has no layer of its own still gets this far, so the annotation it covers
    // follows it all the same.
    const auto group = std::dynamic_pointer_cast<persistence::AnnotationGroup>(record);
    if (!group || !group->isCovering().value_or(false))
        return;
    // A covered object of another entity, or one that has no layer, is left as it is.
    const QString covered = group->coveringObjectID().value_or(QString());
    if (!covered.startsWith(persistence::Annotation::entityName() + QLatin1Char('.')) || !m_layers->contains(covered))
        return;
    store::ManagedObjectContext *context = group->managedObjectContext();
    auto annotation = context ? persistence::fetchObjectByRecordName<persistence::Annotation>(covered, *context) : nullptr;
    if (!annotation)
        return;
    // Unset parts of the group's rectangle count as 0.
    annotations::setBounds(*annotation, false,
                           QRectF(group->boundx1().value_or(0), group->boundy1().value_or(0), group->boundw().value_or(0),
                                  group->boundh().value_or(0)));
    m_live->indexRecord(annotation);
    m_layers->reapplyGeometry(covered);
}

}  // namespace overlay
