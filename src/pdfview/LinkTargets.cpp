/*
 * Reads the page and point stored with a go-to link and turns them into a scroll offset.
 * linkTargetOf checks the stored values and yields a LinkTarget; linkTargetOffset then maps that
 * through the layout and the viewport's current zoom and insets. The offset holds only for that
 * zoom, so it has to be computed again after a zoom change.
 */
#include "pdfview/LinkTargets.h"

#include "platform/canvas/NoteViewport.h"
#include "values/FloatParsing.h"

#include <algorithm>
#include <cmath>

namespace pdfview {

namespace {

std::optional<double> coordinate(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    const std::optional<double> value = values::parseDouble(trimmed);
    // Infinities and NaN are refused here, so the arithmetic on the offset never starts from one.
    return value && std::isfinite(*value) ? value : std::nullopt;
}

// "{x, y}" and nothing else: one brace pair, one comma, two finite numbers.
std::optional<QPointF> strictPoint(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    // The size test comes first because front() and back() need a non-empty text. "{72, 700}"
    // gives the inner text "72, 700" and the point (72, 700); "{1, 2, 3}" fails on its second
    // comma.
    if (trimmed.size() < 2 || trimmed.front() != u'{' || trimmed.back() != u'}')
        return std::nullopt;
    const QStringView inner = trimmed.sliced(1, trimmed.size() - 2);
    const qsizetype comma = inner.indexOf(u',');
    if (comma < 0 || inner.indexOf(u',', comma + 1) >= 0)
        return std::nullopt;
    const std::optional<double> x = coordinate(inner.first(comma));
    const std::optional<double> y = coordinate(inner.sliced(comma + 1));
    if (!x || !y)
        return std::nullopt;
    return QPointF(*x, *y);
}

}  // namespace

std::optional<LinkTarget> linkTargetOf(const std::optional<int> &linkPage, const std::optional<QString> &linkPoint,
                                       int pageCount)
{
    if (!linkPage || *linkPage < 0 || *linkPage >= pageCount)
        return std::nullopt;
    LinkTarget target;
    target.page = *linkPage;
    if (!linkPoint || linkPoint->isEmpty())
        return target;
    const std::optional<QPointF> point = strictPoint(*linkPoint);
    // A malformed point rejects the whole link instead of falling back to the page's top.
    if (!point)
        return std::nullopt;
    if (point->y() != 0)
        target.point = *point;
    return target;
}

std::optional<QPointF> linkTargetOffset(const pdf::NoteLayout &layout, const canvas::NoteViewport &viewport,
                                        const LinkTarget &target)
{
    if (target.page < 0 || target.page >= layout.pageCount())
        return std::nullopt;
    const QRectF page = layout.pageRect(target.page);
    const double zoom = viewport.zoomScale();
    const QMarginsF insets = viewport.contentInsets();
    // The current x offset is already in zoomed units and is returned unscaled. A page top of 1000
    // at zoom 2 with a top inset of 50 gives y = 1950.
    if (!target.point)
        return QPointF(viewport.contentOffset().x(), page.top() * zoom - insets.top());
    const QPointF note = layout.userSpaceToNote(target.page).map(*target.point);
    // The clamp is done in note units, before zooming; x is not limited to the page.
    const double y = std::clamp(note.y(), page.top(), page.bottom());
    return QPointF(note.x() * zoom - insets.left(), y * zoom - insets.top());
}

}  // namespace pdfview
