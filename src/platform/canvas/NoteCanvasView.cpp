#include "platform/canvas/NoteCanvasView.h"

#include "platform/canvas/CanvasBackground.h"
#include "platform/canvas/CanvasSettings.h"
#include "platform/canvas/TileGrid.h"
#include "platform/canvas/ZoomBuckets.h"
#include "platform/foundation/WorkScheduler.h"
#include "platform/pdf/RendererPool.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace canvas {

namespace {

// Posted to the view itself after a change of what it shows; handled by no other object.
constexpr auto kNeighboursDue = QEvent::Type(QEvent::User + 1);

}  // namespace

NoteCanvasView::NoteCanvasView(QWidget *parent)
    : NoteCanvasView(foundation::WorkScheduler::shared(), pdf::RendererPool::shared(), parent)
{
}

NoteCanvasView::NoteCanvasView(foundation::WorkScheduler &scheduler, pdf::RendererPool &pool, QWidget *parent)
    : QGraphicsView(parent),
      m_cache(tileCacheCapacityBytes()),
      m_loader(m_cache, scheduler, pool),
      m_scene(new QGraphicsScene(this)),
      m_pageLayer(new PageLayerItem(m_cache, m_loader)),
      m_scrollBars(*this, [this](Qt::Orientation orientation, int value) {
          const QPointF offset = m_viewport.contentOffset();
          setContentOffset(orientation == Qt::Vertical ? QPointF(offset.x(), value) : QPointF(value, offset.y()));
      })
{
    m_scene->setItemIndexMethod(QGraphicsScene::NoIndex);
    m_pageLayer->setZValue(kPageLayerZ);
    m_scene->addItem(m_pageLayer);
    setScene(m_scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setOptimizationFlags(QGraphicsView::DontSavePainterState);
    setRenderHint(QPainter::SmoothPixmapTransform);
    followLook();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    m_loader.tileArrived = [this](const TileKey &key) { m_pageLayer->tileArrived(key); };
    // Waking a worker for a neighbour while an arrived tile waits to be painted can take this thread's
    // processor from it: the neighbours are asked for after that paint.
    m_loader.neighboursDue = [this] { requestNeighboursAfterNextPaint(); };
    m_smoothTimer.setInterval(8);
    m_smoothTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_smoothTimer, &QTimer::timeout, this, &NoteCanvasView::stepSmoothScroll);
    m_clock.start();
    // The view's own scroll bars stay off: the scene rectangle is only ever what the viewport shows, so
    // its bars would have nothing to scroll. These show the note's viewport instead.
    for (Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal})
        m_scrollBars.bar(orientation)->setSingleStep(int(kLineStep));
    m_viewport.setViewSize(viewport()->size());
    applyViewport();
}

NoteCanvasView::~NoteCanvasView()
{
    m_loader.cancelAll();
}

void NoteCanvasView::setDocument(std::shared_ptr<const CanvasDocument> document)
{
    m_document = document;
    m_loader.setDocument(document);
    m_pageLayer->setDocument(document);
    const QSizeF content = document ? QSizeF(document->layout.widestWidth(), document->layout.totalHeight()) : QSizeF();
    m_scene->setSceneRect(QRectF(QPointF(0, 0), content));
    m_viewport.setContentSize(content);
    applyViewport();
}

void NoteCanvasView::prefetchFirstPage(const QString &token, const PageSource &first,
                                       const std::optional<PageSource> &second)
{
    const int bucket = currentBucket();
    const double pixelsPerViewPixel = bucketScale(bucket) / m_viewport.zoomScale();
    const int columns = std::clamp(int(std::ceil(m_viewport.viewSize().width() * pixelsPerViewPixel / kTileSide)), 1, 4);
    const int rows = std::clamp(int(std::ceil(m_viewport.viewSize().height() * pixelsPerViewPixel / kTileSide)), 1, 4);
    QList<QPoint> tiles;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            tiles.append(QPoint(column, row));
    m_loader.prefetch(token, 0, first, bucket, tiles);
    // Only the tile every page has: the second page's width is not known yet, and a tile beyond it would
    // keep a worker opening the slice for nothing while the first page draws.
    if (second)
        m_loader.prefetch(token, 1, *second, bucket, {QPoint(0, 0)});
}

void NoteCanvasView::invalidateDocument(const QString &token)
{
    m_loader.invalidateDocument(token);
    m_pageLayer->update();
    applyViewport();
}

void NoteCanvasView::setZoomLimits(double minimum, double maximum)
{
    m_viewport.setZoomLimits(minimum, maximum);
    applyViewport();
}

void NoteCanvasView::setZoomScale(double scale)
{
    m_viewport.setZoomScale(scale);
    applyViewport();
}

void NoteCanvasView::zoomAround(const QPointF &viewPoint, double scale)
{
    m_viewport.zoomAround(viewPoint, scale);
    applyViewport();
}

void NoteCanvasView::setContentOffset(const QPointF &offset)
{
    m_smooth.stop();
    m_viewport.setContentOffset(offset);
    applyViewport();
}

void NoteCanvasView::setContentInsets(const QMarginsF &insets)
{
    m_viewport.setContentInsets(insets);
    applyViewport();
}

void NoteCanvasView::scrollRectToVisible(const QRectF &noteRect)
{
    m_smooth.stop();
    m_viewport.scrollRectToVisible(noteRect);
    applyViewport();
}

void NoteCanvasView::setPageDecoration(PageLayerItem::Decoration decoration)
{
    m_pageLayer->setDecoration(std::move(decoration));
}

void NoteCanvasView::refreshPages()
{
    m_pageLayer->update();
}

int NoteCanvasView::currentBucket() const
{
    return zoomBucket(m_viewport.zoomScale() * devicePixelRatioF());
}

bool NoteCanvasView::isSharp() const
{
    if (!m_document)
        return true;
    const QRectF visible = m_viewport.visibleNoteRect();
    const int bucket = currentBucket();
    for (int index : m_document->layout.pagesMeeting(visible)) {
        if (index >= m_document->pageCount())
            continue;
        const CanvasPage &page = m_document->pages[size_t(index)];
        const QRectF inPage = visible.intersected(page.noteRect).translated(-page.noteRect.topLeft());
        for (const QPoint &tile : TileGrid(page.cropInPage, bucket).tilesMeeting(inPage)) {
            const TileKey key{m_document->token, index, bucket, tile.x(), tile.y()};
            if (!m_cache.contains(key) && !m_loader.hasFailed(key))
                return false;
        }
    }
    return true;
}

void NoteCanvasView::applyViewport()
{
    const double zoom = m_viewport.zoomScale();
    const QRectF visible = m_viewport.visibleNoteRect();
    QTransform transform;
    transform.scale(zoom, zoom);
    if (transform != this->transform())
        setTransform(transform);
    setSceneRect(visible);
    const int bucket = currentBucket();
    m_pageLayer->setBucket(bucket);
    // Waking a worker can hand it this thread's processor on a busy machine, so a frame wakes workers
    // only for the tiles it shows; those around it are asked for once it is painted.
    m_loader.update(visible, bucket, TileLoader::Neighbours::Later);
    viewport()->update();
    m_scrollBars.show(m_viewport, viewport()->geometry());
    requestNeighboursAfterPaint();
    emit viewportChanged();
}

void NoteCanvasView::requestNeighboursAfterPaint()
{
    if (m_neighboursPosted)
        return;
    m_neighboursPosted = true;
    // Low priority, as the widget's own update request is posted: handled after the paint it asked for.
    QCoreApplication::postEvent(this, new QEvent(kNeighboursDue), Qt::LowEventPriority);
}

void NoteCanvasView::requestNeighboursAfterNextPaint()
{
    // A tile's picture reaches the view through the scene's own queued update, which can come after
    // an event posted now: the paint itself posts the request.
    if (viewport()->isVisible())
        m_neighboursAfterPaint = true;
    else
        requestNeighboursAfterPaint();
}

void NoteCanvasView::paintEvent(QPaintEvent *event)
{
    QGraphicsView::paintEvent(event);
    if (m_neighboursAfterPaint) {
        m_neighboursAfterPaint = false;
        requestNeighboursAfterPaint();
    }
}

void NoteCanvasView::followLook()
{
    const QColor background = canvasBackground(palette());
    m_scene->setBackgroundBrush(background);
    setBackgroundBrush(background);
}

void NoteCanvasView::changeEvent(QEvent *event)
{
    // The application's palette changing (the desktop's look, or the settings' Dark Mode) reaches every
    // widget as a palette change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        followLook();
    QGraphicsView::changeEvent(event);
}

bool NoteCanvasView::event(QEvent *event)
{
    if (event->type() == kNeighboursDue) {
        m_neighboursPosted = false;
        m_loader.update(m_viewport.visibleNoteRect(), currentBucket());
        return true;
    }
    return QGraphicsView::event(event);
}

void NoteCanvasView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    // A row coming or going above the view (a tool's options under the toolbar, a head panel) moves its
    // top edge and leaves its bottom edge: the pages keep their place on screen then.
    const int top = mapTo(window(), QPoint(0, 0)).y();
    const bool bottomStayed = m_topInWindow && top + event->size().height() == *m_topInWindow + event->oldSize().height();
    if (m_topInWindow && top != *m_topInWindow && bottomStayed && event->oldSize().isValid())
        m_viewport.setViewSizeKeepingPlace(viewport()->size(), top - *m_topInWindow);
    else
        m_viewport.setViewSize(viewport()->size());
    m_topInWindow = top;
    applyViewport();
}

void NoteCanvasView::scrollSmoothly(const QPointF &distance)
{
    m_smooth.add(distance, double(m_clock.elapsed()));
    stepSmoothScroll();
    if (m_smooth.isActive() && !m_smoothTimer.isActive())
        m_smoothTimer.start();
}

void NoteCanvasView::stepSmoothScroll()
{
    const QPointF step = m_smooth.advance(double(m_clock.elapsed()));
    if (!m_smooth.isActive())
        m_smoothTimer.stop();
    if (!step.isNull()) {
        m_viewport.scrollBy(step);
        applyViewport();
    }
}

void NoteCanvasView::wheelEvent(QWheelEvent *event)
{
    const QPointF position = event->position();
    if (event->modifiers() & Qt::ControlModifier) {
        const double notches = event->angleDelta().y() / 120.0;
        if (notches != 0)
            zoomAround(position, m_viewport.zoomScale() * std::pow(1.2, notches));
        event->accept();
        return;
    }
    if (!event->pixelDelta().isNull()) {
        // A touchpad: follow the fingers as they move.
        m_smooth.stop();
        m_viewport.scrollBy(-QPointF(event->pixelDelta()));
        applyViewport();
    } else {
        QPointF notches = QPointF(event->angleDelta()) / 120.0;
        if (event->modifiers() & Qt::ShiftModifier && notches.x() == 0)
            notches = QPointF(notches.y(), 0);
        scrollSmoothly(-notches * kWheelNotchStep);
    }
    event->accept();
}

bool NoteCanvasView::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto *gesture = static_cast<QNativeGestureEvent *>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            const QPointF position = viewport()->mapFromGlobal(gesture->globalPosition());
            zoomAround(position, m_viewport.zoomScale() * (1 + gesture->value()));
            return true;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

void NoteCanvasView::keyPressEvent(QKeyEvent *event)
{
    // An item being typed in (a paragraph, a text box) has the keys first: Space, the arrows, Home and
    // End move its caret or insert. Keys it leaves (an arrow at its last line, say) scroll the note.
    const bool offered = m_scene->focusItem() != nullptr;
    if (offered) {
        event->ignore();
        QGraphicsView::keyPressEvent(event);
        if (event->isAccepted())
            return;
    }
    const double page = std::max(kLineStep, m_viewport.viewSize().height() - kLineStep);
    switch (event->key()) {
    case Qt::Key_Up:
        scrollSmoothly(QPointF(0, -kLineStep));
        break;
    case Qt::Key_Down:
        scrollSmoothly(QPointF(0, kLineStep));
        break;
    case Qt::Key_Left:
        scrollSmoothly(QPointF(-kLineStep, 0));
        break;
    case Qt::Key_Right:
        scrollSmoothly(QPointF(kLineStep, 0));
        break;
    case Qt::Key_PageUp:
        scrollSmoothly(QPointF(0, -page));
        break;
    case Qt::Key_PageDown:
        scrollSmoothly(QPointF(0, page));
        break;
    case Qt::Key_Space:
        scrollSmoothly(QPointF(0, event->modifiers() & Qt::ShiftModifier ? -page : page));
        break;
    case Qt::Key_Home:
        setContentOffset(QPointF(m_viewport.contentOffset().x(), m_viewport.minimumOffset().y()));
        break;
    case Qt::Key_End:
        setContentOffset(QPointF(m_viewport.contentOffset().x(), m_viewport.maximumOffset().y()));
        break;
    default:
        if (offered)
            event->ignore();
        else
            QGraphicsView::keyPressEvent(event);
        return;
    }
    event->accept();
}

}  // namespace canvas
