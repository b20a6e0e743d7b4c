#pragma once

#include "pages/IThumbPage.h"
#include "pages/PageGridMoves.h"

#include <QAbstractScrollArea>
#include <QList>
#include <QPoint>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

namespace pages {

// How the cells of a page list are laid out: a strip (one column, each page at its own proportions) or a
// grid (as many columns of equal cells as fit, each picture sitting on the bottom of its area).
struct ThumbCellMetrics {
    bool strip = false;
    double cellWidth = 150;
    double spacing = 20;
    double labelHeight = 24;
};

// The cells of the pages in the view's content coordinates (the picture area and its label below).
QList<GridCell> layoutThumbCells(const ThumbPageList &pages, double viewWidth, const ThumbCellMetrics &metrics);
// The picture rectangle of a page's thumbnail inside a cell's picture area: fitted, sitting on the
// bottom edge when shorter, centred and clipped when taller.
QRectF thumbPictureRect(const QRectF &area, const QSizeF &page);

// The pages of a note as painted cells, the only the ones in view drawn, their pictures asked for lazily
// (the cells in view whose picture is missing or stale, all together in one turn of the event loop, so the
// source can draw them side by side; a stale one stays shown until it is replaced; a hidden view asks for
// none until it is shown). Clicks, double clicks, menus and page drags are signals: a drag of
// pages inside the view shows an insertion bar at the nearest gap and asks for the move on release. A
// drag never leaves the view and never touches the clipboard.
class PageThumbsView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // The pictures of the pages at the indices, one result per index (nothing: none to show). No results
    // at all: the pages cannot be drawn yet (their store work is still to come); asked again when the
    // pages are next set.
    using ThumbnailSource = std::function<std::vector<std::optional<QImage>>(const QList<int> &indices)>;

    explicit PageThumbsView(const ThumbCellMetrics &metrics, QWidget *parent = nullptr);

    void setPages(const ThumbPageList &pages);
    const ThumbPageList &pages() const { return m_pages; }
    void setSelection(const QList<int> &selected);
    void setThumbnailSource(ThumbnailSource source) { m_source = std::move(source); }
    // The cell of a page in content coordinates; empty outside the pages.
    QRectF cellRect(int index) const;
    void scrollToPage(int index, bool centred);
    int pageAtViewPoint(const QPoint &viewPoint) const;
    // The gap a drop at the view point would take, as found among the cells.
    std::optional<DropGap> dropGapAt(const QPoint &viewPoint) const;
    // Whether every cell in view has its picture (true while hidden: none is in view).
    bool thumbnailsSettled() const;
    // The pictures of these pages are out of date: each stays shown until its new one replaces it.
    void redrawThumbnails(const QList<int> &indices);

signals:
    void pageClicked(int index, Qt::KeyboardModifiers modifiers);
    void pageDoubleClicked(int index);
    void pageMenuRequested(int index, const QPoint &globalPos);
    void moveRequested(const QList<int> &sources, int gap);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void relayout();
    void renderNextThumbnail();
    QPointF toContent(const QPoint &viewPoint) const;
    QRectF visibleContent() const;

    ThumbCellMetrics m_metrics;
    ThumbPageList m_pages;
    QList<GridCell> m_cells;
    double m_contentHeight = 0;
    QList<int> m_selected;
    // A page asked to be centred before the view was shown: centred once it has its size.
    std::optional<int> m_centreWhenShown;
    // The page centred on showing and the offset that gave, while nobody has scrolled since: a window
    // manager's resize after the first show centres it again in the final viewport.
    struct ShownCentre {
        int page;
        int offset;
    };
    std::optional<ShownCentre> m_shownCentre;
    ThumbnailSource m_source;
    QTimer m_renderTimer;
    // A page drag in progress.
    int m_pressed = -1;
    QPoint m_pressPoint;
    bool m_dragging = false;
    QList<int> m_dragSources;
    std::optional<DropGap> m_gap;
};

}  // namespace pages
