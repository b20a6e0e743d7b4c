#include "annotations/AnnotationBounds.h"

#include "annotations/AnnotationValues.h"

#include <cmath>

namespace annotations {

bool setBounds(persistence::Annotation &a, bool moveFreeEnds, const QRectF &rect,
               const std::weak_ptr<store::ManagedObjectContext> &mainContext)
{
    const double values[] = {rect.x(), rect.y(), rect.width(), rect.height()};
    for (const double value : values) {
        if (!std::isfinite(value) || std::fabs(value) > 3.4e38)
            return false;
    }
    if (rect.height() < 0)
        return false;

    const QPointF offset(rect.x() - a.boundx1().value_or(0.0f), rect.y() - a.boundy1().value_or(0.0f));
    a.setBoundx1(float(rect.x()));
    a.setBoundy1(float(rect.y()));
    a.setBoundw(float(rect.width()));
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
