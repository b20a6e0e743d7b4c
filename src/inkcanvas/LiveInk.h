#pragma once

#include "ink/BrushBase.h"
#include "ink/MyLine.h"
#include "inkcanvas/CanvasTouch.h"
#include "inkcanvas/LiveStrokeItem.h"
#include "inkcanvas/StrokeSampler.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QGraphicsItem;

namespace inkcanvas {

class BeautifulDrawingViewDelegate {
public:
    virtual ~BeautifulDrawingViewDelegate() = default;
    // The stroke ended: `points` still holds its samples until this returns.
    virtual void drawingViewDidEndStroke() = 0;
};

// The live ink of one stroke, a plain object: turns the stroke's samples into LinePoints (StrokeSampler)
// and shows them while they are drawn (LiveStrokeItem), only the newest segments each time. It stores
// nothing. With an `annotationViewLayer` (an item of the note's scene) the live items go under it,
// shifted by `drawOffset`; without one the object keeps them for its owner to paint (ownLayers), and
// tells `setChanged`'s function when they need painting again. The pen input drives two of these (ink
// and highlighter); the drawing widget (BeautifulDrawingView) wraps one. Main thread.
class LiveInk {
public:
    LiveInk() = default;
    ~LiveInk();
    LiveInk(const LiveInk &) = delete;
    LiveInk &operator=(const LiveInk &) = delete;

    void setSelectedBrush(std::shared_ptr<ink::BrushBase> brush);
    const std::shared_ptr<ink::BrushBase> &selectedBrush() const { return m_sampler.brush(); }
    void setDelegate(BeautifulDrawingViewDelegate *delegate) { m_delegate = delegate; }
    // Called when items it keeps itself (no annotationViewLayer) changed.
    void setChanged(std::function<void()> changed) { m_changed = std::move(changed); }
    // The zoom of the content under the ink; sets the thinning distance and the buffer resolution.
    void setScaleFactor(double scale) { m_sampler.setScaleFactor(scale); }
    double scaleFactor() const { return m_sampler.scaleFactor(); }
    void setPixelRatio(double ratio) { m_pixelRatio = ratio > 0 ? ratio : 1; }
    void setAnnotationViewLayer(QGraphicsItem *layer) { m_annotationViewLayer = layer; }
    QGraphicsItem *annotationViewLayer() const { return m_annotationViewLayer; }
    void setDrawOffset(const QPointF &offset) { m_drawOffset = offset; }
    QPointF drawOffset() const { return m_drawOffset; }

    const QList<ink::LinePoint> &points() const { return m_sampler.points(); }
    LiveStrokeItem *curlayer() const { return m_curlayer; }
    LiveStrokeItem *strokelayer() const { return m_strokelayer; }
    // The bounding box of the stroke's outline (zero without a stroke).
    QRectF strokeBounds() const { return m_sampler.outlineBounds(); }

    void touchBeganEvent(const CanvasTouch &touch);
    // `touches`: the coalesced touches of one event, the newest last. Returns how many samples it added.
    int touchMovedEvent(const std::optional<ink::MyLine> &ruler, const QList<CanvasTouch> &touches);
    void touchEndEvent();
    // Forgets the stroke; what was drawn stays.
    void clearPoints();
    // Removes everything drawn, its own items and those under annotationViewLayer.
    void clearCanvas();
    // Hands over the live items placed under annotationViewLayer (the pen input removes them once the
    // stored stroke shows); the ink forgets them.
    QList<QPointer<LiveStrokeItem>> takeLiveLayers();
    int liveLayerCount() const;
    // The items it keeps itself, lowest first.
    const std::vector<std::unique_ptr<LiveStrokeItem>> &ownLayers() const { return m_ownLayers; }

private:
    void newStrokeLayer();
    LiveStrokeItem *makeLayer(const QColor &color, double opacity);
    void redrawLive();

    StrokeSampler m_sampler;
    BeautifulDrawingViewDelegate *m_delegate = nullptr;
    std::function<void()> m_changed;
    QGraphicsItem *m_annotationViewLayer = nullptr;
    QPointF m_drawOffset;
    double m_pixelRatio = 1;
    LiveStrokeItem *m_curlayer = nullptr;
    LiveStrokeItem *m_strokelayer = nullptr;
    int m_drawnFinal = 0;  // samples whose segment into them is rasterised
    std::vector<std::unique_ptr<LiveStrokeItem>> m_ownLayers;
    QList<QPointer<LiveStrokeItem>> m_layersAddedOnAnnotationView;
};

}  // namespace inkcanvas
