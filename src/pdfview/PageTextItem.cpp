/*
 * Paints in three passes, each on top of the one before: stored marks, the tint of the selection,
 * then the two handles. The setters replace whole values and schedule a repaint, while paint()
 * reads them and changes nothing. The extent doubles as the bounding rectangle the scene culls by,
 * so it has to cover the pages for marks and selection to show reliably.
 */
#include "pdfview/PageTextItem.h"

#include "platform/ui/ColorAssets.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace pdfview {

PageTextItem::PageTextItem()
{
    setAcceptedMouseButtons(Qt::NoButton);
    // Without this flag Qt passes the whole bounding rectangle as exposedRect, and skipping marks
    // outside the repainted area would save nothing.
    setFlag(QGraphicsItem::ItemUsesExtendedStyleOption);
}

void PageTextItem::setExtent(const QRectF &noteRect)
{
    if (noteRect == m_extent)
        return;
    // Has to run before m_extent changes, because the scene still files the item under its old
    // rectangle.
    prepareGeometryChange();
    m_extent = noteRect;
}

void PageTextItem::setMarks(std::vector<DrawnMark> marks)
{
    m_marks = std::move(marks);
    update();
}

void PageTextItem::setSelection(QList<QRectF> rects, std::optional<std::pair<QPointF, QPointF>> handles)
{
    m_selection = std::move(rects);
    m_handles = handles;
    update();
}

void PageTextItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const QRectF exposed = option->exposedRect.isEmpty() ? m_extent : option->exposedRect;
    painter->setPen(Qt::NoPen);
    for (const DrawnMark &mark : m_marks) {
        if (!mark.noteRect.intersects(exposed.adjusted(-2, -2, 2, 2)))
            continue;
        const QRectF &r = mark.noteRect;
        switch (mark.kind) {
        case annotations::AnnotationKind::Highlight: {
            QColor fill = mark.colour.isValid() ? mark.colour : QColor(255, 235, 59);
            // An opaque colour would hide the words beneath, so it drops to 40%; a colour with its
            // own transparency is kept.
            if (fill.alpha() == 255)
                fill.setAlphaF(0.4f);
            painter->fillRect(r, fill);
            break;
        }
        case annotations::AnnotationKind::Underline:
        case annotations::AnnotationKind::StrikeOut: {
            const double width = std::max(0.75, r.height() * 0.07);
            const double y = mark.kind == annotations::AnnotationKind::Underline ? r.bottom() - width / 2 : r.center().y();
            painter->fillRect(QRectF(r.left(), y - width / 2, r.width(), width),
                              mark.colour.isValid() ? mark.colour : QColor(Qt::black));
            break;
        }
        default:
            break;  // links show nothing of their own
        }
    }
    const QColor solid = ui::namedColor(QStringLiteral("color_stroke_selected"));
    QColor selection = solid;
    selection.setAlphaF(0.3f);
    for (const QRectF &rect : std::as_const(m_selection))
        if (rect.intersects(exposed))
            painter->fillRect(rect, selection);
    if (m_handles) {
        // Handles keep their size on screen: a bar the line's height and a knob of 6 pixels.
        const double scale = painter->worldTransform().m11() > 0 ? painter->worldTransform().m11() : 1;
        // At a zoom of 2 this is 3 note units, which is 6 pixels again.
        const double knob = 6 / scale;
        painter->setBrush(solid);
        const auto drawHandle = [&](const QPointF &at, bool start) {
            // Matches by height alone, ignoring x; with no line at that height the bar falls back
            // to 6 units either way.
            const QRectF *line = nullptr;
            for (const QRectF &rect : std::as_const(m_selection))
                if (rect.top() <= at.y() && at.y() <= rect.bottom()) {
                    line = &rect;
                    break;
                }
            const double half = line ? line->height() / 2 : 6;
            painter->fillRect(QRectF(at.x() - 1 / scale, at.y() - half, 2 / scale, 2 * half), solid);
            const QPointF knobCentre(at.x(), start ? at.y() - half - knob / 2 : at.y() + half + knob / 2);
            painter->drawEllipse(knobCentre, knob / 2, knob / 2);
        };
        drawHandle(m_handles->first, true);
        drawHandle(m_handles->second, false);
    }
}

}  // namespace pdfview
