/*
 * Turns one pointer gesture into live ink on one canvas, or on two for the combined brush, and
 * passes the result to the stroke saver. A press fixes the brush, surface and offset for the whole
 * gesture and empties the canvases; moves feed the active canvases the same samples and add the
 * times of new points to the timeline. Release copies points, bounds and brushes, ends the touch,
 * then commits the stroke, hands it over as a text highlight or drops it. Whether a stroke exists
 * is read from the first canvas's points and the cancelled flag, so that canvas takes part with
 * every brush.
 */
#include "peninput/PenTool.h"

#include "annotations/layers/IFlashCardView.h"
#include "overlay/HostLayers.h"
#include "overlay/RecordIndex.h"
#include "overlay/SceneLayers.h"
#include "peninput/StrokeSaver.h"

#include <QDebug>
#include <QElapsedTimer>

namespace peninput {

using values::BrushName;

PenTool::PenTool(Parts parts) : m_parts(std::move(parts))
{
    m_canvas = std::make_unique<inkcanvas::LiveInk>();
    m_canvas->setDelegate(this);
    m_highlightCanvas = std::make_unique<inkcanvas::LiveInk>();
    m_highlightCanvas->setDelegate(this);
}

PenTool::~PenTool() = default;

// The flag is set at the press, so the answer holds until the next press even if another brush is
// chosen meanwhile.
inkcanvas::LiveInk *PenTool::secondCanvas() const
{
    return m_isHighlighterAndPen ? m_highlightCanvas.get() : nullptr;
}

// Null when the card has no layer, no flash card view or no display view for that side; press()
// then keeps the note's own hosts.
QGraphicsItem *PenTool::flashCardSide(const overlay::IndexedRecord &card) const
{
    annotations::IAnnotLayer *layer = m_parts.layers->layer(card.recordName);
    auto *view = layer ? dynamic_cast<annotations::IFlashCardView *>(layer->viewForFlashCard()) : nullptr;
    annotations::IFlashCardOneView *side = !view ? nullptr : card.isFrontShowing ? view->frontView() : view->backView();
    if (!side || !side->displayView())
        return nullptr;
    side->hideBackDecorations();
    return side->displayView();
}

void PenTool::press(const ui::PointerSample &sample)
{
    const std::shared_ptr<ink::BrushBase> brush = m_parts.brush();
    const QPointF L = sample.position;
    m_last = L;
    m_cancelled = false;
    m_stylus = sample.type == ui::PointerType::Pen || sample.type == ui::PointerType::Eraser;
    m_isHighlighterAndPen = brush->name == BrushName::HighlighterAndPen;
    // Only the ticking stops: the saver keeps its count, so earlier strokes still wait to be
    // written, and release() starts the countdown again.
    m_parts.saver->stopTimer();
    m_timeline.begin(double(sample.timestamp) / 1e6);

    // The surface: a flash card under the point, else the note.
    m_flashCard.reset();
    m_drawOffset = QPointF();
    const bool highlighter = values::isHighlighter(brush->name);
    QGraphicsItem *drawHost = m_parts.hosts->host(overlay::HostLayer::Draw);
    QGraphicsItem *highlightHost = m_parts.hosts->host(overlay::HostLayer::Highlight);
    if (const overlay::IndexedRecord *card = m_parts.index().flashCardAt(L)) {
        // Set even when no side can be shown: the stroke is then drawn on the note's hosts but
        // still stored with the card.
        m_flashCard = card->objectID;
        // The ink shows on the side of the card that is up, which lies above the note's own hosts.
        if (QGraphicsItem *side = flashCardSide(*card)) {
            drawHost = highlightHost = side;
            // Samples stay in note coordinates, so the canvas needs the card's corner: a press at
            // (130, 60) on a card at (100, 40) lies (30, 20) into it.
            m_drawOffset = card->bounds.topLeft();
        }
    }
    inkcanvas::LiveInk *current = m_canvas.get();
    inkcanvas::LiveInk *second = secondCanvas();
    if (second) {
        // Both brushes are copies, because changing the shared brush would change the user's
        // chosen one.
        auto pen = std::make_shared<ink::BrushBase>(*brush);
        pen->name = BrushName::Pen;
        pen->customname = QStringLiteral("Pen");
        // With this off on both copies, release() stores the combined stroke as ink and does not
        // take the text highlight path.
        pen->shouldHighlightText = false;
        auto marker = std::make_shared<ink::BrushBase>(*brush);
        marker->opacityMode = ink::UseType::Fixed;
        marker->defaultBrushSize = marker->minBrushSize = brush->highlighterSize;
        marker->planeOpacity = brush->highlighterOpacity;
        marker->brushOpacity = 1;
        marker->plusOpacity = 0;
        marker->color = brush->highlighterColor;
        marker->name = BrushName::HighlighterMarker;
        marker->customname = QStringLiteral("Highlighter");
        marker->shouldHighlightText = false;
        current->setSelectedBrush(pen);
        current->setAnnotationViewLayer(drawHost);
        second->setSelectedBrush(marker);
        second->setAnnotationViewLayer(highlightHost);
    } else {
        current->setSelectedBrush(brush);
        current->setAnnotationViewLayer(highlighter ? highlightHost : drawHost);
    }
    for (inkcanvas::LiveInk *canvas : {current, second}) {
        if (!canvas)
            continue;
        canvas->setDrawOffset(m_drawOffset);
        // Points of the previous stroke must go before the touch begins, since move() and
        // release() take a non-empty list as a running stroke.
        canvas->clearPoints();
        canvas->setScaleFactor(m_parts.zoomScale());
        canvas->setPixelRatio(m_parts.devicePixelRatio());
        canvas->touchBeganEvent(inkcanvas::canvasTouchFromSample(sample, L, L));
    }
    // While this is set the saver's tick writes nothing and waiting continuations are held back;
    // StrokeSaver::strokeEnded() ends that state.
    m_parts.saver->setStrokeInProgress(true);
}

void PenTool::move(const QList<ui::PointerSample> &samples)
{
    if (m_cancelled || samples.isEmpty() || m_canvas->points().isEmpty())
        return;
    QList<inkcanvas::CanvasTouch> touches;
    // Each touch carries the position before it, across calls too: after a last point A, samples B
    // and C become the pairs (B, A) and (C, B).
    QPointF previous = m_last;
    for (const ui::PointerSample &sample : samples) {
        touches.append(inkcanvas::canvasTouchFromSample(sample, sample.position, previous));
        previous = sample.position;
    }
    const int before = int(m_canvas->points().size());
    // Strokes follow the pointer; no ruler guides them.
    m_canvas->touchMovedEvent(std::nullopt, touches);
    if (inkcanvas::LiveInk *second = secondCanvas())
        second->touchMovedEvent(std::nullopt, touches);
    const QList<ink::LinePoint> &points = m_canvas->points();
    // Times come from the points the canvas added, not from the samples, as the two counts may
    // differ: growing from 10 to 13 points adds the times of points 10, 11 and 12.
    for (qsizetype i = before; i < points.size(); ++i)
        m_timeline.add(points[i].time);
    m_last = samples.last().position;
}

void PenTool::cancel()
{
    m_canvas->clearCanvas();
    m_highlightCanvas->clearCanvas();
    // Stays set until the next press, so late moves of the same gesture draw nothing.
    m_cancelled = true;
}

void PenTool::release()
{
    QElapsedTimer elapsed;
    elapsed.start();
    inkcanvas::LiveInk *current = m_canvas.get();
    inkcanvas::LiveInk *second = secondCanvas();
    const bool hasStroke = !current->points().isEmpty() && !m_cancelled;
    FinishedStroke stroke;
    if (hasStroke) {
        const ink::BrushBase &brush = *current->selectedBrush();
        // Copied before touchEndEvent(), so the stored stroke has the points and bounds as the
        // last move left them.
        stroke.main = {current->points(), current->strokeBounds(), brush, {}};
        if (second && !second->points().isEmpty())
            stroke.second = FinishedStroke::Part{second->points(), second->strokeBounds(), *second->selectedBrush(), {}};
        stroke.isPencil = m_stylus && brush.sizeMode != ink::UseType::Fixed;
    }
    current->touchEndEvent();
    if (second)
        second->touchEndEvent();
    // Runs without a stroke as well, because the press stopped the timer and an earlier stroke may
    // still be waiting for its write.
    m_parts.saver->startCountdown();
    const std::optional<store::ObjectID> note = m_parts.note();
    if (!hasStroke || !note) {
        m_timeline.clear();
        return;
    }
    if (current->selectedBrush()->shouldHighlightText) {
        // The page text along the stroke is highlighted instead; nothing is stored as ink.
        if (m_parts.highlightText)
            m_parts.highlightText(stroke.main.points, current->selectedBrush()->color);
        current->clearCanvas();
        if (second)
            second->clearCanvas();
        m_timeline.clear();
        return;
    }
    // The live items travel with the stroke and stay visible until the saver has added the stored
    // layers and deletes them.
    stroke.main.liveItems = current->takeLiveLayers();
    if (stroke.second)
        stroke.second->liveItems = second->takeLiveLayers();
    stroke.timestamps = m_timeline.data();
    stroke.startSeconds = m_timeline.startSeconds();
    stroke.note = *note;
    stroke.flashCard = m_flashCard;
    stroke.scrollState = m_parts.scrollState();
    m_parts.saver->commit(std::move(stroke));
    m_timeline.clear();
    qInfo().noquote() << "selectionView afterDrawingUp" << elapsed.nsecsElapsed() / 1e9;
}

}  // namespace peninput
