/*
 * Builds the content streams of annotations that come without a drawing. plainAppearance picks a
 * routine by subtype; the routine gathers PDF operators as text in a Content, with transparency in
 * its resources, and formStream wraps both as a form XObject. Page points are shifted by the
 * rectangle's lower-left corner to match a /BBox starting at (0, 0). Order matters inside a
 * routine: graphics state, colours and line width come before a path is begun, and a paint
 * operator ends it, since PDF allows no state changes in between. Colours that do not show lead to
 * fewer operators or none, not to an error.
 */
#include "platform/pdf/AnnotationWriting_p.h"
#include "platform/pdf/FormXObject_p.h"

#include <QLineF>

#include <algorithm>
#include <cmath>

namespace pdf::detail {

namespace {

// Bezier handle length of a quarter circle of radius 1.
constexpr double kCircleHandle = 0.5523;

}  // namespace

Content &Content::operator<<(const std::string &text)
{
    ops += text;
    return *this;
}

void Content::point(const QPointF &p)
{
    // The trailing space lets the next point or the operator follow directly.
    ops += pdfNumber(p.x()) + " " + pdfNumber(p.y()) + " ";
}

void Content::moveTo(const QPointF &p)
{
    point(p);
    ops += "m\n";
}

void Content::lineTo(const QPointF &p)
{
    point(p);
    ops += "l\n";
}

void Content::curveTo(const QPointF &c1, const QPointF &c2, const QPointF &p)
{
    point(c1);
    point(c2);
    point(p);
    ops += "c\n";
}

// Four Bezier quarters, starting at the rightmost point and running counterclockwise with y up.
// The handles scale with each radius: rx 10 gives kx 5.523. The path is closed but not painted, so
// the caller must add a paint operator.
void Content::ellipse(const QRectF &r)
{
    const QPointF c = r.center();
    const double rx = r.width() / 2, ry = r.height() / 2;
    const double kx = rx * kCircleHandle, ky = ry * kCircleHandle;
    moveTo({c.x() + rx, c.y()});
    curveTo({c.x() + rx, c.y() + ky}, {c.x() + kx, c.y() + ry}, {c.x(), c.y() + ry});
    curveTo({c.x() - kx, c.y() + ry}, {c.x() - rx, c.y() + ky}, {c.x() - rx, c.y()});
    curveTo({c.x() - rx, c.y() - ky}, {c.x() - kx, c.y() - ry}, {c.x(), c.y() - ry});
    curveTo({c.x() + kx, c.y() - ry}, {c.x() + rx, c.y() - ky}, {c.x() + rx, c.y()});
    ops += "h\n";
}

void Content::rect(const QRectF &r)
{
    ops += pdfNumber(r.left()) + " " + pdfNumber(r.top()) + " " + pdfNumber(r.width()) + " " +
           pdfNumber(r.height()) + " re\n";
}

void Content::strokeColor(const QColor &c)
{
    // Colour components alone; an alpha takes effect through graphicsState.
    ops += pdfColorComponents(c) + " RG\n";
}

void Content::fillColor(const QColor &c)
{
    ops += pdfColorComponents(c) + " rg\n";
}

void Content::lineWidth(double w)
{
    ops += pdfNumber(w) + " w\n";
}

// Call it at most once per Content: the state has the fixed name /GS0 and the /ExtGState
// dictionary is replaced whole, so a second call would also change what the first "gs" refers to.
void Content::graphicsState(double strokeAlpha, double fillAlpha, const char *blendMode)
{
    if (strokeAlpha >= 1 && fillAlpha >= 1 && !blendMode)
        return;
    QPDFObjectHandle state = QPDFObjectHandle::newDictionary();
    state.replaceKey("/Type", QPDFObjectHandle::newName("/ExtGState"));
    state.replaceKey("/CA", real(strokeAlpha));
    state.replaceKey("/ca", real(fillAlpha));
    if (blendMode)
        state.replaceKey("/BM", QPDFObjectHandle::newName(blendMode));
    QPDFObjectHandle states = QPDFObjectHandle::newDictionary();
    states.replaceKey("/GS0", state);
    resources.replaceKey("/ExtGState", states);
    ops += "/GS0 gs\n";
}

QPDFObjectHandle formStream(QPDF &qpdf, const QSizeF &size, const Content &content)
{
    QPDFObjectHandle stream = QPDFObjectHandle::newStream(&qpdf, content.ops);
    // The handle shares the stream's own dictionary, so the keys set below end up in the stream.
    QPDFObjectHandle dict = stream.getDict();
    dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
    dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
    // As large as the annotation's /Rect, so viewers place the content without scaling it.
    dict.replaceKey("/BBox", rectangle(QRectF(0, 0, size.width(), size.height())));
    dict.replaceKey("/Resources", content.resources);
    return stream;
}

double borderWidth(const Annotation &a, double fallback)
{
    const double w = a.borderWidth.value_or(fallback);
    // An explicit width of 0 stays 0 and does not become the fallback; the comparison also turns
    // -2 into 0.
    return std::isfinite(w) && w > 0 ? w : 0;
}

std::vector<QPolygonF> markupQuads(const Annotation &a)
{
    std::vector<QPolygonF> quads;
    for (const QPolygonF &quad : a.quadPoints) {
        if (quad.size() == 4)
            quads.push_back(quad);
    }
    // Also reached when quadrilaterals were given but none had four points. The result is
    // therefore never empty, and callers may index four points in each.
    if (quads.empty()) {
        const QRectF r = a.rect;
        // With y up, bottom() is the upper edge, so the two upper corners come first.
        quads.push_back(QPolygonF({QPointF(r.left(), r.bottom()), QPointF(r.right(), r.bottom()),
                                   QPointF(r.left(), r.top()), QPointF(r.right(), r.top())}));
    }
    return quads;
}

namespace {

// Where a point of the page lands in the form: its position from the rectangle's lower-left corner.

QPointF local(const Annotation &a, const QPointF &p)
{
    return p - QPointF(a.rect.left(), a.rect.top());
}

// With neither fill nor stroke the path still has to be ended, which "n" does without painting.
std::string paintOperator(bool fill, bool stroke)
{
    return fill && stroke ? "B\n" : fill ? "f\n" : stroke ? "S\n" : "n\n";
}

Content squareOrCircle(const Annotation &a, bool circle)
{
    Content c;
    const double w = borderWidth(a, 1);
    const bool stroke = w > 0 && isVisible(a.color);
    const bool fill = isVisible(a.interiorColor);
    // A part that is not painted counts as opaque, which avoids reading an absent colour and may
    // save the graphics state.
    c.graphicsState(stroke ? a.color->alphaF() : 1, fill ? a.interiorColor->alphaF() : 1);
    if (stroke) {
        c.strokeColor(*a.color);
        c.lineWidth(w);
    }
    if (fill)
        c.fillColor(*a.interiorColor);
    // A stroke lies half on each side of its path, so the path moves in by half the width to stay
    // inside /BBox: 100 by 50 with width 2 gives a path of 98 by 48 starting at (1, 1).
    const QRectF r = QRectF(0, 0, a.rect.width(), a.rect.height()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
    if (circle)
        c.ellipse(r);
    else
        c.rect(r);
    c << paintOperator(fill, stroke);
    return c;
}

// One line ending at `tip`, the line coming from `from`; closed shapes are filled with `fill` when set.

void lineEnding(Content &c, const QString &style, const QPointF &tip, const QPointF &from, double w, bool fill)
{
    const double length = QLineF(from, tip).length();
    // A line of length 0 has no direction; it is taken to point right instead of dividing by zero.
    const QPointF u = length > 0 ? (tip - from) / length : QPointF(1, 0);  // along the line, outwards
    const QPointF v(-u.y(), u.x());
    // Grows with the line but not below 6: width 1 gives 6, width 4 gives 12.
    const double size = std::max(3 * w, 6.0);
    // Offsets are in multiples of size, along the line (outwards) and across it.
    auto at = [&](double along, double across) { return tip + along * size * u + across * size * v; };
    // Both operators close the path before painting, so the shapes below leave out their last
    // side.
    const std::string close = fill ? "b\n" : "s\n";
    if (style == QLatin1String("OpenArrow") || style == QLatin1String("ROpenArrow")) {
        const double d = style == QLatin1String("OpenArrow") ? -1 : 1;
        const QPointF base = style == QLatin1String("OpenArrow") ? tip : at(1, 0) - u * size;
        c.moveTo(base + d * size * u + 0.5 * size * v);
        c.lineTo(base);
        c.lineTo(base + d * size * u - 0.5 * size * v);
        c << "S\n";
    } else if (style == QLatin1String("ClosedArrow") || style == QLatin1String("RClosedArrow")) {
        const double d = style == QLatin1String("ClosedArrow") ? -1 : 1;
        c.moveTo(tip + d * size * u + 0.5 * size * v);
        c.lineTo(tip);
        c.lineTo(tip + d * size * u - 0.5 * size * v);
        c << close;
    } else if (style == QLatin1String("Circle")) {
        c.ellipse(QRectF(tip - QPointF(size / 2, size / 2), QSizeF(size, size)));
        // The ellipse has closed its own path, hence the operators that do not close.
        c << (fill ? "B\n" : "S\n");
    } else if (style == QLatin1String("Square")) {
        c.moveTo(at(0.5, 0.5));
        c.lineTo(at(-0.5, 0.5));
        c.lineTo(at(-0.5, -0.5));
        c.lineTo(at(0.5, -0.5));
        c << close;
    } else if (style == QLatin1String("Diamond")) {
        c.moveTo(at(0.5, 0));
        c.lineTo(at(0, 0.5));
        c.lineTo(at(-0.5, 0));
        c.lineTo(at(0, -0.5));
        c << close;
    } else if (style == QLatin1String("Butt")) {
        c.moveTo(at(0, 0.5));
        c.lineTo(at(0, -0.5));
        c << "S\n";
    } else if (style == QLatin1String("Slash")) {
        // About size long and leaning some 60 degrees from the line. Names not handled here, such
        // as None, draw nothing.
        c.moveTo(at(0.25, 0.43));
        c.lineTo(at(-0.25, -0.43));
        c << "S\n";
    }
}

Content line(const Annotation &a)
{
    Content c;
    if (!a.line)
        return c;
    const double w = borderWidth(a, 1);
    if (!(w > 0) || !isVisible(a.color))
        return c;
    const bool fill = isVisible(a.interiorColor);
    c.graphicsState(a.color->alphaF(), fill ? a.interiorColor->alphaF() : 1);
    c.strokeColor(*a.color);
    if (fill)
        c.fillColor(*a.interiorColor);
    c.lineWidth(w);
    const QPointF p1 = local(a, a.line->p1()), p2 = local(a, a.line->p2());
    c.moveTo(p1);
    c.lineTo(p2);
    c << "S\n";
    // Each ending gets its own end as the tip and the other end as the origin, so both point
    // outwards. They use the colours and width set above.
    lineEnding(c, a.lineEndingStart, p1, p2, w, fill);
    lineEnding(c, a.lineEndingEnd, p2, p1, w, fill);
    return c;
}

Content ink(const Annotation &a)
{
    Content c;
    const double w = borderWidth(a, 1);
    if (!(w > 0) || !isVisible(a.color))
        return c;
    c.graphicsState(a.color->alphaF(), 1);
    c.strokeColor(*a.color);
    c.lineWidth(w);
    // Round caps and joins.
    c << "1 J 1 j\n";
    for (const QPolygonF &path : a.inkList) {
        if (path.isEmpty())
            continue;
        c.moveTo(local(a, path.first()));
        for (qsizetype i = 1; i < path.size(); ++i)
            c.lineTo(local(a, path[i]));
        // A single point becomes a line of length 0, which the round caps show as a dot.
        if (path.size() == 1)
            c.lineTo(local(a, path.first()));
        c << "S\n";
    }
    return c;
}

// The quadrilaterals of a markup annotation in the usual order: upper-left, upper-right, lower-left,

// lower-right; the rectangle itself when there are none.

Content markup(const Annotation &a)
{
    Content c;
    if (!isVisible(a.color))
        return c;
    const QColor color = *a.color;
    const bool highlight = a.subtype == QLatin1String("Highlight");
    // Multiply darkens what lies beneath, so text stays readable under an opaque highlight.
    c.graphicsState(color.alphaF(), color.alphaF(), highlight ? "/Multiply" : nullptr);
    for (const QPolygonF &quad : markupQuads(a)) {
        const QPointF p0 = local(a, quad[0]), p1 = local(a, quad[1]), p2 = local(a, quad[2]),
                      p3 = local(a, quad[3]);
        if (highlight) {
            c.fillColor(color);
            // The corners are stored row by row; the outline has to go 0, 1, 3, 2, or the sides
            // would cross.
            c.moveTo(p0);
            c.lineTo(p1);
            c.lineTo(p3);
            c.lineTo(p2);
            c << "h f\n";
            continue;
        }
        const double height = QLineF(p0, p2).length();
        const double thickness = std::max(height / 14, 0.5);
        // A fraction of the way from the upper to the lower edge. Height 14 gives thickness 1 and
        // about 0.93, a line centred 1 above the lower edge; StrikeOut takes the middle. The 1e-6
        // avoids dividing by zero for a flat quadrilateral.
        const double at = a.subtype == QLatin1String("StrikeOut") ? 0.5 : 1 - thickness / std::max(height, 1e-6);
        c.strokeColor(color);
        c.lineWidth(thickness);
        c.moveTo(p0 + (p2 - p0) * at);
        c.lineTo(p1 + (p3 - p1) * at);
        c << "S\n";
    }
    return c;
}

Content background(const Annotation &a)
{
    Content c;
    if (isVisible(a.interiorColor)) {
        c.graphicsState(1, a.interiorColor->alphaF());
        c.fillColor(*a.interiorColor);
        c.rect(QRectF(0, 0, a.rect.width(), a.rect.height()));
        c << "f\n";
    }
    return c;
}

}  // namespace

// The subtype alone decides the routine. An empty result is valid: addAnnotation still wraps it,
// giving the annotation an appearance that paints nothing.
Content plainAppearance(const Annotation &a)
{
    if (a.subtype == QLatin1String("Square"))
        return squareOrCircle(a, false);
    if (a.subtype == QLatin1String("Circle"))
        return squareOrCircle(a, true);
    if (a.subtype == QLatin1String("Line"))
        return line(a);
    if (a.subtype == QLatin1String("Ink"))
        return ink(a);
    if (a.subtype == QLatin1String("Highlight") || a.subtype == QLatin1String("Underline") ||
        a.subtype == QLatin1String("StrikeOut") || a.subtype == QLatin1String("Squiggly"))
        return markup(a);
    if (a.subtype == QLatin1String("FreeText"))
        return background(a);
    return {};  // links, stamps and the rest: nothing to show beyond their own drawing
}

}  // namespace pdf::detail
