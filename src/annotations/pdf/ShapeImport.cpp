/*
 * Builds a drawable shape from a Square, Circle or Line annotation, and translates line-ending
 * names to numbers and back through one shared table, so that the two directions agree.
 */
#include "annotations/pdf/ShapeImport.h"

#include <array>
#include <utility>

namespace annotations {

namespace {

// Each name and each number appears once, and 0 is absent because it stands for no match. Both
// lookups return the first hit, so with a repeated number lineEndingName would never give the
// later name.
const std::array<std::pair<QLatin1String, int>, 5> kLineEndings = {{
    {QLatin1String("Square"), 6},
    {QLatin1String("Circle"), 2},
    {QLatin1String("Diamond"), 3},
    {QLatin1String("OpenArrow"), 4},
    {QLatin1String("ClosedArrow"), 1},
}};

}  // namespace

int lineEndingType(const QString &pdfName)
{
    for (const auto &[name, type] : kLineEndings) {
        if (pdfName == name)
            return type;
    }
    return 0;
}

QString lineEndingName(int type)
{
    for (const auto &[name, value] : kLineEndings) {
        if (value == type)
            return name;
    }
    return {};
}

std::optional<MyCustomShape> customShapeFromPDFAnnotation(const pdf::Annotation &annotation, const QRectF &frame,
                                                          const QTransform &toNote)
{
    ShapeType type;
    if (annotation.subtype == QLatin1String("Square"))
        type = ShapeType::kRectangle;
    else if (annotation.subtype == QLatin1String("Circle"))
        type = ShapeType::kCircle;
    else if (annotation.subtype == QLatin1String("Line"))
        type = ShapeType::kLine;
    else
        return std::nullopt;

    MyCustomShape shape = MyCustomShape::initWithShapeType(type, frame);
    shape.strokeColor = annotation.color.value_or(QColor(Qt::black));
    // The cast drops the fraction: a border of 2.7 gives 2.
    shape.strokeSize = int(annotation.borderWidth.value_or(1.0));
    if (type == ShapeType::kLine) {
        shape.startType = lineEndingType(annotation.lineEndingStart);
        shape.endType = lineEndingType(annotation.lineEndingEnd);
        // Without /L the ends stay where initWithShapeType put them for the frame; otherwise index
        // 0 takes the first /L point and index 1 the second.
        if (annotation.line) {
            shape.moveControlPoint(0, false, toNote.map(annotation.line->p1()));
            shape.moveControlPoint(1, false, toNote.map(annotation.line->p2()));
        }
    } else {
        shape.overlayColor = annotation.interiorColor.value_or(QColor(Qt::transparent));
    }
    return shape;
}

}  // namespace annotations
