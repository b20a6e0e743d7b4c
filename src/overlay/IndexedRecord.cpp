/*
 * Copies the values of a stored annotation or group into a flat IndexedRecord, so that later hit
 * tests work on the copy. The two annotation versions share one helper and differ in the outline:
 * one samples it at once, the other keeps a weak pointer that hitOutline turns into points on
 * first use. The extent is worked out from the copied numbers alone, so an entry can be tested
 * before its outline exists.
 */
#include "overlay/IndexedRecord.h"

#include "annotations/AnnotationValues.h"
#include "annotations/GroupGeometry.h"
#include "annotations/InkRecords.h"
#include "persistence/entities/AnnotationEntities.h"

#include <cmath>

namespace overlay {

namespace {

constexpr int kOutlineStep = 5;

}  // namespace

namespace {

IndexedRecord entryWithoutOutline(persistence::Annotation &annotation)
{
    IndexedRecord r;
    r.recordName = annotation.recordName().value_or(QString());
    r.objectID = annotation.objectID();
    r.kind = annotations::annotationKind(annotation);
    r.bounds = annotations::boundRect(annotation);
    r.rotation = annotations::rotationAngle(annotation);
    r.lineWidth = annotation.linewidth().value_or(1);
    r.order = annotation.order();
    r.brush = annotations::brushName(annotation);
    // Takes the kind and the brush set above, so it has to stay below both.
    r.drawingClass = annotations::drawingOrderClass(r.kind, r.brush);
    // A parent not flagged as a group leaves groupRecordName empty, which the lasso reads as an
    // annotation standing alone.
    if (auto parent = annotation.parent(); parent && parent->isGroup().value_or(false)) {
        r.groupRecordName = parent->recordName().value_or(QString());
    }
    r.isFrontOrBack = annotation.isFrontOrBack().value_or(false);
    r.hasLink = annotation.linkURL().has_value();
    r.widgetFieldType = annotation.widgetFieldType().value_or(QString());
    r.widgetControlType = annotation.widgetControlType().value_or(0);
    r.fieldName = annotation.fieldName().value_or(QString());
    r.hasConnectorEnds = annotation.connector1recordname().has_value() || annotation.connector2recordname().has_value();
    r.isCovered = annotation.isCovered().value_or(false);
    // Every annotation and group can be covered; records made here store no flag until then.
    r.hasCoverAttributes = true;
    r.isCoveredHidden = annotation.isCoveredHidden().value_or(false);
    r.isInline = annotation.isInline().value_or(false);
    return r;
}

}  // namespace

const QList<QPointF> &IndexedRecord::hitOutline() const
{
    if (auto annotation = outlineSource.lock())
        outline = annotations::boundPoints(*annotation, kOutlineStep);
    // Reset whether or not the lock succeeded: later calls return the stored list without sampling
    // again.
    outlineSource.reset();
    return outline;
}

IndexedRecord indexedRecord(persistence::Annotation &annotation)
{
    IndexedRecord r = entryWithoutOutline(annotation);
    r.outline = annotations::boundPoints(annotation, kOutlineStep);
    return r;
}

IndexedRecord indexedRecordWithLazyOutline(const std::shared_ptr<persistence::Annotation> &annotation)
{
    IndexedRecord r = entryWithoutOutline(*annotation);
    r.outlineSource = annotation;
    return r;
}

QRectF drawnExtent(const QRectF &bounds, double rotation, double lineWidth)
{
    // With a negative width or height, the adjustment below would move the edges inwards instead
    // of outwards.
    const QRectF r = bounds.normalized();
    // A NaN, infinite or negative width counts as 0. The extra 1 gives even a flat line of zero
    // height an area, without which QRectF::intersects reports no overlap. Bounds of 30 by 40 with
    // line width 4 grow by 2 + 1 = 3 on each side, or by 3 + 50 = 53 when turned.
    double grow = std::max(0.0, std::isfinite(lineWidth) ? lineWidth / 2 : 0.0) + 1;
    if (std::abs(rotation) > 1e-6)
        grow += std::hypot(r.width(), r.height());
    return r.adjusted(-grow, -grow, grow, grow);
}

IndexedRecord indexedRecord(persistence::AnnotationGroup &group)
{
    // The rotation and line width keep their defaults of 0 and 1, so drawnExtent grows a group's
    // bounds by 1.5.
    IndexedRecord r;
    r.recordName = group.recordName().value_or(QString());
    r.objectID = group.objectID();
    r.isGroup = true;
    r.kind = annotations::AnnotationKind::Group;
    r.bounds = annotations::groupBoundRect(group);
    r.order = group.order();
    r.outline = annotations::groupBoundPoints(group, kOutlineStep);
    r.isFlashCard = group.isFlashCard();
    r.isFrontShowing = group.isFrontShowing().value_or(false);
    r.isCovering = group.isCovering().value_or(false);
    r.isCoveringHidden = group.isCoveringHidden().value_or(false);
    r.isCovered = group.isCovered().value_or(false);
    r.hasCoverAttributes = true;
    r.isCoveredHidden = group.isCoveredHidden().value_or(false);
    r.isInline = group.isInline().value_or(false);
    r.memberCount = int(group.annotations().size());
    return r;
}

bool isRadioButton(const IndexedRecord &r)
{
    return !r.isGroup && annotations::isRadioButton(r.kind, annotations::widgetFieldKind(r.widgetFieldType),
                                                    annotations::widgetControlType(r.widgetControlType));
}

}  // namespace overlay
