/*
 * Draws a scrolling grid of folder and document cells and turns clicks, keys and drags on them
 * into signals that carry cell indexes. Layout is not stored: it is worked out from the viewport
 * width and the item count whenever it is needed, and the scroll bar's value converts between
 * content and viewport coordinates. Painting also drives loading, because a frame that shows a new
 * range of cells queues one cellsShown signal for after the frame. Composed pages and broken
 * titles are cached per item pointer, so setItems has to empty that cache, while folder previews
 * and summaries are kept by record name and outlast a change of items.
 */
#include "library/LibraryGridView.h"

#include "library/CachedScrollBar.h"
#include "library/DragItem.h"
#include "library/FolderCellIcon.h"
#include "library/GridKeyboard.h"
#include "platform/ui/SymbolIcons.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStaticText>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace library {

namespace {

// Height of the strip under each picture that holds the title and the menu button. Painting, hit
// testing and pictureSize all subtract it from the cell height, so they stay in step only through
// this constant.
constexpr double kTitleHeight = 50;
constexpr double kMenuButtonSide = 28;

// The title in at most two lines of the width, words wrapped, the second line elided.
QStringList twoLineTitle(const QString &title, const QFont &font, double width)
{
    // Only the first line is laid out; where it ends tells what is left for the second, which
    // needs eliding but no wrapping.
    QTextLayout layout(title, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return {};
    }
    // The line is broken when its width is set, so its text length may be read only after this. If
    // "Annual report draft" breaks before "draft", rest is 14 and the second line is
    // title.mid(14).
    first.setLineWidth(width);
    const int rest = first.textStart() + first.textLength();
    layout.endLayout();
    QStringList lines{title.left(rest).trimmed()};
    if (rest < title.size())
        lines << QFontMetricsF(font).elidedText(title.mid(rest).trimmed(), Qt::ElideRight, width);
    return lines;
}

// Key for the folder preview and summary tables. Items without a record ID all share the empty
// name.
QString recordNameOf(const IconItem &item)
{
    return item.recordID.value_or(QString());
}

// In logical pixels. composePage enlarges the picture by this much to the right and bottom, so the
// page itself still starts at the pixmap's top-left corner.
constexpr QPoint kShadowOffset(2, 3);

}  // namespace

LibraryGridView::LibraryGridView(QWidget *parent) : QAbstractScrollArea(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // paintEvent fills every pixel it is asked for.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area takes ownership of the bar.
    setVerticalScrollBar(new CachedScrollBar(Qt::Vertical));
    // Tab reaches the grid; the focused cell shows a ring and Return opens it. A click does not take
    // the keyboard: it opens the cell, whose document then has it (the second click of a double click
    // would otherwise take it back from the document that the first one opened).
    setFocusPolicy(Qt::TabFocus);
    verticalScrollBar()->setSingleStep(40);
    // The timer is armed by setDropTarget, so a folder springs open after the drag has rested on
    // it for one second.
    m_springTimer.setSingleShot(true);
    m_springTimer.setInterval(1000);
    connect(&m_springTimer, &QTimer::timeout, this, [this] {
        // Checked again on firing, because setItems resets the target without stopping the timer
        // and the index could otherwise point past a shorter list.
        if (m_dropTarget >= 0 && m_dropTarget < m_items.size() && m_items[m_dropTarget]->type == IconItem::Folder)
            emit springLoaded(m_dropTarget);
    });
}

// The cell cache is keyed by raw item pointers, so it must go with the old items: a new item could
// be allocated at an old one's address and inherit its page and title. Resetting the announced
// range makes the next frame report its cells even when their indexes are unchanged.
void LibraryGridView::setItems(const QList<IconItemPtr> &items)
{
    m_items = items;
    m_cellCache.clear();
    m_dropTarget = -1;
    // Keeps the focus position when it still exists: index 9 in a list that shrinks to 4 items
    // becomes 3, and an empty list gives 0. Code that uses the index must therefore still check
    // for an empty list.
    m_focusIndex = std::clamp(m_focusIndex, 0, std::max(0, int(m_items.size()) - 1));
    m_announced = {0, 0};
    updateScrollRange();
    viewport()->update();
}

void LibraryGridView::announceCellsAgain()
{
    m_announced = {0, 0};
    viewport()->update();
}

// The whole viewport is repainted whichever items are passed. The cache needs no clearing, since
// paintCell compares each cell's title and thumbnail key with what it cached; the changes must
// already be in the item objects that setItems was given.
void LibraryGridView::reloadItems(const QList<IconItemPtr> &)
{
    viewport()->update();
}

void LibraryGridView::setFolderSummary(const QString &recordName, const QString &summary)
{
    m_folderSummaries.insert(recordName, summary);
    viewport()->update();
}

// Built afresh on each call, so there is no stored layout to invalidate after a resize or a new
// item list.
GridGeometry LibraryGridView::geometry() const
{
    return GridGeometry(viewport()->width(), int(m_items.size()));
}

// From content to viewport coordinates: a cell at content height 900 lies at 200 when the bar
// stands at 700.
QRectF LibraryGridView::cellRect(int index) const
{
    return geometry().frameAt(index).translated(0, -verticalScrollBar()->value());
}

// Must match the button rectangle at the end of paintCell, or clicks miss the drawn symbol. For a
// cell whose bottom is at 300 the button spans 254 to 282.
QRectF LibraryGridView::menuButtonRect(int index) const
{
    const QRectF cell = cellRect(index);
    return QRectF(cell.right() - kMenuButtonSide, cell.bottom() - kTitleHeight + 4, kMenuButtonSide, kMenuButtonSide);
}

// Measured on the first cell, with the height held at zero or above should a cell be shorter than
// its title strip.
QSizeF LibraryGridView::pictureSize() const
{
    const QRectF cell = geometry().frameAt(0);
    return QSizeF(cell.width(), std::max(0.0, cell.height() - kTitleHeight));
}

// A half-open range of indexes: the second number is one past the last cell in view.
std::pair<int, int> LibraryGridView::visibleRange() const
{
    return geometry().indexesIn(QRectF(0, verticalScrollBar()->value(), viewport()->width(), viewport()->height()));
}

// Needed after each change of width, height or item count, since all three move the end of the
// content. Content 1234.5 high in a viewport of 800 gives a maximum of 435; rounding up keeps the
// last fraction of a pixel reachable.
void LibraryGridView::updateScrollRange()
{
    const auto grid = geometry();
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(grid.contentHeight())) - viewport()->height()));
}

void LibraryGridView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

void LibraryGridView::scrollContentsBy(int dx, int dy)
{
    // Moves the pixels already drawn; only the strip that comes into view is painted.
    viewport()->scroll(dx, dy);
}

// However many frames are painted before the event loop gets to it, one call is queued. Running it
// from the loop keeps the receivers of cellsShown out of paintEvent, where they could replace the
// items being drawn. With this object as context, the call is dropped if the view is destroyed
// first.
void LibraryGridView::announceAfterFrame()
{
    if (m_announceQueued)
        return;
    m_announceQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_announceQueued = false;
            announceShownCells();
        },
        Qt::QueuedConnection);
}

void LibraryGridView::announceShownCells()
{
    // Asked for again rather than passed along, because the view may have scrolled since the call
    // was queued.
    const auto range = visibleRange();
    if (range == m_announced)
        return;
    // Stored before the signal, so that a slot which calls announceCellsAgain or setItems has its
    // reset kept.
    m_announced = range;
    if (range.first < range.second)
        emit cellsShown(range.first, range.second);
}

void LibraryGridView::paintEvent(QPaintEvent *event)
{
    // No antialiasing but for the rounded folder cards: every other fill and picture lies on whole
    // pixels, so the frame is plain copies.
    //
    // Each rectangle of the region is painted under a clip of its own: under a clip of several
    // rectangles the raster engine hands fills and pictures to worker threads and waits for them, which
    // a busy machine turns into dropped frames; under one rectangle they are plain copies.
    QPainter painter(viewport());
    const QColor base = palette().color(QPalette::Base);
    const auto grid = geometry();
    const double offset = verticalScrollBar()->value();
    const QRegion &region = event->region();
    // Starts as an inverted range, which the min and max below widen to the span of cells touched
    // by this frame.
    int first = int(m_items.size());
    int end = 0;
    for (const QRect &area : region) {
        if (region.rectCount() > 1)
            painter.setClipRect(area);
        painter.fillRect(area, base);
        // The area is in viewport coordinates and the geometry in content coordinates, hence the
        // shift by the offset here and back again for each frame.
        const auto [areaFirst, areaEnd] = grid.indexesIn(QRectF(area).translated(0, offset));
        for (int i = areaFirst; i < areaEnd; ++i)
            paintCell(painter, i, grid.frameAt(i).translated(0, -offset));
        first = std::min(first, areaFirst);
        end = std::max(end, areaEnd);
    }
    // What the drawn cells need is loaded once they are drawn, not while a pane covers them.
    if (visibleRange() != m_announced)
        announceAfterFrame();
    // Keep the caches of the cells in view (and near it), not of everything scrolled past.
    if (m_cellCache.size() > 6 * std::max(1, end - first)) {
        const auto [shownFirst, shownEnd] = visibleRange();
        QHash<const IconItem *, CellCache> kept;
        for (int i = shownFirst; i < shownEnd; ++i) {
            // Looked up with find, as operator[] would add empty entries for folders, which have
            // no cache. A dropped entry costs only a new composition the next time its cell is
            // painted.
            if (auto found = m_cellCache.find(m_items[i].get()); found != m_cellCache.end())
                kept.insert(found.key(), *found);
        }
        m_cellCache.swap(kept);
    }
}

void LibraryGridView::setFolderPreview(const QString &recordName, const QList<FolderPreviewTile> &tiles)
{
    m_folderPreviews.insert(recordName, tiles);
    viewport()->update();
}

// Tiles and rectangles are paired by position, and tiles beyond the last rectangle are not drawn.
void LibraryGridView::paintFolderPreview(QPainter &painter, const QList<FolderPreviewTile> &tiles, const QRectF &area,
                                         bool dark)
{
    const QList<QRectF> rects = folderPreviewTileRects(area);
    for (int i = 0; i < tiles.size() && i < rects.size(); ++i) {
        const FolderPreviewTile &tile = tiles[i];
        const QRectF &rect = rects[i];
        switch (tile.kind) {
        case FolderPreviewTile::Kind::Document: {
            QRectF page = rect;
            if (!tile.thumbnail.isNull()) {
                // Logical size, so a high-resolution thumbnail is not taken for a larger page. One
                // of 300 by 400 in a tile of 90 by 90 becomes 67.5 by 90, centred.
                QSizeF size = tile.thumbnail.deviceIndependentSize();
                size.scale(rect.size(), Qt::KeepAspectRatio);
                page = QRectF(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(),
                              size.height());
                painter.drawImage(page, tile.thumbnail);
            } else {
                painter.fillRect(page, Qt::white);
            }
            // The outline is fully transparent in dark mode.
            painter.setPen(QPen(QColor(0, 0, 0, dark ? 0 : 50), 1));
            painter.setBrush(Qt::NoBrush);
            // Moved in by half a pixel so that the one-pixel pen stays inside the page.
            painter.drawRect(page.adjusted(0.5, 0.5, -0.5, -0.5));
            break;
        }
        case FolderPreviewTile::Kind::Folder: {
            QPainterPath card;
            card.addRoundedRect(rect.adjusted(1, 1, -1, -1), 4, 4);
            painter.fillPath(card, dark ? QColor(74, 78, 86) : QColor(250, 251, 253));
            painter.setPen(QPen(Qt::gray, 1));
            painter.drawPath(card);
            // The symbol takes two sevenths of the tile's width: 20 for a tile 70 wide.
            const double side = rect.width() / 3.5;
            const QRectF iconRect(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
            painter.drawPixmap(iconRect.toRect(), symbol(QStringLiteral("folder.fill"), int(side), QColor(92, 142, 230)));
            break;
        }
        case FolderPreviewTile::Kind::Rest:
            painter.setPen(palette().color(QPalette::Text));
            painter.drawText(rect, Qt::AlignCenter, QString::number(tile.restCount));
            break;
        }
    }
}

// Paints at the frame it is given rather than asking for the cell's place, which lets startDrag
// draw the same cell at the origin of a pixmap. Antialiasing is expected to be off on entry, and
// each branch that turns it on turns it off again.
void LibraryGridView::paintCell(QPainter &painter, int index, const QRectF &frame)
{
    const IconItem &item = *m_items[index];
    const QPalette &colors = palette();
    const QRectF picture(frame.left(), frame.top(), frame.width(), frame.height() - kTitleHeight);
    // The scheme is judged by the lightness of the base colour, so it follows whatever palette the
    // widget has.
    const bool dark = colors.color(QPalette::Base).lightness() < 128;

    if (item.type == IconItem::Folder) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath card;
        card.addRoundedRect(picture.adjusted(1, 1, -1, -1), 8, 8);
        painter.fillPath(card, dark ? QColor(58, 60, 66) : QColor(236, 240, 247));
        painter.setPen(QPen(colors.color(QPalette::Mid), 1));
        painter.drawPath(card);
        const auto preview = m_folderPreviews.constFind(recordNameOf(item));
        // A folder whose preview has not been set, or is empty, gets the large folder symbol
        // instead.
        if (preview != m_folderPreviews.cend() && !preview->isEmpty()) {
            paintFolderPreview(painter, *preview, picture.adjusted(1, 1, -1, -1), dark);
        } else {
            const double side = std::min(picture.width(), picture.height()) * 0.4;
            const QRectF iconRect(picture.center().x() - side / 2, picture.center().y() - side / 2, side, side);
            painter.drawPixmap(iconRect.toRect(), symbol(QStringLiteral("folder.fill"), int(side), QColor(92, 142, 230)));
        }
        painter.setRenderHint(QPainter::Antialiasing, false);
    } else {
        // The page stands on the cell's bottom edge at its own aspect, with a hairline and a soft shadow,
        // at whole pixels: the picture is composed once per thumbnail and size, then blitted 1:1.
        QSizeF size = picture.size();
        if (!item.thumb.isNull()) {
            size = item.thumb.deviceIndependentSize();
            size.scale(picture.size(), Qt::KeepAspectRatio);
        }
        // A 300 by 400 thumbnail in a picture area of 150 by 160 becomes 120 by 160, set in by 15.
        // The minimum of 1 keeps an extremely narrow or flat page from rounding to an empty size.
        const QRect page(qRound(picture.left() + (picture.width() - size.width()) / 2),
                         qRound(picture.bottom() - size.height()), std::max(1, qRound(size.width())),
                         std::max(1, qRound(size.height())));
        // This reference into the hash holds only until another entry is inserted, so it must not
        // be kept beyond the cell.
        CellCache &cache = m_cellCache[&item];
        const qint64 thumbKey = item.thumb.isNull() ? 0 : item.thumb.cacheKey();
        const QRgb background = colors.color(QPalette::Base).rgb();
        // The background counts because it is baked into the opaque page: after a palette change
        // an old picture would show a frame of the former colour. A null page covers both a new
        // entry and a composition that failed.
        if (cache.page.isNull() || cache.thumbKey != thumbKey || cache.pageSize != page.size() || cache.dark != dark
            || cache.background != background) {
            cache.thumbKey = thumbKey;
            cache.pageSize = page.size();
            cache.dark = dark;
            cache.background = background;
            cache.page = composePage(item.thumb, page.size(), dark, background);
        }
        painter.drawPixmap(page.topLeft(), cache.page);
    }

    // The ring lies 3 outside the picture and its pen is 3 wide, so it reaches 4.5 beyond the
    // edge. The partial updates on focus changes use a margin of 5 for that reason.
    if (index == m_dropTarget || (index == m_focusIndex && hasFocus())) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(colors.color(QPalette::Highlight), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(picture.adjusted(-3, -3, 3, 3), 8, 8);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }

    // Title (two lines at most) and, for folders, the count line.
    QFont titleFont = font();
    // A font set in pixels reports a point size of -1, which this lower bound turns into a usable
    // 8.
    titleFont.setPointSizeF(std::max(8.0, font().pointSizeF()));
    painter.setFont(titleFont);
    painter.setPen(colors.color(QPalette::Text));
    // Stops 2 short of the menu button, so a long title cannot run under it.
    const QRectF textArea(frame.left(), picture.bottom() + 6, frame.width() - kMenuButtonSide - 2, kTitleHeight - 8);
    const QFontMetricsF metrics(titleFont);
    if (item.type == IconItem::Folder) {
        // The folder's own icon (a tinted symbol or an emoji) leads the title line.
        QRectF titleLine(textArea.left(), textArea.top(), textArea.width(), metrics.height());
        if (const auto icon = item.folder ? folderCellIcon(*item.folder) : std::nullopt) {
            const int side = int(std::ceil(metrics.height()));
            const QRect iconRect(int(titleLine.left()), int(titleLine.top()), side, side);
            painter.drawPixmap(iconRect, icon->kind == FolderCellIcon::Kind::Symbol ? symbol(icon->name, side, icon->tint)
                                                                                     : emoji(icon->name, side));
            // The title gives up the icon's width plus a gap of 4, and the eliding below uses what
            // remains.
            titleLine.setLeft(titleLine.left() + side + 4);
        }
        painter.drawText(titleLine, Qt::AlignLeft | Qt::AlignTop,
                         metrics.elidedText(item.title, Qt::ElideRight, titleLine.width()));
        QFont small = titleFont;
        small.setPointSizeF(titleFont.pointSizeF() * 0.85);
        painter.setFont(small);
        painter.setPen(colors.color(QPalette::PlaceholderText));
        painter.drawText(QRectF(textArea.left(), textArea.top() + metrics.height() + 2, textArea.width(), metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop, m_folderSummaries.value(recordNameOf(item)));
    } else {
        CellCache &cache = m_cellCache[&item];
        // Breaking lines needs a text layout, so it is done again only when the title or the
        // available width differs. Clearing the static texts makes the next test rebuild them.
        if (cache.title != item.title || cache.titleWidth != textArea.width()) {
            cache.title = item.title;
            cache.titleWidth = textArea.width();
            cache.titleLines = twoLineTitle(item.title, titleFont, textArea.width());
            cache.titleTexts.clear();
        }
        // Lines without texts mean that they were just broken anew. When both are empty there is
        // nothing to prepare.
        if (cache.titleLines.isEmpty() != cache.titleTexts.isEmpty() || cache.titleFont != titleFont) {
            cache.titleFont = titleFont;
            cache.titleTexts.clear();
            for (const QString &line : std::as_const(cache.titleLines)) {
                QStaticText text(line);
                // With the default automatic format, a title that contains something like a tag
                // would be laid out as rich text.
                text.setTextFormat(Qt::PlainText);
                text.setPerformanceHint(QStaticText::AggressiveCaching);
                // Lays the text out now with the font it will be drawn in; a different painter
                // font would force a new layout while drawing.
                text.prepare(QTransform(), titleFont);
                cache.titleTexts << text;
            }
        }
        for (int line = 0; line < cache.titleTexts.size(); ++line)
            painter.drawStaticText(QPointF(textArea.left(), textArea.top() + line * metrics.lineSpacing()),
                                   cache.titleTexts[line]);
    }

    // The same rectangle as menuButtonRect, reached from the picture's bottom edge. The inset of 3
    // on each side leaves 22, the side the symbol is asked for.
    const QRectF button(frame.right() - kMenuButtonSide, picture.bottom() + 4, kMenuButtonSide, kMenuButtonSide);
    // Dimmed text rather than the placeholder colour, which colour schemes often leave unset: a dark
    // scheme then drew the button almost black on black.
    QColor buttonColour = colors.color(QPalette::Text);
    buttonColour.setAlphaF(0.55f);
    painter.drawPixmap(button.adjusted(3, 3, -3, -3).toRect(),
                       symbol(QStringLiteral("ellipsis.circle"), int(kMenuButtonSide - 6), buttonColour));
}

namespace {

// Sets every pixel of `rect` (clipped to the image) to the premultiplied `pixel`.
void setPixels(QImage &image, const QRect &rect, QRgb pixel)
{
    // Clipping keeps the row writes below inside the image. An empty intersection has its bottom
    // above its top, so the loop does not run. The image must have 32 bits per pixel.
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        // QRect's right edge is inclusive, hence the extra 1 for the end of the fill.
        std::fill(row + area.left(), row + area.right() + 1, pixel);
    }
}

// Lays black at `alpha` over one pixel (premultiplied source over).
QRgb darkened(QRgb pixel, int alpha)
{
    // White at alpha 45 keeps 210 of 255, giving channels of 210, and its own alpha comes out as
    // 45 + 210 = 255, so an opaque pixel stays opaque.
    const int keep = 255 - alpha;
    return qRgba(qRed(pixel) * keep / 255, qGreen(pixel) * keep / 255, qBlue(pixel) * keep / 255,
                 alpha + qAlpha(pixel) * keep / 255);
}

// A premultiplied pixel laid over an opaque one.
QRgb over(QRgb source, QRgb under)
{
    // The source channels already carry their alpha and are added unscaled, and the sum cannot
    // exceed 255. Black at alpha 128 over 240 gives 240 * 127 / 255 = 119.
    const int keep = 255 - qAlpha(source);
    return qRgb(qRed(source) + qRed(under) * keep / 255, qGreen(source) + qGreen(under) * keep / 255,
                qBlue(source) + qBlue(under) * keep / 255);
}

}  // namespace

QPixmap LibraryGridView::composePage(const QImage &thumbnail, const QSize &page, bool dark, QRgb background) const
{
    // Everything that needs blending or smoothing is done here, once per cell coming into view; the frame
    // only copies pixels. The pixels are written directly rather than through a painter, whose fills of a
    // picture this size are handed to worker threads and wait for them. The picture is opaque, on the
    // cell's background, so that drawing it is a copy rather than a blend.
    const qreal ratio = devicePixelRatioF();
    const QSize logical = page + QSize(kShadowOffset.x(), kShadowOffset.y());
    // Sized in device pixels: at a ratio of 2, a page of 120 by 160 with its shadow gives 244 by
    // 326.
    QImage composed((QSizeF(logical) * ratio).toSize(), QImage::Format_RGB32);
    // The null pixmap leaves the cache entry's page null, so the next paint tries again.
    if (composed.isNull())
        return QPixmap();
    composed.setDevicePixelRatio(ratio);
    const QRgb base = background | 0xff000000u;
    setPixels(composed, composed.rect(), base);
    const QSize pixels = (QSizeF(page) * ratio).toSize();
    const QPoint shadowOffset = (QPointF(kShadowOffset) * ratio).toPoint();
    // The order matters: background, then shadow, then page. The page covers all of the shadow
    // except the strip that sticks out on the right and at the bottom.
    setPixels(composed, QRect(shadowOffset, pixels), darkened(base, dark ? 110 : 45));
    const QRect area(QPoint(0, 0), pixels);
    if (thumbnail.isNull()) {
        setPixels(composed, area, qRgb(255, 255, 255));
    } else {
        // Thumbnails usually arrive scaled for the cell already (ThumbnailLoader).
        const QImage scaled = (thumbnail.size() == pixels ? thumbnail
                                                          : thumbnail.scaled(pixels, Qt::IgnoreAspectRatio,
                                                                             Qt::SmoothTransformation))
                                  .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const int width = std::min(scaled.width(), composed.width());
        for (int y = 0; y < std::min(scaled.height(), composed.height()); ++y) {
            const auto *source = reinterpret_cast<const QRgb *>(scaled.constScanLine(y));
            auto *row = reinterpret_cast<QRgb *>(composed.scanLine(y));
            // The conversion above gives the image an alpha channel, so the row's pixels decide.
            // An opaque row has the same bytes in both formats and can be copied whole.
            if (!scaled.hasAlphaChannel() || std::all_of(source, source + width, [](QRgb p) { return qAlpha(p) == 255; })) {
                std::memcpy(row, source, size_t(width) * sizeof(QRgb));
                continue;
            }
            // A thumbnail with see-through pixels shows what lay under it.
            for (int x = 0; x < width; ++x)
                row[x] = over(source[x], base);
        }
    }
    if (!dark && !area.isEmpty()) {
        // The hairline round the page: its outermost pixels darkened.
        constexpr int kHairline = 50;
        const QRect border = area.intersected(composed.rect());
        for (int y = border.top(); y <= border.bottom(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(composed.scanLine(y));
            // The top and bottom rows take the corners with them, and rows between darken just
            // their two ends. A page one pixel wide has a single end, which must not be darkened
            // twice: white would fall to 164 instead of 205.
            if (y == border.top() || y == border.bottom()) {
                for (int x = border.left(); x <= border.right(); ++x)
                    row[x] = darkened(row[x], kHairline);
            } else {
                row[border.left()] = darkened(row[border.left()], kHairline);
                if (border.right() != border.left())
                    row[border.right()] = darkened(row[border.right()], kHairline);
            }
        }
    }
    return QPixmap::fromImage(std::move(composed));
}

// Pictures are cached by text and logical side. Once more than 64 are held the whole cache is
// dropped, and those still in use are drawn again when next needed.
QPixmap LibraryGridView::emoji(const QString &text, int side)
{
    const QString key = text + QLatin1Char('/') + QString::number(side);
    if (auto found = m_emojis.constFind(key); found != m_emojis.cend())
        return *found;
    // Colour emoji fonts are bitmaps: drawn large, then scaled down smoothly.
    constexpr int kDrawn = 80;
    QImage large(kDrawn, kDrawn, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is read for scaling.
        QPainter painter(&large);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont emojiFont = font();
        emojiFont.setPixelSize(kDrawn * 3 / 4);
        painter.setFont(emojiFont);
        painter.drawText(QRect(0, 0, kDrawn, kDrawn), Qt::AlignCenter, text);
    }
    const qreal ratio = devicePixelRatioF();
    // Rounded up to whole device pixels: a side of 17 at a ratio of 1.25 gives 22.
    const int pixels = int(std::ceil(side * ratio));
    QPixmap pixmap = QPixmap::fromImage(large.scaled(pixels, pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    if (m_emojis.size() > 64)
        m_emojis.clear();
    m_emojis.insert(key, pixmap);
    return pixmap;
}

QPixmap LibraryGridView::symbol(const QString &name, int side, const QColor &color)
{
    // The colour goes into the key with its alpha, because the menu button uses the text colour at
    // reduced opacity, which must not be mixed up with the same colour drawn solid.
    const QString key = name + QLatin1Char('/') + QString::number(side) + QLatin1Char('/') + color.name(QColor::HexArgb);
    auto found = m_symbols.find(key);
    if (found != m_symbols.end())
        return *found;
    const qreal ratio = devicePixelRatioF();
    const int pixels = int(std::ceil(side * ratio));
    QPixmap pixmap = ui::SymbolIcons::icon(name, pixels, color).pixmap(QSize(pixels, pixels));
    pixmap.setDevicePixelRatio(ratio);
    if (m_symbols.size() > 64)
        m_symbols.clear();
    m_symbols.insert(key, pixmap);
    return pixmap;
}

// The reverse of cellRect's shift. Callers take a negative result as a point on no cell.
int LibraryGridView::indexAtViewport(const QPoint &point) const
{
    return geometry().indexAt(QPointF(point) + QPointF(0, verticalScrollBar()->value()));
}

// A press only records where it began and moves the focus; the release or the first long enough
// move decides whether it was a click or a drag.
void LibraryGridView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    m_pressPosition = event->position().toPoint();
    m_pressIndex = indexAtViewport(m_pressPosition);
    if (m_pressIndex >= 0)
        setFocusIndex(m_pressIndex);
    // The sensitive area is narrower than the button's 28 by 28: 18 wide and 24 high. A press that
    // begins here also keeps mouseMoveEvent from starting a drag.
    m_pressOnMenu = m_pressIndex >= 0 && menuButtonRect(m_pressIndex).adjusted(5, 2, -5, -2).contains(event->position());
}

void LibraryGridView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_pressIndex < 0 || m_pressOnMenu || !m_dragEnabled)
        return;
    if ((event->position().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance())
        return;
    const int index = m_pressIndex;
    // Forgotten before the drag starts, so that later moves cannot start a second one and a later
    // release cannot activate the cell.
    m_pressIndex = -1;
    startDrag(index);
}

void LibraryGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    const int index = m_pressIndex;
    m_pressIndex = -1;
    // A click counts only when press and release fall on the same cell, or both on empty space;
    // anything else does nothing. Where the press began decides between menu and opening, even if
    // the pointer left the button within the cell.
    if (index >= 0 && index == indexAtViewport(event->position().toPoint())) {
        if (m_pressOnMenu)
            emit menuRequested(index, menuButtonRect(index).toRect());
        else
            emit itemActivated(index);
    } else if (index < 0 && indexAtViewport(event->position().toPoint()) < 0) {
        emit emptySpaceClicked();
    }
}

// Repaints just the old and the new cell. The old index is checked because the list may be empty,
// while the new one must be a valid index.
void LibraryGridView::setFocusIndex(int index)
{
    if (index == m_focusIndex)
        return;
    if (m_focusIndex >= 0 && m_focusIndex < m_items.size())
        viewport()->update(cellRect(m_focusIndex).adjusted(-5, -5, 5, 5).toAlignedRect());
    m_focusIndex = index;
    viewport()->update(cellRect(m_focusIndex).adjusted(-5, -5, 5, 5).toAlignedRect());
}

void LibraryGridView::keyPressEvent(QKeyEvent *event)
{
    // Keypad and Shift are tolerated; with any other modifier, such as Ctrl or Alt, the key goes
    // to the base class.
    if (m_items.isEmpty() || event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier))
        return QAbstractScrollArea::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit itemActivated(std::clamp(m_focusIndex, 0, int(m_items.size()) - 1));
        return;
    }
    std::optional<GridKey> key;
    switch (event->key()) {
    case Qt::Key_Left: key = GridKey::Left; break;
    case Qt::Key_Right: key = GridKey::Right; break;
    case Qt::Key_Up: key = GridKey::Up; break;
    case Qt::Key_Down: key = GridKey::Down; break;
    case Qt::Key_Home: key = GridKey::Home; break;
    case Qt::Key_End: key = GridKey::End; break;
    case Qt::Key_PageUp: key = GridKey::PageUp; break;
    case Qt::Key_PageDown: key = GridKey::PageDown; break;
    default: return QAbstractScrollArea::keyPressEvent(event);
    }
    const GridGeometry grid = geometry();
    const double rowPitch = grid.metrics().itemHeight + grid.metrics().spacing;
    // The step for the page keys counts whole rows: a pitch of 220 in a viewport of 700 gives 3.
    // It is at least 1, so that a page key can still move when a row is taller than the view.
    const int rowsInView = rowPitch > 0 ? std::max(1, int(viewport()->height() / rowPitch)) : 1;
    const auto moved = movedFocusIndex(m_focusIndex, *key, grid.metrics().columns, int(m_items.size()), rowsInView);
    if (!moved)
        return;
    setFocusIndex(*moved);
    // The focused cell scrolls into view.
    const QRectF frame = grid.frameAt(*moved);
    QScrollBar *bar = verticalScrollBar();
    // Scrolls just far enough, plus one spacing, to show the cell. A bottom edge at 1000 with a
    // spacing of 20 and a viewport of 700 sets the bar to 320; the bar itself limits values to its
    // range.
    if (frame.top() < bar->value())
        bar->setValue(int(frame.top() - grid.metrics().spacing));
    else if (frame.bottom() > bar->value() + viewport()->height())
        bar->setValue(int(std::ceil(frame.bottom() + grid.metrics().spacing - viewport()->height())));
}

// The ring is drawn only while the grid has the focus, so gaining and losing it both repaint the
// focused cell.
void LibraryGridView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (!m_items.isEmpty())
        viewport()->update(cellRect(std::clamp(m_focusIndex, 0, int(m_items.size()) - 1)).adjusted(-5, -5, 5, 5).toAlignedRect());
}

void LibraryGridView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    if (m_focusIndex >= 0 && m_focusIndex < m_items.size())
        viewport()->update(cellRect(m_focusIndex).adjusted(-5, -5, 5, 5).toAlignedRect());
}

void LibraryGridView::startDrag(int index)
{
    const auto &item = m_items[index];
    // The record name is all that the drag carries, so an item without one cannot be dragged.
    if (!item->recordID)
        return;
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(kDragItemMimeType), encodeDragItem(FolderPDFDragItem::forRecordName(*item->recordID)));
    auto *drag = new QDrag(this);
    // The drag takes ownership of the MIME data, and Qt deletes the drag object itself after exec.
    drag->setMimeData(mime);
    const QRectF cell = cellRect(index);
    QPixmap preview(cell.size().toSize() * devicePixelRatioF());
    preview.setDevicePixelRatio(devicePixelRatioF());
    preview.fill(Qt::transparent);
    {
        QPainter painter(&preview);
        painter.setOpacity(0.8);
        paintCell(painter, index, QRectF(QPointF(0, 0), cell.size()));
    }
    drag->setPixmap(preview);
    // The picture hangs from the point where the button went down, not from where the drag
    // threshold was passed: a press at (130, 90) on a cell at (100, 40) gives (30, 50).
    drag->setHotSpot((QPointF(m_pressPosition) - cell.topLeft()).toPoint());
    // Returns once the drag is over; this view's own drag and drop handlers run in the meantime
    // and may lead to other items being set, so neither the item nor the index is used afterwards.
    drag->exec(Qt::MoveAction);
    // Clears the highlight for drags that end without a drop here.
    setDropTarget(-1);
}

void LibraryGridView::setDropTarget(int index)
{
    // Drag moves arrive continuously, and returning early for the same cell lets the spring timer
    // run on. Restarting it on each move would keep a folder from opening under a slightly moving
    // pointer.
    if (index == m_dropTarget)
        return;
    m_dropTarget = index;
    m_springTimer.stop();
    if (index >= 0 && m_items[index]->type == IconItem::Folder)
        m_springTimer.start();
    viewport()->update();
}

void LibraryGridView::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags that began in this grid.
    if (event->source() == this && event->mimeData()->hasFormat(QString::fromLatin1(kDragItemMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void LibraryGridView::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    // The move is accepted over empty space and documents too; there the target is -1 or a cell
    // that starts no spring timer.
    setDropTarget(indexAtViewport(event->position().toPoint()));
    event->acceptProposedAction();
}

void LibraryGridView::dragLeaveEvent(QDragLeaveEvent *)
{
    setDropTarget(-1);
}

void LibraryGridView::dropEvent(QDropEvent *event)
{
    const int target = indexAtViewport(event->position().toPoint());
    // Done before any return, so the highlight goes and the spring timer stops even for a drop
    // that is refused.
    setDropTarget(-1);
    if (event->source() != this)
        return event->ignore();
    const auto decoded = decodeDragItem(event->mimeData()->data(QString::fromLatin1(kDragItemMimeType)));
    if (!decoded || !decoded->recordName())
        return event->ignore();
    event->acceptProposedAction();
    // The target is -1 for a drop beside the cells and can also be a document's index, so the
    // receiver has to tell which targets can take the record.
    emit recordsDropped({*decoded->recordName()}, target);
}

}  // namespace library
