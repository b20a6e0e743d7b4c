#include "peninput/FloatingSelectionView.h"

#include "annotations/layers/IFlashCardView.h"
#include "inkcanvas/PenState.h"
#include "overlay/FloatingView.h"
#include "overlay/SceneLayers.h"
#include "overlay/SelectionGeometry.h"
#include "peninput/LinkUnderlines.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/TimingLog.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QPen>

namespace peninput {

using values::BrushName;

QList<QPointF> &selectionLassoPoints()
{
    static QList<QPointF> points;
    return points;
}

FloatingSelectionView::FloatingSelectionView(overlay::FloatingView &view, persistence::PersistenceManager &manager,
                                             QObject *parent)
    : QObject(parent), m_view(&view), m_manager(&manager),
      m_saver(std::make_unique<StrokeSaver>(manager, view, this)), m_eraser(view)
{
    m_eraser.setFadeListener([this](const QString &name, double opacity) {
        for (QGraphicsLineItem *line : m_linkLayers.value(name))
            line->setOpacity(opacity);
    });
}

FloatingSelectionView::~FloatingSelectionView()
{
    m_saver->waitForQueue();
    delete m_selectorLayer;
    for (const auto &lines : std::as_const(m_linkLayers))
        qDeleteAll(lines);
}

void FloatingSelectionView::installDrawingViews()
{
    if (m_canvas)
        return;
    m_canvas = std::make_unique<inkcanvas::BeautifulDrawingView>();
    m_canvas->setDelegate(this);
    m_highlightCanvas = std::make_unique<inkcanvas::BeautifulDrawingView>();
    m_highlightCanvas->setDelegate(this);
}

inkcanvas::BeautifulDrawingView *FloatingSelectionView::currentInkView() const
{
    return m_canvas.get();
}

inkcanvas::BeautifulDrawingView *FloatingSelectionView::secondInkView() const
{
    return m_isHighlighterAndPen ? m_highlightCanvas.get() : nullptr;
}

bool FloatingSelectionView::passesPencilRule(const ui::PointerSample &sample) const
{
    if (!m_delegate || !m_delegate->shouldDrawWithPencil())
        return true;
    return sample.type == ui::PointerType::Pen || sample.type == ui::PointerType::Eraser;
}

std::optional<ui::PointerSample> FloatingSelectionView::primaryIn(const QList<ui::PointerSample> &samples) const
{
    if (!m_primary)
        return std::nullopt;
    for (auto it = samples.crbegin(); it != samples.crend(); ++it)
        if (it->id == m_primary->id && it->type == m_primary->type)
            return *it;
    // A pen's eraser end and its tip are one pointer.
    for (auto it = samples.crbegin(); it != samples.crend(); ++it)
        if (m_primary->isStylus() && (it->type == ui::PointerType::Pen || it->type == ui::PointerType::Eraser))
            return *it;
    return std::nullopt;
}

bool FloatingSelectionView::usesEraser(const ui::PointerSample &sample) const
{
    if (sample.type == ui::PointerType::Eraser)
        return true;
    const auto brush = m_delegate ? m_delegate->selectedBrush() : nullptr;
    return brush && brush->name == BrushName::Eraser;
}

bool FloatingSelectionView::touchesBegan(const QList<ui::PointerSample> &samples, int touchesDown)
{
    if (!m_delegate || !m_delegate->isDrawingMode() || samples.isEmpty())
        return false;
    m_saver->setStrokeInProgress(true);
    if (m_moved && touchesDown > 1) {
        // A second finger came down during a moving stroke.
        flushPendingStrokeSave();
        cancelForSecondFinger();
        return true;
    }
    if (!passesPencilRule(samples.first()))
        return true;
    beginStroke(samples.first(), touchesDown);
    return true;
}

void FloatingSelectionView::beginStroke(const ui::PointerSample &sample, int touchesDown)
{
    if (touchesDown != 1 || m_primary)
        return;
    installDrawingViews();
    m_primary = PrimaryTouch{sample.id, sample.type, sample.position};
    const QPointF L = sample.position;
    m_drawCancelledByTwoFinger = false;
    // Every stroke begins as normal drawing, so connectors and card flips work.
    m_editState = NORMAL_DRAWING;
    const std::shared_ptr<ink::BrushBase> brush = m_delegate->selectedBrush();
    if (!brush) {
        m_primary.reset();
        m_editState = 0;
        return;
    }
    if (brush->name == BrushName::Connector && sample.type != ui::PointerType::Eraser) {
        m_editState = CONNECTOR_CREATING;
        m_saver->setStrokeInProgress(true);
        if (m_connectorInput)
            m_connectorInput->beginConnector(L);
        return;
    }
    // A pen touching a flash card's flip button turns the card over and draws nothing.
    if (m_view->toggleFlashCard(L)) {
        m_editState = 0;
        return;
    }
    if (usesEraser(sample)) {
        m_erasing = true;
        m_eraser.begin(m_delegate->eraserOptions());
        m_eraser.preview(L, L);
        m_eraserPreviousPoint = L;
        m_saver->setStrokeInProgress(true);
        return;
    }
    m_erasing = false;
    m_isHighlighterAndPen = brush->name == BrushName::HighlighterAndPen;
    m_saver->stopTimer();
    m_timeline.begin(double(sample.timestamp) / 1e6);

    // The surface: a flash card under the point, else the note.
    m_drawAnnotationGroup.reset();
    m_drawOffset = QPointF();
    const bool highlighter = values::isHighlighter(brush->name);
    QGraphicsItem *drawHost = m_view->hosts().host(overlay::HostLayer::Draw);
    QGraphicsItem *highlightHost = m_view->hosts().host(overlay::HostLayer::Highlight);
    if (const overlay::IndexedRecord *card = m_view->index().flashCardAt(L)) {
        m_drawAnnotationGroup = card->objectID;
        // The ink shows on the side of the card that is up, which lies above the note's own hosts.
        if (QGraphicsItem *side = flashCardSide(*card)) {
            drawHost = highlightHost = side;
            m_drawOffset = card->bounds.topLeft();
        }
    }
    inkcanvas::BeautifulDrawingView *current = currentInkView();
    inkcanvas::BeautifulDrawingView *second = secondInkView();
    if (second) {
        auto pen = std::make_shared<ink::BrushBase>(*brush);
        pen->name = BrushName::Pen;
        pen->customname = QStringLiteral("Pen");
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
    for (inkcanvas::BeautifulDrawingView *canvas : {current, second}) {
        if (!canvas)
            continue;
        canvas->setDrawOffset(m_drawOffset);
        canvas->clearPoints();
        canvas->setScaleFactor(m_delegate->zoomScale());
        canvas->setPixelRatio(m_delegate->devicePixelRatio());
        canvas->touchBeganEvent(inkcanvas::canvasTouchFromSample(sample, L, L));
    }
    m_saver->setStrokeInProgress(true);
}

QGraphicsItem *FloatingSelectionView::flashCardSide(const overlay::IndexedRecord &card) const
{
    annotations::IAnnotLayer *layer = m_view->layers().layer(card.recordName);
    auto *view = layer ? dynamic_cast<annotations::IFlashCardView *>(layer->viewForFlashCard()) : nullptr;
    annotations::IFlashCardOneView *side = !view ? nullptr : card.isFrontShowing ? view->frontView() : view->backView();
    if (!side || !side->displayView())
        return nullptr;
    side->hideBackDecorations();
    return side->displayView();
}

bool FloatingSelectionView::touchesMoved(const QList<ui::PointerSample> &samples, int touchesDown)
{
    if (!m_delegate || !m_delegate->isDrawingMode() || samples.isEmpty())
        return false;
    if (!m_moved) {
        m_moved = true;
    } else if (!passesPencilRule(samples.last()) && !(m_primary && primaryIn(samples))) {
        return true;
    }
    moveStroke(samples, touchesDown);
    return true;
}

void FloatingSelectionView::moveStroke(const QList<ui::PointerSample> &samples, int touchesDown)
{
    const auto primary = primaryIn(samples);
    if (!primary)
        return;
    const QPointF P = primary->position;
    if (m_editState == CONNECTOR_CREATING) {
        if (m_connectorInput)
            m_connectorInput->moveConnector(P);
        return;
    }
    if (touchesDown > 1) {
        cancelForSecondFinger();
        return;
    }
    if (m_drawCancelledByTwoFinger)
        return;
    if (m_erasing) {
        m_eraser.preview(m_eraserPreviousPoint, P);
        m_eraserPreviousPoint = P;
        m_primary->last = P;
        refreshLassoLayer();
        return;
    }
    inkcanvas::BeautifulDrawingView *current = currentInkView();
    if (!current || current->points().isEmpty())
        return;
    // The frame's samples of the primary pointer, oldest first.
    QList<inkcanvas::CanvasTouch> touches;
    QPointF previous = m_primary->last;
    for (const ui::PointerSample &sample : samples) {
        if (sample.id != m_primary->id)
            continue;
        touches.append(inkcanvas::canvasTouchFromSample(sample, sample.position, previous));
        previous = sample.position;
    }
    const int before = int(current->points().size());
    // Strokes follow the pointer; no ruler guides them.
    current->touchMovedEvent(std::nullopt, touches);
    if (inkcanvas::BeautifulDrawingView *second = secondInkView())
        second->touchMovedEvent(std::nullopt, touches);
    const QList<ink::LinePoint> &points = current->points();
    for (qsizetype i = before; i < points.size(); ++i)
        m_timeline.add(points[i].time);
    m_primary->last = P;
}

void FloatingSelectionView::cancelForSecondFinger()
{
    if (m_saver->countdown() > 0)
        flushPendingStrokeSave();
    if (m_canvas)
        m_canvas->clearCanvas();
    if (m_highlightCanvas)
        m_highlightCanvas->clearCanvas();
    m_eraser.cancel();
    m_drawCancelledByTwoFinger = true;
}

bool FloatingSelectionView::touchesEnded(const QList<ui::PointerSample> &samples, int touchesDown)
{
    if (!m_primary || !primaryIn(samples)) {
        // Other fingers lifting; the last one ends the sequence. Without a stroke drawn (fingers that
        // came down together, or a stroke a second finger cancelled) the touch ends here, so saves
        // and the steps waiting on them never wait for a stroke that will not come.
        if (touchesDown == 0) {
            m_moved = false;
            if (!m_primary && m_saver->strokeInProgress())
                m_saver->strokeEnded();
        }
        return m_primary.has_value();
    }
    // The stroke is finished whatever mode the editor is in now, so drawing never stays blocked.
    finishTouch(samples);
    if (touchesDown == 0)
        m_moved = false;
    return true;
}

bool FloatingSelectionView::touchesCancelled(const QList<ui::PointerSample> &samples, int touchesDown)
{
    qInfo().noquote() << "touchesCancelled selection view";
    return touchesEnded(samples, touchesDown);
}

void FloatingSelectionView::finishTouch(const QList<ui::PointerSample> &)
{
    if (!m_primary) {
        m_editState = 0;
        return;
    }
    if (m_primary->isStylus())
        inkcanvas::ApplePencilReachability1::shared().setPencilReachable(true);
    const bool drawing = m_delegate && m_delegate->isDrawingMode();
    if (m_editState == CONNECTOR_CREATING) {
        if (m_connectorInput)
            m_connectorInput->finishConnector();
    } else if (m_erasing) {
        if (!m_drawCancelledByTwoFinger) {
            m_eraser.commit();
            // Auto-deselect is the eraser tool's: turning the pen round to its eraser end changes no tool.
            if (m_delegate && m_primary->type != ui::PointerType::Eraser &&
                eraserAutoDeselects(m_delegate->eraserOptions()))
                m_delegate->leaveEraser();
        } else {
            m_eraser.cancel();
        }
        refreshLassoLayer();
        refreshLinkLayers();
    } else if (drawing || (m_canvas && !m_canvas->points().isEmpty())) {
        finishInk();
    }
    resetTouch();
    m_saver->strokeEnded();
}

void FloatingSelectionView::resetTouch()
{
    m_primary.reset();
    m_editState = 0;
    m_erasing = false;
}

void FloatingSelectionView::finishInk()
{
    QElapsedTimer elapsed;
    elapsed.start();
    inkcanvas::BeautifulDrawingView *current = currentInkView();
    inkcanvas::BeautifulDrawingView *second = secondInkView();
    if (!current)
        return;
    const bool hasStroke = !current->points().isEmpty() && !m_drawCancelledByTwoFinger;
    FinishedStroke stroke;
    if (hasStroke) {
        const ink::BrushBase &brush = *current->selectedBrush();
        stroke.main = {current->points(), current->strokeBounds(), brush, {}};
        if (second && !second->points().isEmpty())
            stroke.second = FinishedStroke::Part{second->points(), second->strokeBounds(), *second->selectedBrush(), {}};
        stroke.isPencil = m_primary && m_primary->isStylus() && brush.sizeMode != ink::UseType::Fixed;
    }
    current->touchEndEvent();
    if (second)
        second->touchEndEvent();
    m_saver->startCountdown();
    if (!hasStroke || !m_view->section()) {
        m_timeline.clear();
        return;
    }
    if (current->selectedBrush()->shouldHighlightText) {
        // The page text along the stroke is highlighted instead; nothing is stored as ink.
        if (m_delegate)
            m_delegate->highlightTextAlongStroke(stroke.main.points, current->selectedBrush()->color);
        current->clearCanvas();
        if (second)
            second->clearCanvas();
        m_timeline.clear();
        return;
    }
    stroke.main.liveItems = current->takeLiveLayers();
    if (stroke.second)
        stroke.second->liveItems = second->takeLiveLayers();
    stroke.timestamps = m_timeline.data();
    stroke.startSeconds = m_timeline.startSeconds();
    stroke.note = m_view->section()->objectID();
    stroke.flashCard = m_drawAnnotationGroup;
    stroke.scrollState = m_view->currentScrollState();
    m_saver->commit(std::move(stroke));
    m_timeline.clear();
    qInfo().noquote() << "selectionView afterDrawingUp" << elapsed.nsecsElapsed() / 1e9;
}

void FloatingSelectionView::flushPendingStrokeSave(std::function<void()> continuation)
{
    m_saver->flush(std::move(continuation));
}

void FloatingSelectionView::flushBeforeClosing()
{
    if (m_primary && m_canvas && !m_canvas->points().isEmpty() && !m_erasing)
        finishInk();
    resetTouch();
    m_saver->setStrokeInProgress(false);
    m_saver->flushNow();
}

void FloatingSelectionView::refreshLassoLayer()
{
    if (m_delegate && m_delegate->isThumbnailOverlay())
        return;
    const QPolygonF run(overlay::lassoLoop(selectionLassoPoints()));
    if (run.isEmpty()) {
        delete m_selectorLayer;
        m_selectorLayer = nullptr;
        return;
    }
    if (!m_selectorLayer) {
        m_selectorLayer = new QGraphicsPathItem(m_view->hosts().root());
        m_selectorLayer->setZValue(1e12);
    }
    QPainterPath path;
    path.moveTo(run.first());
    if (run.size() == 1)
        path.lineTo(run.first());
    for (qsizetype i = 1; i < run.size(); ++i)
        path.lineTo(run[i]);
    if (m_editState == 0)
        path.closeSubpath();
    QPen pen(Qt::black, 2);
    pen.setDashPattern({4, 4});  // 8 and 8 units at a width of 2
    m_selectorLayer->setPen(pen);
    m_selectorLayer->setBrush(Qt::NoBrush);
    m_selectorLayer->setPath(path);
}

int FloatingSelectionView::linkLayerCount() const
{
    int count = 0;
    for (const auto &lines : m_linkLayers)
        count += int(lines.size());
    return count;
}

void FloatingSelectionView::refreshLinkLayers()
{
    if (m_delegate && m_delegate->isThumbnailOverlay())
        return;
    QHash<QString, QList<QLineF>> wanted;
    auto context = m_manager->mainThreadManagedObjectContext();
    for (const overlay::IndexedRecord *record : m_view->index().tapCandidates()) {
        if (record->isGroup || record->kind != annotations::AnnotationKind::Link)
            continue;
        auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(context->objectWithID(record->objectID));
        if (!annotation || !annotation->contents())
            continue;
        wanted.insert(record->recordName, linkUnderlines(*annotation->contents(), record->bounds.topLeft()));
    }
    for (auto it = m_linkLayers.begin(); it != m_linkLayers.end();) {
        if (!wanted.contains(it.key())) {
            qDeleteAll(it.value());
            it = m_linkLayers.erase(it);
        } else {
            ++it;
        }
    }
    QGraphicsItem *host = m_view->hosts().host(overlay::HostLayer::PageSeparator);
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        QList<QGraphicsLineItem *> &lines = m_linkLayers[it.key()];
        while (lines.size() > it.value().size())
            delete lines.takeLast();
        for (qsizetype k = 0; k < it.value().size(); ++k) {
            if (k == lines.size()) {
                auto *line = new QGraphicsLineItem(host);
                QPen pen(QColor(0, 122, 255), 1);
                pen.setCosmetic(true);
                line->setPen(pen);
                lines.append(line);
            }
            lines[k]->setLine(it.value()[k]);
        }
        if (lines.isEmpty())
            m_linkLayers.remove(it.key());
    }
}

}  // namespace peninput
