/*
 * Computes where the pages of an overlay lie, the lines between them and the outline that clips to
 * them. A notebook rebuild touches just the separators, while a PDF rebuild replaces rectangles
 * and separators and, when asked, the mask. The two queries answer from what the last rebuild
 * stored: keepRectInsidePageMask tests a turned rectangle against the page rectangles and, if a
 * corner sticks out, shifts it into the room that pageHorizontalLimits finds.
 */
#include "overlay/PageFrames.h"

#include "persistence/GeometryHelpers.h"

#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace overlay {

namespace {

double separatorWidth(bool thumbnailHost)
{
    return thumbnailHost ? 4 : 0.5;
}

// The outline of pages stacked from the top: one polygon per run of touching pages, down their left
// edges and back up their right edges. It covers what the union of the rectangles covers, in time linear
// in the pages (the general union, QPainterPath::simplified, takes about 70 ms for 1000 pages). None when
// the pages overlap or do not follow one another downwards.
std::optional<QPainterPath> stackedOutline(const QList<QRectF> &rects)
{
    QPainterPath outline;
    outline.setFillRule(Qt::WindingFill);
    int runStart = 0;
    // The extra pass at i == rects.size() closes the last run. Pages at 0 to 800 and 810 to 1610
    // give two polygons; with the second starting at 800 they give one.
    for (int i = 0; i <= rects.size(); ++i) {
        if (i < rects.size() && rects[i].isEmpty())
            return std::nullopt;
        if (i > 0 && i < rects.size() && rects[i].top() < rects[i - 1].bottom())
            return std::nullopt;
        const bool runEnds = i == rects.size() || (i > runStart && rects[i].top() > rects[i - 1].bottom());
        if (!runEnds)
            continue;
        if (i > runStart) {
            // Pages of one width in a row make one straight edge: the outline of a document of equal
            // pages is a rectangle, cheap to clip with.
            QPolygonF polygon;
            // Appends an edge, or lengthens the last one when it goes on in a straight line. Two
            // pages 600 wide and 800 high leave (0, 0) and (0, 1600) on the left, then (600, 1600)
            // and (600, 0) on the right; a change of width adds both points and so makes a step.
            const auto follow = [&polygon](const QPointF &from, const QPointF &to) {
                if (!polygon.isEmpty() && polygon.last() == from && polygon.size() > 1 &&
                    polygon[polygon.size() - 2].x() == from.x() && from.x() == to.x()) {
                    polygon.last() = to;
                    return;
                }
                polygon << from << to;
            };
            for (int j = runStart; j < i; ++j)
                follow(rects[j].topLeft(), rects[j].bottomLeft());
            for (int j = i - 1; j >= runStart; --j)
                follow(rects[j].bottomRight(), rects[j].topRight());
            polygon << polygon.first();
            outline.addPolygon(polygon);
        }
        runStart = i;
    }
    return outline;
}

}  // namespace

void PageFrames::rebuildNotebook(double overlayHeight, bool clearSeparators, bool thumbnailHost)
{
    if (clearSeparators)
        m_separators.clear();
    // A started page counts as whole: an overlay 2.5 pages high takes 3 pages and gets 2
    // separators, at one and two page heights. A height of 0 leaves none.
    const int pages = int(std::ceil(overlayHeight / kNotebookPageHeight));
    const int wanted = std::max(0, pages - 1);
    double y = m_separators.isEmpty() ? 0 : m_separators.last().y;
    while (m_separators.size() < wanted) {
        y += kNotebookPageHeight;
        m_separators.append({y, 0, kNotebookSeparatorEnd, separatorWidth(thumbnailHost), false});
    }
    while (m_separators.size() > wanted)
        m_separators.removeLast();
}

void PageFrames::rebuildPdf(const pdf::NoteLayout &layout, double overlayWidth, bool applyMask,
                            bool thumbnailHost)
{
    if (layout.pageCount() == 0)
        return;
    QList<QRectF> rects;
    for (int i = 0; i < layout.pageCount(); ++i)
        rects.append(layout.pageRect(i));
    const double widest = layout.widestWidth();
    m_separators.clear();
    for (int i = 1; i < rects.size(); ++i) {
        const double wider = std::max(rects[i - 1].width(), rects[i].width());
        // The line is as wide as the wider neighbour, centred on the widest page: with widest and
        // overlayWidth at 600 and neighbours of 300 and 400, it runs from 100 to 500.
        const double x0 = widest / 2 - wider / 2;
        m_separators.append({rects[i].top(), x0, overlayWidth - x0, separatorWidth(thumbnailHost), thumbnailHost});
    }
    m_pageRects = rects;
    if (applyMask) {
        if (std::optional<QPainterPath> stacked = stackedOutline(rects)) {
            m_mask = std::move(stacked);
        } else {
            QPainterPath outline;
            outline.setFillRule(Qt::WindingFill);
            for (const QRectF &r : rects)
                outline.addRect(r);
            m_mask = outline.simplified();
        }
    }
}

std::pair<double, double> PageFrames::pageHorizontalLimits(const QRectF &rect, double overlayWidth,
                                                           bool isNotebook) const
{
    if (isNotebook)
        return {0, overlayWidth};
    double left = 0;
    double right = overlayWidth;
    for (int i = 0; i < m_pageRects.size(); ++i) {
        const QRectF &p = m_pageRects[i];
        const bool first = i == 0 && rect.top() < p.bottom();
        const bool last = i == m_pageRects.size() - 1 && rect.top() > p.top();
        // Touching edges do not count as overlap. A rectangle from 700 to 900 over two pages that
        // meet at 800, one from x 100 to 500 and the other from 0 to 600, gets (100, 500).
        const bool overlaps = std::min(rect.bottom(), p.bottom()) - std::max(rect.top(), p.top()) > 0;
        if (first || last || overlaps) {
            left = std::max(left, p.left());
            right = std::min(right, p.right());
        }
    }
    return {left, right};
}

QRectF PageFrames::keepRectInsidePageMask(const QRectF &rect, double angle, double overlayWidth,
                                          double overlayHeight, bool isNotebook) const
{
    if (!m_mask || m_mask->isEmpty())
        return rect;
    const persistence::RectFramePoints corners =
        persistence::rotatedRectCorners(rect.x(), rect.y(), rect.width(), rect.height(), float(angle), 0);
    const QList<QPointF> quad{corners[0], corners[1], corners[2], corners[3]};
    // The mask is the union of the page rectangles; points on its edge count as inside.
    auto onPages = [&](const QPointF &p) {
        // The small margin still counts corners as inside when rotation rounds them just past an
        // edge.
        for (const QRectF &page : m_pageRects)
            if (page.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(p))
                return true;
        return false;
    };
    const bool inside = std::all_of(quad.begin(), quad.end(), onPages);
    if (inside)
        return rect;
    // The shifts are measured on the box around the turned corners but applied to the unturned
    // rectangle, because the turning point moves along with it: a box top at -20 moves the
    // rectangle down by 20.
    const QRectF b = persistence::boundingRectOfPoints(quad);
    QRectF r = rect;
    if (b.top() < 0)
        r.translate(0, -b.top());
    if (b.bottom() > overlayHeight)
        r.translate(0, -(b.bottom() - overlayHeight));
    const auto [left, right] = pageHorizontalLimits(b, overlayWidth, isNotebook);
    if (b.left() < left)
        r.translate(left - b.left(), 0);
    if (b.right() > right)
        r.translate(-(b.right() - right), 0);
    return r;
}

}  // namespace overlay
