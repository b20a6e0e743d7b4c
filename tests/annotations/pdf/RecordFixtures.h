#pragma once

// Contents for annotation records made in tests: an ink stroke along a rectangle's diagonal and a text
// box's styled text.

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"
#include "values/ColorStrings.h"
#include "persistence/entities/AnnotationEntities.h"
#include "platform/text/AttributedString.h"

namespace fixtures {

inline void setBounds(persistence::Annotation &a, const QRectF &bounds)
{
    a.setBoundx1(float(bounds.x()));
    a.setBoundy1(float(bounds.y()));
    a.setBoundw(float(bounds.width()));
    a.setBoundh(float(bounds.height()));
}

// A pen stroke from the rectangle's upper-left corner to its lower-right one.
inline void makeStroke(persistence::Annotation &a, const QRectF &bounds, const QColor &color, double width = 4)
{
    a.setType(annotations::kinds::BeautyInk);
    setBounds(a, bounds);
    QList<ink::LinePoint> samples;
    for (int i = 0; i <= 20; ++i) {
        ink::LinePoint p;
        p.x = p.avx = bounds.width() * i / 20;
        p.y = p.avy = bounds.height() * i / 20;
        p.size = p.avsize = width;
        samples.append(p);
    }
    a.setDrawpoints(ink::drawPointsFromSamples(samples));
    a.setDrawpaths(ink::drawPathsFromOutline(ink::outlineListFromPoints(samples)));
    a.setColor(values::stringFromColor(color));
    a.setDrawbrushname(QStringLiteral("Pen"));
}

// A text box of Helvetica text in blue.
inline void makeTextBox(persistence::Annotation &a, const QRectF &bounds, const QString &string, double size = 14)
{
    a.setType(annotations::kinds::FreeText);
    setBounds(a, bounds);
    text::TextAttributes attributes;
    text::Font font;
    font.family = QStringLiteral("Helvetica");
    font.pointSize = size;
    attributes.font = font;
    attributes.foregroundColor = QColor(Qt::blue);
    a.setContents(annotations::archivedAttributedText(text::AttributedString(string, attributes)));
}

}  // namespace fixtures
