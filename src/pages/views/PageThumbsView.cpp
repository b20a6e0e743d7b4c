/*
 * Lays out page thumbnails as a grid or a one-column strip, paints them, and reports clicks, menus
 * and drags as signals. relayout() places the cells in content coordinates, and painting, hit
 * tests and drop gaps bring in the scroll offset. Pictures come late: a layout, a scroll, a show
 * or an invalidated page starts a timer, which asks the source for the pages in view that lack a
 * valid picture. Clicks and drops change neither selection nor order here; the owner answers them
 * with setSelection() and setPages().
 */
#include "pages/views/PageThumbsView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace pages {

// Each cell holds the picture's frame without its label, which lies below it. Callers add
// labelHeight where the label counts too.
QList<GridCell> layoutThumbCells(const ThumbPageList &pages, double viewWidth, const ThumbCellMetrics &metrics)
{
    QList<GridCell> cells;
    if (metrics.strip) {
        // A miniature of the note: every page at the strip's scale of the widest page, centred.
        const double column = std::max(viewWidth - 2 * metrics.spacing, 10.0);
        double widest = 0;
        for (const auto &page : pages)
            widest = std::max(widest, page->size.width());
        // One scale for all pages keeps their relative sizes. With spacing 12, a view 124 wide
        // leaves a column of 100; if the widest page is 500, the scale is 0.2, a 500 x 700 page
        // becomes 100 x 140, and one 250 wide becomes 50 wide, starting at x = 37.
        const double scale = widest > 0 ? column / widest : 1;
        double y = metrics.spacing;
        for (int i = 0; i < pages.size(); ++i) {
            const QSizeF page = pages[i]->size;
            // A page without a width cannot be scaled and fills the column with a fixed
            // proportion.
            const double width = page.width() > 0 ? page.width() * scale : column;
            const double height = page.width() > 0 ? page.height() * scale : column * 1.294;
            cells << GridCell{i, QRectF(metrics.spacing + (column - width) / 2, y, width, height)};
            y += height + metrics.labelHeight + metrics.spacing;
        }
        return cells;
    }
    const double pitch = metrics.cellWidth + metrics.spacing;
    // n columns need n pitches plus one more spacing. With cells of 150, spacing 20 and a view of
    // 600, 580 / 170 gives 3 columns, and `left` becomes (600 - 510 + 20) / 2 = 55, the same
    // margin as on the right. A view too narrow for one cell still gets one column.
    const int columns = std::max(1, int((viewWidth - metrics.spacing) / pitch));
    const double left = std::max(metrics.spacing, (viewWidth - columns * pitch + metrics.spacing) / 2);
    const double pictureHeight = metrics.cellWidth * 1.32;
    for (int i = 0; i < pages.size(); ++i) {
        const int row = i / columns;
        const int column = i % columns;
        cells << GridCell{i, QRectF(left + column * pitch,
                                    metrics.spacing + row * (pictureHeight + metrics.labelHeight + metrics.spacing),
                                    metrics.cellWidth, pictureHeight)};
    }
    return cells;
}

// Fits the page to the area's width. A lower page stands on the bottom edge: 200 x 100 in an area
// of 100 x 132 is 50 high and starts at 82. A taller one is centred and reaches past both ends:
// 100 x 200 starts at -34, so whoever draws it must clip to the area.
QRectF thumbPictureRect(const QRectF &area, const QSizeF &page)
{
    if (page.isEmpty())
        return area;
    const double height = area.width() * page.height() / page.width();
    if (height <= area.height())
        return QRectF(area.left(), area.bottom() - height, area.width(), height);
    return QRectF(area.left(), area.center().y() - height / 2, area.width(), height);
}

PageThumbsView::PageThumbsView(const ThumbCellMetrics &metrics, QWidget *parent)
    : QAbstractScrollArea(parent), m_metrics(metrics)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setMouseTracking(false);
    // With a single shot at interval 0, several requests made before the event loop runs again end
    // in one rendering.
    m_renderTimer.setInterval(0);
    m_renderTimer.setSingleShot(true);
    connect(&m_renderTimer, &QTimer::timeout, this, &PageThumbsView::renderNextThumbnail);
}

void PageThumbsView::setPages(const ThumbPageList &pages)
{
    m_pages = pages;
    // Only indexes out of range are dropped. Those left can now mean other pages, so an owner that
    // reordered pages sets the selection again.
    m_selected.erase(std::remove_if(m_selected.begin(), m_selected.end(),
                                    [&](int i) { return i < 0 || i >= m_pages.size(); }),
                     m_selected.end());
    relayout();
}

void PageThumbsView::setSelection(const QList<int> &selected)
{
    m_selected = selected;
    viewport()->update();
}

QRectF PageThumbsView::cellRect(int index) const
{
    // An index out of range gives an empty rectangle, which scrollToPage() takes as nothing to do.
    return index >= 0 && index < m_cells.size() ? m_cells[index].frame : QRectF();
}

void PageThumbsView::scrollToPage(int index, bool centred)
{
    if (centred && !isVisible()) {
        // The cells and the viewport's height are not final before the view is first shown.
        m_centreWhenShown = index;
        return;
    }
    const QRectF cell = cellRect(index);
    if (cell.isEmpty())
        return;
    const double height = viewport()->height();
    const QRectF shown = visibleContent();
    // An uncentred request does nothing when the page and its label are already wholly in view.
    if (!centred && cell.top() >= shown.top() && cell.bottom() + m_metrics.labelHeight <= shown.bottom())
        return;
    // The scroll bar clamps the value, so the first and last pages stop at the ends instead of
    // being centred.
    verticalScrollBar()->setValue(int(cell.center().y() - height / 2));
}

QPointF PageThumbsView::toContent(const QPoint &viewPoint) const
{
    return QPointF(viewPoint) + QPointF(0, verticalScrollBar()->value());
}

QRectF PageThumbsView::visibleContent() const
{
    return QRectF(0, verticalScrollBar()->value(), viewport()->width(), viewport()->height());
}

// The label counts as part of its page; the spacing between cells belongs to none and gives -1.
int PageThumbsView::pageAtViewPoint(const QPoint &viewPoint) const
{
    const QPointF point = toContent(viewPoint);
    for (const GridCell &cell : m_cells) {
        if (cell.frame.adjusted(0, 0, 0, m_metrics.labelHeight).contains(point))
            return cell.item;
    }
    return -1;
}

std::optional<DropGap> PageThumbsView::dropGapAt(const QPoint &viewPoint) const
{
    const QPointF point = toContent(viewPoint);
    if (m_metrics.strip) {
        // A strip is one column: the gap is above or below the nearest page, by its middle.
        for (const GridCell &cell : m_cells) {
            // Each band reaches halfway into the spacing on both sides, so neighbouring bands
            // meet. With spacing 12 and label height 18, a page from 12 to 152 has the band 6 to
            // 176, where the next one begins. The half-open test gives that border to one page
            // only.
            const QRectF band = cell.frame.adjusted(0, -m_metrics.spacing / 2, 0,
                                                    m_metrics.labelHeight + m_metrics.spacing / 2);
            if (point.y() >= band.top() && point.y() < band.bottom()) {
                const bool after = point.y() > cell.frame.center().y();
                const double y = after ? band.bottom() : band.top();
                // The fields are turned for a horizontal line: x carries its height, rowTop and
                // rowBottom its left and right ends. paintEvent() reads them the same way in a
                // strip.
                return DropGap{cell.item + (after ? 1 : 0), y, cell.frame.left(), cell.frame.right()};
            }
        }
        return std::nullopt;
    }
    // Just the cells in view are candidates, with their labels added, but the page count is that
    // of the whole list.
    QList<GridCell> visible;
    const QRectF shown = visibleContent();
    for (const GridCell &cell : m_cells) {
        if (cell.frame.intersects(shown))
            visible << GridCell{cell.item, cell.frame.adjusted(0, 0, 0, m_metrics.labelHeight)};
    }
    return findDropGap(visible, int(m_pages.size()), point, viewport()->width());
}

bool PageThumbsView::thumbnailsSettled() const
{
    // Nothing is in view of a hidden view.
    if (!isVisible())
        return true;
    const QRectF shown = visibleContent();
    for (const GridCell &cell : m_cells) {
        // A valid thumbnail means that the source was asked and answered, even when it had no
        // picture for the page.
        if (cell.frame.intersects(shown) && !m_pages[cell.item]->thumbvalid)
            return false;
    }
    return true;
}

// Must follow any change of the pages or of the viewport's size: cells, content height and scroll
// range are derived together. Without pages the range is 0.
void PageThumbsView::relayout()
{
    m_cells = layoutThumbCells(m_pages, viewport()->width(), m_metrics);
    m_contentHeight = 0;
    for (const GridCell &cell : m_cells)
        m_contentHeight = std::max(m_contentHeight, cell.frame.bottom() + m_metrics.labelHeight + m_metrics.spacing);
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_contentHeight)) - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(40);
    viewport()->update();
    m_renderTimer.start();
}

void PageThumbsView::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    // Taking the value out makes the centring happen once per request. The layout is redone first,
    // so the offset is computed from the size the view is shown with.
    if (const std::optional<int> page = std::exchange(m_centreWhenShown, std::nullopt)) {
        relayout();
        scrollToPage(*page, true);
        m_shownCentre = ShownCentre{*page, verticalScrollBar()->value()};
    }
    m_renderTimer.start();
}

void PageThumbsView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Compared before relayout(), since setting a new range can itself move the scroll bar and
    // would look like scrolling by hand.
    if (m_shownCentre && m_shownCentre->offset != verticalScrollBar()->value())
        m_shownCentre.reset();  // scrolled since: the person's offset stays
    relayout();
    if (m_shownCentre && isVisible()) {
        scrollToPage(m_shownCentre->page, true);
        // The new offset becomes the one the next resize compares with.
        m_shownCentre->offset = verticalScrollBar()->value();
    }
}

void PageThumbsView::scrollContentsBy(int, int)
{
    // The viewport is repainted as a whole, since paintEvent() draws from the scroll offset; cells
    // that came into view may also need pictures.
    viewport()->update();
    m_renderTimer.start();
}

void PageThumbsView::redrawThumbnails(const QList<int> &indices)
{
    bool any = false;
    for (int index : indices) {
        if (index < 0 || index >= m_pages.size())
            continue;
        // The old picture stays in the entry and is painted until the new one arrives.
        m_pages[index]->thumbvalid = false;
        any = true;
    }
    if (any)
        m_renderTimer.start();
}

void PageThumbsView::renderNextThumbnail()
{
    // A hidden view draws nothing; it asks again when shown.
    if (!m_source || !isVisible())
        return;
    const QRectF shown = visibleContent();
    // All missing pages in view go to the source in one request, in page order.
    QList<int> wanted;
    for (const GridCell &cell : m_cells) {
        if (cell.frame.intersects(shown) && !m_pages[cell.item]->thumbvalid)
            wanted.append(cell.item);
    }
    if (wanted.isEmpty())
        return;
    const std::vector<std::optional<QImage>> images = m_source(wanted);
    // An empty answer leaves the pages invalid without starting the timer again; the next scroll,
    // layout or show asks once more.
    if (images.empty())
        return;
    for (qsizetype k = 0; k < wanted.size(); ++k) {
        IThumbPage &page = *m_pages[wanted[k]];
        if (size_t(k) < images.size() && images[size_t(k)])
            page.thumb = *images[size_t(k)];
        // Without a picture there is nothing to show: the next rebuild of the entries tries again.
        page.thumbvalid = true;
    }
    viewport()->update();
}

void PageThumbsView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QPalette &colours = palette();
    painter.fillRect(viewport()->rect(), colours.color(QPalette::Window));
    const QRectF shown = visibleContent();
    // From here on everything is drawn in content coordinates, as the cells are stored.
    painter.translate(0, -shown.top());
    QFont labelFont = font();
    // The lower bound also covers a font set in pixels, whose point size is -1.
    labelFont.setPointSizeF(std::max(8.0, labelFont.pointSizeF() * (m_metrics.strip ? 0.85 : 1.0)));
    painter.setFont(labelFont);
    const QColor selection(255, 149, 0);
    for (const GridCell &cell : m_cells) {
        // The margin of 6 covers the selection frame, which lies 3 outside the picture and adds
        // half its pen of 4, so a frame or label reaching into view is still drawn.
        if (!cell.frame.adjusted(-6, -6, 6, m_metrics.labelHeight + 6).intersects(shown))
            continue;
        const IThumbPage &page = *m_pages[cell.item];
        const QRectF picture = m_metrics.strip ? cell.frame : thumbPictureRect(cell.frame, page.size);
        painter.save();
        // Cuts off the ends of a page taller than its cell. The clip ends with restore(), before
        // the selection frame is drawn outside the picture.
        painter.setClipRect(cell.frame);
        painter.fillRect(picture, Qt::white);
        if (!page.thumb.isNull())
            painter.drawImage(picture, page.thumb);
        painter.setPen(QPen(colours.color(QPalette::Mid), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(picture.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.restore();
        const bool selected = m_selected.contains(cell.item);
        if (selected) {
            painter.setPen(QPen(selection, 4));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(picture.adjusted(-3, -3, 3, 3), 4, 4);
        }
        const QRectF label(cell.frame.left(), cell.frame.bottom() + 2, cell.frame.width(), m_metrics.labelHeight - 2);
        painter.setPen(selected ? selection : colours.color(QPalette::WindowText));
        painter.drawText(label, Qt::AlignCenter, QString::number(cell.item + 1));
    }
    if (m_dragging && m_gap) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 122, 255));
        if (m_metrics.strip)
            painter.drawRect(QRectF(m_gap->rowTop, m_gap->x - 1, m_gap->rowBottom - m_gap->rowTop, 3));
        else
            for (const QRectF &part : dropIndicatorRects(*m_gap))
                painter.drawRect(part);
    }
}

void PageThumbsView::mousePressEvent(QMouseEvent *event)
{
    // Any other button, or a press beside the pages, gives -1, which rules out both a drag and a
    // click.
    m_pressed = event->button() == Qt::LeftButton ? pageAtViewPoint(event->position().toPoint()) : -1;
    m_pressPoint = event->position().toPoint();
    m_dragging = false;
    QAbstractScrollArea::mousePressEvent(event);
}

void PageThumbsView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    if (!m_dragging) {
        if ((point - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        // In a grid, dragging a selected page takes the whole selection along; dragging an
        // unselected one moves it alone and leaves the selection as it is. Sorting puts the
        // sources in page order, whatever order they were selected in.
        m_dragSources = m_selected.contains(m_pressed) && !m_metrics.strip ? m_selected : QList<int>{m_pressed};
        std::sort(m_dragSources.begin(), m_dragSources.end());
    }
    // Scroll when the pointer nears the top or bottom edge.
    if (point.y() < 40)
        verticalScrollBar()->setValue(verticalScrollBar()->value() - 10);
    else if (point.y() > viewport()->height() - 40)
        verticalScrollBar()->setValue(verticalScrollBar()->value() + 10);
    // Found after the edge scrolling, so the gap fits the new offset.
    m_gap = dropGapAt(point);
    viewport()->update();
}

void PageThumbsView::mouseReleaseEvent(QMouseEvent *event)
{
    const int pressed = m_pressed;
    m_pressed = -1;
    if (m_dragging) {
        m_dragging = false;
        // Taken from the point of release, not from the last move. A drop that would leave the
        // order as it was emits nothing, and a drag never ends in a click.
        const std::optional<DropGap> gap = dropGapAt(event->position().toPoint());
        m_gap.reset();
        viewport()->update();
        if (gap && reorderChangesOrder(int(m_pages.size()), m_dragSources, gap->gap))
            emit moveRequested(m_dragSources, gap->gap);
        return;
    }
    // A click needs press and release on the same page.
    if (pressed >= 0 && pressed == pageAtViewPoint(event->position().toPoint()))
        emit pageClicked(pressed, event->modifiers());
}

// Qt sends the second press of a double click here instead of to mousePressEvent(). m_pressed is
// still -1 from the first release, so the second release emits no further pageClicked().
void PageThumbsView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int page = pageAtViewPoint(event->position().toPoint());
    if (page >= 0)
        emit pageDoubleClicked(page);
}

void PageThumbsView::contextMenuEvent(QContextMenuEvent *event)
{
    const int page = pageAtViewPoint(event->pos());
    if (page >= 0)
        emit pageMenuRequested(page, event->globalPos());
}

}  // namespace pages
