/*
 * Routes canvas input to one drawing tool per stroke, and draws the lasso outline and the link
 * underlines. A touch that begins a stroke fixes its pointer in m_primary and its tool in
 * m_active; moves feed that tool the pointer's own samples, and the lift releases the tool and
 * clears both. A second touch cancels pen and eraser work but leaves the pointer held. The saver
 * is told when a stroke starts and ends, so a path that leaves a stroke has to tell it as well.
 */
#include "peninput/FloatingSelectionView.h"

#include "inkcanvas/PenState.h"
#include "overlay/FloatingView.h"
#include "overlay/SceneLayers.h"
#include "overlay/SelectionGeometry.h"
#include "peninput/LinkUnderlines.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDebug>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QPen>

namespace peninput {

using values::BrushName;

// One list for the whole process, made on first use and handed out for writing, so a change
// through one caller is seen by the others. The drawn outline follows only when refreshLassoLayer
// runs.
QList<QPointF> &selectionLassoPoints()
{
    static QList<QPointF> points;
    return points;
}

StrokeSaver::Overlay strokeSaverOverlay(overlay::FloatingView &view)
{
    // The QPointer goes null when the view is destroyed, so the question whether it is open is
    // then answered with false instead of reading a dead view.
    return {&view.layers(), [view = QPointer<overlay::FloatingView>(&view)] { return view && view->isOpen(); }};
}

EraserSession::Parts eraserSessionParts(overlay::FloatingView &view)
{
    // Deletion goes through the view's selection, so the erased records must be selected before
    // the delete command runs. The view is captured as a plain pointer and has to outlive the
    // session.
    return {&view.index(), &view.layers(), [view = &view](const QStringList &recordNames) {
                view->setSelection(recordNames);
                view->selectionCommands().deleteSelection();
            }};
}

// The tools' callbacks look m_delegate up on each call, so the delegate of that moment answers,
// and without one they fall back to the defaults or do nothing.
FloatingSelectionView::FloatingSelectionView(overlay::FloatingView &view, persistence::PersistenceManager &manager,
                                             QObject *parent)
    : QObject(parent), m_view(&view), m_manager(&manager),
      m_saver(std::make_unique<StrokeSaver>(manager, strokeSaverOverlay(view), this)), m_eraser(eraserSessionParts(view)),
      m_eraserTool(EraserTool::Parts{
          &m_eraser, [this] { return m_delegate ? m_delegate->eraserOptions() : std::nullopt; },
          [this] {
              if (m_delegate)
                  m_delegate->leaveEraser();
          },
          [this] { refreshLassoLayer(); },
          [this] {
              refreshLassoLayer();
              refreshLinkLayers();
          }})
{
    // Fades a link's underlines together with its record. QHash::value gives an empty list for a
    // record without underlines, so other kinds pass through without effect.
    m_eraser.setFadeListener([this](const QString &name, double opacity) {
        for (QGraphicsLineItem *line : m_linkLayers.value(name))
            line->setOpacity(opacity);
    });
}

FloatingSelectionView::~FloatingSelectionView()
{
    // The saver's queue is waited for before anything is taken down. The items deleted next are
    // children of the view's host items, which delete their children themselves, so this has to
    // run while those hosts still exist.
    m_saver->waitForQueue();
    delete m_selectorLayer;
    for (const auto &lines : std::as_const(m_linkLayers))
        qDeleteAll(lines);
}

void FloatingSelectionView::installDrawingViews()
{
    // The pen tool is built at the first stroke and kept; later calls leave it alone, so pointers
    // to it in m_active stay valid.
    if (m_penTool)
        return;
    PenTool::Parts parts;
    parts.hosts = &m_view->hosts();
    parts.layers = &m_view->layers();
    parts.index = [this]() -> const overlay::RecordIndex & { return m_view->index(); };
    parts.saver = m_saver.get();
    parts.brush = [this] { return m_delegate->selectedBrush(); };
    parts.zoomScale = [this] { return m_delegate ? m_delegate->zoomScale() : 1.0; };
    parts.devicePixelRatio = [this] { return m_delegate ? m_delegate->devicePixelRatio() : 1.0; };
    parts.note = [this]() -> std::optional<store::ObjectID> {
        if (!m_view->section())
            return std::nullopt;
        return m_view->section()->objectID();
    };
    parts.scrollState = [this] { return m_view->currentScrollState(); };
    parts.highlightText = [this](const QList<ink::LinePoint> &points, const QColor &colour) {
        if (m_delegate)
            m_delegate->highlightTextAlongStroke(points, colour);
    };
    m_penTool = std::make_unique<PenTool>(std::move(parts));
}

bool FloatingSelectionView::passesPencilRule(const ui::PointerSample &sample) const
{
    // Without a delegate, or with the pencil setting off, every pointer may draw; otherwise only a
    // pen's tip or its eraser end.
    if (!m_delegate || !m_delegate->shouldDrawWithPencil())
        return true;
    return sample.type == ui::PointerType::Pen || sample.type == ui::PointerType::Eraser;
}

std::optional<ui::PointerSample> FloatingSelectionView::primaryIn(const QList<ui::PointerSample> &samples) const
{
    if (!m_primary)
        return std::nullopt;
    // Searched from the newest sample back, so the latest position wins. An exact match of id and
    // type is tried before the looser stylus match below.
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
    // The eraser end erases whatever brush is chosen.
    if (sample.type == ui::PointerType::Eraser)
        return true;
    const auto brush = m_delegate ? m_delegate->selectedBrush() : nullptr;
    return brush && brush->name == BrushName::Eraser;
}

bool FloatingSelectionView::touchesBegan(const QList<ui::PointerSample> &samples, int touchesDown)
{
    if (!m_delegate || !m_delegate->isDrawingMode() || samples.isEmpty())
        return false;
    // Set before the pencil rule is asked, so even a refused finger counts as a stroke in progress
    // until touchesEnded sees the last touch lift and calls strokeEnded.
    m_saver->setStrokeInProgress(true);
    if (m_moved && touchesDown > 1) {
        // A second finger came down during a moving stroke.
        flushPendingStrokeSave();
        cancelForSecondFinger();
        return true;
    }
    // A refused finger is still reported as handled, but no stroke begins.
    if (!passesPencilRule(samples.first()))
        return true;
    beginStroke(samples.first(), touchesDown);
    return true;
}

void FloatingSelectionView::beginStroke(const ui::PointerSample &sample, int touchesDown)
{
    // Only a lone touch starts a stroke, and a pointer already held keeps its stroke until
    // resetTouch.
    if (touchesDown != 1 || m_primary)
        return;
    installDrawingViews();
    m_primary = PrimaryTouch{sample.id, sample.type, sample.position};
    m_drawCancelledByTwoFinger = false;
    m_editState = NORMAL_DRAWING;
    const std::shared_ptr<ink::BrushBase> brush = m_delegate->selectedBrush();
    if (!brush) {
        // The pointer is let go again, or the next touch would be turned away as a second one.
        m_primary.reset();
        m_editState = 0;
        return;
    }
    // The tool of the brush chosen now drives this pointer until it lifts.
    if (brush->name == BrushName::Connector && sample.type != ui::PointerType::Eraser) {
        // This case comes before the flash cards, so a connector can start on top of a flip
        // button. A pen's eraser end skips it and erases even with the connector brush chosen.
        m_editState = CONNECTOR_CREATING;
        m_active = &m_connectorTool;
    } else if (m_view->flashCards().toggleAt(sample.position)) {
        // A pen touching a flash card's flip button turns the card over and draws nothing.
        m_editState = 0;
        // m_primary stays set while m_active stays null: the pointer is held until it lifts, its
        // moves draw nothing, and finishTouch has no tool to release.
        return;
    } else if (usesEraser(sample)) {
        m_active = &m_eraserTool;
    } else {
        m_active = m_penTool.get();
    }
    m_active->press(sample);
    m_saver->setStrokeInProgress(true);
}

bool FloatingSelectionView::touchesMoved(const QList<ui::PointerSample> &samples, int touchesDown)
{
    if (!m_delegate || !m_delegate->isDrawingMode() || samples.isEmpty())
        return false;
    // The first move of a sequence skips the pencil rule. That draws nothing for a refused finger,
    // because moveStroke stops without a primary pointer. Later moves pass when the rule allows
    // the last sample or the primary pointer is among the samples.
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
    // The connector is served before the checks for a second finger, so neither more touches nor
    // the cancelled flag stops its drag.
    if (m_active == &m_connectorTool) {
        m_connectorTool.move({*primary});
        return;
    }
    if (touchesDown > 1) {
        cancelForSecondFinger();
        return;
    }
    // The flag holds until the next beginStroke, so lifting the second finger does not resume the
    // cancelled stroke.
    if (m_drawCancelledByTwoFinger || !m_active)
        return;
    // The eraser sweeps on from its last position and needs just the newest sample, while the pen
    // gets the samples in between as well.
    if (m_active == &m_eraserTool) {
        m_eraserTool.move({*primary});
    } else {
        // The frame's samples of the primary pointer, oldest first.
        QList<ui::PointerSample> own;
        for (const ui::PointerSample &sample : samples)
            if (sample.id == m_primary->id)
                own.append(sample);
        m_active->move(own);
    }
    m_primary->last = primary->position;
}

void FloatingSelectionView::cancelForSecondFinger()
{
    if (m_saver->countdown() > 0)
        flushPendingStrokeSave();
    // The live ink goes and the eraser's marks come back, whichever tool has the pointer.
    if (m_penTool)
        m_penTool->cancel();
    // When another tool has the pointer the eraser has no marks to restore, and its cancelled flag
    // is cleared by its next press.
    m_eraserTool.cancel();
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
        // True while the drawing pointer is still held: with a pen drawing, a resting finger that
        // lifts is handled here and the stroke goes on.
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
    // A cancelled touch ends the stroke as a lift does, so the tool is released: eraser marks are
    // committed unless a second finger cancelled them before.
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
    // Ink is finished whatever mode the editor is in now, so drawing never stays blocked; a pen press
    // that drew nothing after the drawing modes ended leaves the save as it is.
    if (m_active && (m_active != m_penTool.get() || drawing || m_penTool->hasPoints()))
        m_active->release();
    // The tool is released before m_active is cleared, and the saver hears of the end last, when
    // the pointer is free for a new stroke.
    resetTouch();
    m_saver->strokeEnded();
}

void FloatingSelectionView::resetTouch()
{
    m_primary.reset();
    m_editState = 0;
    m_active = nullptr;
}

void FloatingSelectionView::flushPendingStrokeSave(std::function<void()> continuation)
{
    m_saver->flush(std::move(continuation));
}

void FloatingSelectionView::flushBeforeClosing()
{
    // Only pen ink is finished here; an eraser or connector drag merely loses its pointer. The
    // release has to come before resetTouch, which clears m_active, and before flushNow.
    if (m_primary && m_active == m_penTool.get() && m_penTool->hasPoints())
        m_penTool->release();
    resetTouch();
    m_saver->setStrokeInProgress(false);
    m_saver->flushNow();
}

void FloatingSelectionView::refreshLassoLayer()
{
    if (m_delegate && m_delegate->isThumbnailOverlay())
        return;
    const QPolygonF run(overlay::lassoLoop(selectionLassoPoints()));
    // The pointer is nulled with the item, so the next outline makes a new one rather than using a
    // deleted one.
    if (run.isEmpty()) {
        delete m_selectorLayer;
        m_selectorLayer = nullptr;
        return;
    }
    if (!m_selectorLayer) {
        m_selectorLayer = new QGraphicsPathItem(m_view->hosts().root());
        // Far above ordinary z values, so the outline is drawn over its siblings under the root.
        m_selectorLayer->setZValue(1e12);
    }
    QPainterPath path;
    path.moveTo(run.first());
    // A path of one moveTo has nothing to stroke, so a single point gets a line to itself.
    if (run.size() == 1)
        path.lineTo(run.first());
    for (qsizetype i = 1; i < run.size(); ++i)
        path.lineTo(run[i]);
    // m_editState is non-zero while a stroke is drawn: the outline stays open then and is closed
    // by a refresh between strokes.
    if (m_editState == 0)
        path.closeSubpath();
    QPen pen(Qt::black, 2);
    pen.setDashPattern({4, 4});  // 8 and 8 units at a width of 2
    m_selectorLayer->setPen(pen);
    m_selectorLayer->setBrush(Qt::NoBrush);
    m_selectorLayer->setPath(path);
}

// Counts underline items, not links: a link with three lines adds 3.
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
    // Works in three steps: collect the lines each link should show, drop the items of records no
    // longer wanted, then fit the remaining items to the lines. Items are reused, so a refresh
    // without changes creates and deletes none.
    QHash<QString, QList<QLineF>> wanted;
    auto context = m_manager->mainThreadManagedObjectContext();
    for (const overlay::IndexedRecord *record : m_view->index().tapCandidates()) {
        if (record->isGroup || record->kind != annotations::AnnotationKind::Link)
            continue;
        // The cast gives null for a missing object or one of another type. Such a record, like one
        // without contents, gets no entry in `wanted`, so underlines it had are removed below.
        auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(context->objectWithID(record->objectID));
        if (!annotation || !annotation->contents())
            continue;
        wanted.insert(record->recordName, linkUnderlines(*annotation->contents(), record->bounds.topLeft()));
    }
    for (auto it = m_linkLayers.begin(); it != m_linkLayers.end();) {
        if (!wanted.contains(it.key())) {
            qDeleteAll(it.value());
            // erase returns the next entry, so the iterator is stepped only in the other branch.
            it = m_linkLayers.erase(it);
        } else {
            ++it;
        }
    }
    QGraphicsItem *host = m_view->hosts().host(overlay::HostLayer::PageSeparator);
    for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
        // operator[] adds an empty list for a link seen for the first time.
        QList<QGraphicsLineItem *> &lines = m_linkLayers[it.key()];
        // Surplus items go from the end: a link that shrinks from 3 lines to 2 loses its last, and
        // one that grows from 1 to 3 gets two new items in the loop below.
        while (lines.size() > it.value().size())
            delete lines.takeLast();
        for (qsizetype k = 0; k < it.value().size(); ++k) {
            if (k == lines.size()) {
                auto *line = new QGraphicsLineItem(host);
                QPen pen(QColor(0, 122, 255), 1);
                // A cosmetic pen keeps its width of 1 pixel at any zoom.
                pen.setCosmetic(true);
                line->setPen(pen);
                lines.append(line);
            }
            lines[k]->setLine(it.value()[k]);
        }
        // A link without lines keeps no entry. The removal has to come last, since `lines` refers
        // into the entry it takes away.
        if (lines.isEmpty())
            m_linkLayers.remove(it.key());
    }
}

}  // namespace peninput
