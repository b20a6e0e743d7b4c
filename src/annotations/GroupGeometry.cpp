/*
 * Computes, stores and outlines the rectangle of an annotation group, and decodes the group's
 * front and back text. fitBoundsToAnnotations measures the members and hands the result to
 * setGroupBounds, which also drops the cached outline. groupBoundPoints fills that cache again
 * from the stored bounds.
 */
#include "annotations/GroupGeometry.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/MyCustomShape.h"

#include "persistence/GeometryHelpers.h"

#include <algorithm>

namespace annotations {

QRectF groupBoundRect(const persistence::AnnotationGroup &g)
{
    return QRectF(g.boundx1().value_or(0), g.boundy1().value_or(0), g.boundw().value_or(0), g.boundh().value_or(0));
}

void setGroupBounds(persistence::AnnotationGroup &g, const QRectF &rect)
{
    g.setBoundx1(float(rect.x()));
    g.setBoundy1(float(rect.y()));
    g.setBoundw(float(rect.width()));
    g.setBoundh(float(rect.height()));
    g.tempBoundPoints.clear();
}

void fitBoundsToAnnotations(persistence::AnnotationGroup &g)
{
    if (g.isFlashCard())
        return;
    std::optional<QRectF> united;
    for (const auto &member : g.annotations()) {
        const QRectF r = boundRect(*member);
        // Only shapes get a margin: a line width of 10 gives 10 * 0.5 * 1.7 = 8.5.
        const float margin = isShapeKind(annotationKind(*member))
                                 ? member->linewidth().value_or(0.0f) * 0.5f * 1.7f
                                 : 0.0f;
        const auto corners = persistence::rotatedRectCorners(r.x(), r.y(), r.width(), r.height(),
                                                             member->rotateAngle().value_or(0.0f), margin);
        const QRectF box = persistence::boundingRectOfPoints({corners[0], corners[1], corners[2], corners[3]});
        united = united ? united->united(box) : box;
    }
    // Without members there is nothing to measure, so the old bounds stay instead of collapsing to
    // an empty rectangle.
    if (!united)
        return;
    // A side under 35 is padded equally at both ends: a width of 15 gives dx = 10 and so 35, while
    // a width of 50 gives dx = 0.
    const double dx = std::max(0.0, (35 - united->width()) / 2);
    const double dy = std::max(0.0, (35 - united->height()) / 2);
    setGroupBounds(g, united->adjusted(-dx, -dy, dx, dy));
}

QList<QPointF> groupBoundPoints(persistence::AnnotationGroup &g, int step)
{
    MyCustomShape shape = MyCustomShape::initWithShapeType(ShapeType::kRectangle, groupBoundRect(g));
    g.tempBoundPoints = shape.outlinePoints(step);
    return g.tempBoundPoints;
}

text::AttributedString frontText(const persistence::AnnotationGroup &g)
{
    return attributedTextFromData(g.frontTextData());
}

text::AttributedString backText(const persistence::AnnotationGroup &g)
{
    return attributedTextFromData(g.backTextData());
}

}  // namespace annotations
