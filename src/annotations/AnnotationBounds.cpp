/*
 * Applies a new rectangle in a fixed order: check, four stored floats, the shape model in the
 * contents, then the outline caches. Checking first means a refused rectangle leaves the record
 * untouched. The record's own cache is emptied at once, the main context's copy later, on the main
 * queue.
 */
#include "annotations/AnnotationBounds.h"

#include "annotations/AnnotationValues.h"

#include <cmath>

namespace annotations {

bool isStorableBounds(const QRectF &rect)
{
    const double values[] = {rect.x(), rect.y(), rect.width(), rect.height()};
    for (const double value : values) {
        if (!std::isfinite(value) || std::fabs(value) > 3.4e38)
            return false;
    }
    // Only the height's sign is checked, so a negative width passes.
    return rect.height() >= 0;
}

bool setBounds(persistence::Annotation &a, bool moveFreeEnds, const QRectF &rect,
               const std::weak_ptr<store::ManagedObjectContext> &mainContext)
{
    if (!isStorableBounds(rect))
        return false;

    // Read before any write, because the offset needs the old origin: a move from x 10 to 25 gives
    // 15. A missing origin counts as 0.
    const std::optional<float> x = a.boundx1();
    const std::optional<float> y = a.boundy1();
    const std::optional<float> w = a.boundw();
    const std::optional<float> h = a.boundh();
    // The comparisons below use float, the stored precision; a double such as 0.1 would differ
    // from its stored float every time. A missing value is unequal to any number, so it gets
    // written.
    const QPointF offset(rect.x() - x.value_or(0.0f), rect.y() - y.value_or(0.0f));
    // Only the values that change are written: a page move changes one of the four, and each write goes
    // through the store's checks and change tracking.
    if (x != float(rect.x()))
        a.setBoundx1(float(rect.x()));
    if (y != float(rect.y()))
        a.setBoundy1(float(rect.y()));
    if (w != float(rect.width()))
        a.setBoundw(float(rect.width()));
    if (h != float(rect.height()))
        a.setBoundh(float(rect.height()));

    if (std::optional<MyCustomShape> shape = customShape(a)) {
        shape->setFrame(rect, scaleX(a), scaleY(a));
        if (moveFreeEnds && shape->shapeType == ShapeType::kLine && shape->points.size() >= 2) {
            if (!a.connector1recordname())
                shape->moveControlPoint(0, false, shape->points[0] + offset);
            if (!a.connector2recordname())
                shape->moveControlPoint(1, false, shape->points[1] + offset);
        }
        a.setContents(shape->archivedData());
    }
    a.tempBoundPoints.clear();
    if (!mainContext.expired())
        clearMainContextTempBoundPoints(a.objectID(), mainContext);
    return true;
}

}  // namespace annotations
