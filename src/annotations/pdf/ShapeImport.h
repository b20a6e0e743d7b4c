#pragma once

#include "annotations/MyCustomShape.h"
#include "platform/pdf/Annotation.h"

#include <QRectF>
#include <QTransform>

#include <optional>

namespace annotations {

// The line-end type of a shape for a PDF line ending name: Square 6, Circle 2, Diamond 3, OpenArrow 4,
// ClosedArrow 1, anything else 0. lineEndingName is the inverse ("" for 0 and other types).
int lineEndingType(const QString &pdfName);
QString lineEndingName(int type);

// The shape of a Square, Circle or Line annotation laid out on `frame` (the annotation's rectangle in
// the note's page space): a rectangle or an ellipse filled with the interior colour (clear without one),
// or a straight line whose ends are the annotation's /L mapped by toNote from the annotation's page space
// into the note's, with its line endings. The stroke is the annotation's colour (black without one) at
// its border width truncated to whole points; a missing border counts as PDF's default width of 1.
// Nothing for other subtypes.
std::optional<MyCustomShape> customShapeFromPDFAnnotation(const pdf::Annotation &annotation, const QRectF &frame,
                                                          const QTransform &toNote);

}  // namespace annotations
