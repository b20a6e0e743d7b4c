/*
 * Turns item titles and a selected rectangle into the exact geometry of the popup menu. Titles
 * become widths, the rectangle becomes a target point with an arrow direction, and layoutMenuItems
 * combines these into frames for bar, arrow, scroll buttons and pages. The arrow's blank strip is
 * then computed from that finished layout and the page being shown, so it has to be asked for
 * again after a page turn. Only the window bounds and the pager's index are kept between calls;
 * the layout functions take the bounds as an argument and do not read the stored ones.
 */
#include "ui/components/menu/XevMenuLayout.h"

#include <QFont>
#include <QFontMetricsF>

#include <algorithm>

namespace components {

namespace {

// Shared by the whole process and null until setMenuWindowBounds is called.
QRectF g_menuWindowBounds;

}  // namespace

QRectF menuWindowBounds()
{
    return g_menuWindowBounds;
}

void setMenuWindowBounds(const QRectF &bounds)
{
    g_menuWindowBounds = bounds;
}

double maxMenuWidth(const QRectF &windowBounds)
{
    // Goes negative when the window is narrower than both margins; layoutMenuItems clamps the
    // menu's width at zero for that case.
    return windowBounds.width() - 2 * kMenuMargin;
}

double arrowMinCenterX()
{
    return kMenuMargin + kArrowInset + kArrowWidth / 2;
}

// Mirror of arrowMinCenterX: the arrow's right edge stays kMenuMargin plus kArrowInset away from
// the window's right edge.
double arrowMaxCenterX(const QRectF &windowBounds)
{
    return windowBounds.width() - kMenuMargin - kArrowInset - kArrowWidth + kArrowWidth / 2;
}

MenuTarget placeMenuTarget(const QRectF &rectInWindow, double topSafeInset, const QRectF &windowBounds)
{
    const QRectF &r = rectInWindow;
    // The lower limit wins when the two cross (a window too narrow for both).
    const double x = std::max(std::min(r.center().x(), arrowMaxCenterX(windowBounds)), arrowMinCenterX());
    const double needed = kMenuButtonHeight + kArrowHeight;
    // Above the rectangle is preferred. The safe inset counts only here, as it takes room away at
    // the top.
    if (r.top() - topSafeInset >= needed)
        return {QPointF(x, r.top()), true};
    if (windowBounds.height() - r.bottom() >= needed)
        return {QPointF(x, r.bottom()), false};
    // Neither side has room, for instance when the selection fills the window: the menu points at
    // the window's centre from above.
    return {QPointF(windowBounds.width() / 2, windowBounds.height() / 2), true};
}

double menuItemWidth(const QString &title, const QFont &font)
{
    // Only the start of the title is measured, so a very long title cannot widen its button
    // without limit.
    const QString measured = title.left(kMenuMeasuredTitleLength);
    const QFontMetricsF metrics(font);
    const double width = metrics.boundingRect(QRectF(0, 0, 1e6, 1e6), 0, measured).width();
    return std::max(kMinMenuButtonWidth, width + kMenuTitlePadding);
}

QList<double> menuItemWidths(const QStringList &titles, const QFont &font)
{
    QList<double> widths;
    widths.reserve(titles.size());
    for (const QString &title : titles)
        widths.append(menuItemWidth(title, font));
    return widths;
}

double menuTotalWidth(const QList<double> &widths)
{
    double total = 0;
    // n items have n - 1 gaps. packPages counts gaps the same way, so the two must change
    // together.
    for (qsizetype i = 0; i < widths.size(); ++i)
        total += widths[i] + (i > 0 ? kMenuButtonGap : 0);
    return total;
}

namespace {

// Adds a page holding items `from`..`to` (none when to < from) whose widths add up to `contentWidth`
// with their gaps; the spare room of the page is shared equally among its buttons.
void closePage(MenuLayout &layout, const QList<double> &widths, int from, int to, double contentWidth,
               double room)
{
    MenuPage page;
    const bool first = layout.pages.isEmpty();
    // Later pages start after the left scroll button and its gap; the first page has no such
    // button and starts at the bar's edge.
    const double x = first ? 0 : kScrollButtonWidth + kMenuButtonGap;
    page.frame = QRectF(x, 0, room, kMenuButtonHeight);
    page.visible = first;
    const int count = to - from + 1;
    if (count > 0) {
        // Negative when a single item is wider than the page, which shrinks that button to exactly
        // the room. Otherwise the buttons and their gaps fill the room completely.
        const double extra = (room - contentWidth) / count;
        double bx = 0;
        for (int j = from; j <= to; ++j) {
            const double width = widths[j] + extra;
            page.buttons.append({j, QRectF(bx, 0, width, kMenuButtonHeight)});
            bx += width + kMenuButtonGap;
        }
    }
    layout.pages.append(page);
}

void packPages(MenuLayout &layout, const QList<double> &widths, double maxWidth)
{
    const int n = static_cast<int>(widths.size());
    // The first page gives up room for the right scroll button only, later pages for one on each
    // side, even the last.
    const double firstRoom = maxWidth - (kScrollButtonWidth + kMenuButtonGap);
    const double otherRoom = maxWidth - 2 * (kScrollButtonWidth + kMenuButtonGap);
    int start = 0;
    double used = 0;
    bool lastAlone = false;
    for (int i = 0; i < n; ++i) {
        const double room = start == 0 ? firstRoom : otherRoom;
        const double t = used + widths[i] + (i > 0 ? kMenuButtonGap : 0);
        // A page never stays empty: an item wider than a whole page is squeezed onto its own.
        if (t <= room || i == start) {
            if (i == n - 1)
                closePage(layout, widths, start, i, t, room);
            else
                used = t;
            continue;
        }
        // Taking item i and its gap off t leaves the width of the items before it. With a gap of
        // 0.5, room 300 and widths 120, 100 and 150, t is 371 at the third item; the page closes
        // with 220.5, and its two buttons grow by 39.75 each to 159.75 and 139.75.
        closePage(layout, widths, start, i - 1, t - (widths[i] + kMenuButtonGap), room);
        if (i == n - 1)
            lastAlone = true;
        // Item i opens the next page, so its width counts without a leading gap.
        start = i;
        used = widths[i];
    }
    // The loop closes a page only when a further item overflows it or the last item fits. A last
    // item that overflowed has just opened a page nobody closed, so it gets one here and fills it.
    if (lastAlone) {
        MenuPage page;
        page.frame = QRectF(kScrollButtonWidth + kMenuButtonGap, 0, otherRoom, kMenuButtonHeight);
        page.visible = false;
        page.buttons.append({n - 1, QRectF(0, 0, otherRoom, kMenuButtonHeight)});
        layout.pages.append(page);
    }
}

}  // namespace

MenuLayout layoutMenuItems(const QList<double> &widths, const QPointF &targetPoint, bool arrowDown,
                           const QRectF &windowBounds)
{
    MenuLayout layout;
    const double maxWidth = maxMenuWidth(windowBounds);
    const double total = menuTotalWidth(widths);
    const double windowWidth = windowBounds.width();
    layout.menuWidth = std::max(0.0, std::min(maxWidth, total));

    // The menu covers the window bounds, so its coordinates are the window's shifted by their origin.
    const QPointF target = targetPoint - windowBounds.topLeft();
    double x = target.x() - layout.menuWidth / 2;
    // The bar is centred on the target, then pushed inside the margins. A paged menu has the full
    // width, so it ends up at kMenuMargin wherever the target is.
    if (x < kMenuMargin)
        x = kMenuMargin;
    else if (x + layout.menuWidth > windowWidth - kMenuMargin)
        x = windowWidth - kMenuMargin - layout.menuWidth;
    const double y = arrowDown ? target.y() - kMenuButtonHeight - kArrowHeight : target.y();
    layout.contentFrame = QRectF(x, y, layout.menuWidth, kMenuButtonHeight + kArrowHeight);
    layout.barFrame = QRectF(0, arrowDown ? 0 : kArrowHeight, layout.menuWidth, kMenuButtonHeight);
    // The arrow follows the target rather than the bar's middle, so it still points correctly
    // after the bar was pushed sideways.
    const QPointF tip = target - layout.contentFrame.topLeft();
    layout.arrowFrame =
        QRectF(tip.x() - kArrowWidth / 2, arrowDown ? kMenuButtonHeight : 0, kArrowWidth, kArrowHeight);

    // Without items the frames above are still filled in, with zero width, but there is no page.
    if (widths.isEmpty())
        return layout;
    if (total <= maxWidth) {
        MenuPage page;
        page.frame = QRectF(0, 0, layout.menuWidth, kMenuButtonHeight);
        page.visible = true;
        double bx = 0;
        for (int i = 0; i < widths.size(); ++i) {
            page.buttons.append({i, QRectF(bx, 0, widths[i], kMenuButtonHeight)});
            bx += widths[i] + kMenuButtonGap;
        }
        layout.pages.append(page);
        return layout;
    }
    layout.paged = true;
    layout.scrollRightFrame =
        QRectF(layout.menuWidth - kScrollButtonWidth, 0, kScrollButtonWidth, kMenuButtonHeight);
    packPages(layout, widths, maxWidth);
    return layout;
}

QRectF menuArrowBlankRect(const MenuLayout &layout, int pageIndex)
{
    if (pageIndex < 0 || pageIndex >= layout.pages.size())
        return {};
    const MenuPage &page = layout.pages[pageIndex];
    const QPointF pageOrigin = layout.barFrame.topLeft() + page.frame.topLeft();
    for (const MenuButtonFrame &button : page.buttons) {
        const QRectF r = button.frame.translated(pageOrigin);
        // The arrow only touches the bar's edge, and QRectF does not count touching as
        // intersecting. Extending the gap by the arrow's height both ways makes it cross the arrow
        // on either side of the bar.
        const double gapTop = r.top() - kArrowHeight;
        const double gapHeight = r.height() + 2 * kArrowHeight;
        // Both sides of each button are tried, so the gaps next to the scroll buttons are found
        // too. The first hit wins.
        const QRectF gaps[] = {QRectF(r.left() - kMenuButtonGap, gapTop, kMenuButtonGap, gapHeight),
                               QRectF(r.right(), gapTop, kMenuButtonGap, gapHeight)};
        for (const QRectF &gap : gaps) {
            if (gap.intersects(layout.arrowFrame))
                return gap.intersected(layout.arrowFrame).translated(-layout.arrowFrame.topLeft());
        }
    }
    return {};
}

QList<QPolygonF> menuArrowPolygons(const QSizeF &size, bool arrowDown, bool hasBlank, double blankLeft,
                                   double blankRight)
{
    const double w = size.width();
    const double h = size.height();
    const double half = w / 2;
    const double l = blankLeft;
    const double r = blankRight;
    // The tip goes to the piece that reaches the middle; a blank strip across the middle cuts it
    // off both. With size 20 by 10 and a blank from 12 to 13, the left piece is (0,0), (12,0),
    // (12,8), (10,10) and the right one (20,0), (13,0), (13,7).
    if (arrowDown) {
        if (!hasBlank)
            return {QPolygonF({QPointF(0, 0), QPointF(w, 0), QPointF(half, h)})};
        QPolygonF left({QPointF(0, 0), QPointF(l, 0)});
        if (l >= half)
            left << QPointF(l, h * (w - l) / half) << QPointF(half, h);
        else
            left << QPointF(l, h * l / half);
        QPolygonF right({QPointF(w, 0), QPointF(r, 0)});
        if (r <= half)
            right << QPointF(r, h * r / half) << QPointF(half, h);
        else
            right << QPointF(r, h * (w - r) / half);
        return {left, right};
    }
    if (!hasBlank)
        return {QPolygonF({QPointF(0, h), QPointF(w, h), QPointF(half, 0)})};
    // Same split mirrored vertically: the base lies at h and the tip at 0, so a cut at 12 in the
    // 20 by 10 arrow meets the slope at y = 2.
    QPolygonF left({QPointF(0, h), QPointF(l, h)});
    if (l >= half)
        left << QPointF(l, h * (1 - (w - l) / half)) << QPointF(half, 0);
    else
        left << QPointF(l, h * (1 - l / half));
    QPolygonF right({QPointF(w, h), QPointF(r, h)});
    if (r > half)
        right << QPointF(r, h * (1 - (w - r) / half));
    else
        right << QPointF(r, h * (1 - r / half)) << QPointF(half, 0);
    return {left, right};
}

bool MenuPager::turnForward()
{
    // With no pages the limit is -1, so the index stays put and false is returned.
    if (m_pageIndex >= m_pageCount - 1)
        return false;
    ++m_pageIndex;
    return true;
}

bool MenuPager::turnBack()
{
    if (m_pageIndex <= 0)
        return false;
    --m_pageIndex;
    return true;
}

}  // namespace components
