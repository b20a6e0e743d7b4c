#pragma once

#include "platform/canvas/CanvasDocument.h"
#include "platform/canvas/CanvasScrollBars.h"
#include "platform/canvas/NoteViewport.h"
#include "platform/canvas/PageLayerItem.h"
#include "platform/canvas/SmoothScroller.h"
#include "platform/canvas/TileCache.h"
#include "platform/canvas/TileLoader.h"

#include <QElapsedTimer>
#include <QGraphicsView>
#include <QTimer>

#include <memory>
#include <optional>

class QGraphicsScene;

namespace foundation {
class WorkScheduler;
}
namespace pdf {
class RendererPool;
}

namespace canvas {

// The note canvas: one graphics view over one scene, the only thing that scrolls and zooms a note.
// Its NoteViewport is the truth about zoom, offset and insets; the view only shows it. The pages are
// the bottom layer (PageLayerItem, z 0); later layers add their items to scene() above it, in note
// space (points at zoom 1, y downwards), and follow every scroll and zoom without code of their own.
//
// Input: the wheel scrolls smoothly (a touchpad's pixel deltas are applied as they come), Ctrl+wheel
// and a pinch zoom around the pointer, and the keyboard scrolls (arrows, Page Up/Down, Space and
// Shift+Space, Home, End) and the scroll bars, shown while the note is longer or wider than the view.
// The background around the pages follows the look.
class NoteCanvasView : public QGraphicsView {
    Q_OBJECT
public:
    // Z values of the canvas's layers, bottom to top.
    static constexpr double kPageLayerZ = 0;
    static constexpr double kTextListLayerZ = 10;
    static constexpr double kOverlayLayerZ = 20;
    static constexpr double kSelectionLayerZ = 30;

    // Scroll distance of an arrow key and of one wheel notch, in view pixels.
    static constexpr double kLineStep = 40;
    static constexpr double kWheelNotchStep = 80;

    // Renders through the application's shared scheduler and renderer pool unless given others (tests).
    explicit NoteCanvasView(QWidget *parent = nullptr);
    NoteCanvasView(foundation::WorkScheduler &scheduler, pdf::RendererPool &pool, QWidget *parent = nullptr);
    ~NoteCanvasView() override;

    // Shows the pages; content size from the layout. The viewport keeps its zoom and offset (clamped).
    void setDocument(std::shared_ptr<const CanvasDocument> document);
    std::shared_ptr<const CanvasDocument> document() const { return m_document; }
    // Starts drawing the tiles of a page that will stand at the view's top-left corner (the first page of
    // a note about to be shown) while its pages are still being read, and the top-left tile of the page
    // under it (`second`: shown when the first is shorter than the view, else the first neighbour below);
    // setDocument with that token then takes them over, or cancels those it does not want.
    void prefetchFirstPage(const QString &token, const PageSource &first,
                           const std::optional<PageSource> &second = std::nullopt);
    // The document's bytes changed: its tiles are dropped and drawn again.
    void invalidateDocument(const QString &token);

    const NoteViewport &noteViewport() const { return m_viewport; }
    void setZoomLimits(double minimum, double maximum);
    void setZoomScale(double scale);
    void zoomAround(const QPointF &viewPoint, double scale);
    void setContentOffset(const QPointF &offset);
    void setContentInsets(const QMarginsF &insets);
    void scrollRectToVisible(const QRectF &noteRect);

    void setPageDecoration(PageLayerItem::Decoration decoration);
    // Redraws the pages (the decoration changed).
    void refreshPages();

    TileCache &tileCache() { return m_cache; }
    TileLoader &tileLoader() { return m_loader; }
    PageLayerItem &pageLayer() { return *m_pageLayer; }
    // The bucket tiles are drawn at for the current zoom and screen.
    int currentBucket() const;
    // Whether every tile the view shows is drawn at the current bucket.
    bool isSharp() const;

signals:
    // After every change of zoom, offset, insets, view size or content.
    void viewportChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyViewport();
    // The background around the pages in the current look.
    void followLook();
    // Asks for the neighbours' tiles once the frame just asked for is painted (see applyViewport).
    void requestNeighboursAfterPaint();
    // The same once the next paint is done (a tile that arrived in view).
    void requestNeighboursAfterNextPaint();
    void scrollSmoothly(const QPointF &distance);
    void stepSmoothScroll();

    NoteViewport m_viewport;
    TileCache m_cache;
    TileLoader m_loader;
    QGraphicsScene *m_scene;
    PageLayerItem *m_pageLayer;  // owned by the scene
    CanvasScrollBars m_scrollBars;
    std::shared_ptr<const CanvasDocument> m_document;
    SmoothScroller m_smooth;
    QTimer m_smoothTimer;
    QElapsedTimer m_clock;
    std::optional<int> m_topInWindow;  // the view's top edge in its window at the last resize
    bool m_neighboursPosted = false;
    bool m_neighboursAfterPaint = false;
};

}  // namespace canvas
