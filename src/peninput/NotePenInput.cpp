/*
 * Feeds one canvas's tablet, mouse and touch events to the selection view as samples in note
 * coordinates, and as its delegate answers what that view asks about brush, eraser options and
 * zoom. Tablet and mouse samples pass through pointer(), which queues moves until the timer, or
 * the next press, release or touch event, flushes them. Touch samples go straight to the view,
 * sorted by phase. The tool is not kept here but asked of its source each time, so followTool has
 * to be called for a change to be noticed.
 */
#include "peninput/NotePenInput.h"

#include "overlay/FloatingView.h"
#include "platform/canvas/NoteCanvasView.h"

#include <QMouseEvent>
#include <QTabletEvent>
#include <QTouchEvent>

namespace peninput {

namespace {

// The connector tool draws with the pen's colour and size.
std::shared_ptr<ink::BrushBase> connectorBrush(const ink::BrushBase &pen)
{
    // A copy, so renaming it leaves the pen's own brush as it is.
    auto connector = std::make_shared<ink::BrushBase>(pen);
    connector->name = values::BrushName::Connector;
    return connector;
}

// The highlighter tool marks with the marker preset at the width of a highlighter, its highlighterSize.
std::shared_ptr<ink::BrushBase> highlighterToolBrush()
{
    auto marker = ink::BrushBase::highlighterMarkerPreset(QString());
    marker->defaultBrushSize = marker->minBrushSize = marker->highlighterSize;
    return marker;
}

}  // namespace

NotePenInput::NotePenInput(canvas::NoteCanvasView &canvas, overlay::FloatingView &view,
                           persistence::PersistenceManager &manager, QObject *parent)
    : QObject(parent), m_canvas(&canvas), m_view(&view),
      m_selectionView(std::make_unique<FloatingSelectionView>(view, manager)),
      m_pen(ink::BrushBase::penPreset(QString())), m_highlighter(highlighterToolBrush()),
      m_eraser(ink::BrushBase::eraserPreset(QString())), m_connector(connectorBrush(*m_pen))
{
    m_selectionView->setDelegate(this);
    m_selectionView->installDrawingViews();
    // With a zero interval the timer fires when control returns to the event loop, so moves queued
    // in one turn are handed over in one call.
    m_batch.setSingleShot(true);
    m_batch.setInterval(0);
    connect(&m_batch, &QTimer::timeout, this, &NotePenInput::flushMoves);
}

NotePenInput::~NotePenInput() = default;

void NotePenInput::followTool()
{
    const DrawingTool now = tool();
    if (now == m_toldTool)
        return;
    // Strokes waiting for their save are written with the tool they were drawn with.
    m_selectionView->flushPendingStrokeSave();
    // Recorded before deselectAll and the signal, so a nested call from either finds the tool
    // unchanged and returns.
    m_toldTool = now;
    if (now != DrawingTool::None)
        m_view->deselectAll();
    emit toolChanged(now);
}

void NotePenInput::setPenBrush(std::shared_ptr<ink::BrushBase> brush)
{
    if (!brush)
        return;
    m_pen = std::move(brush);
    // The connector brush is a copy of the pen and would keep the old colour and size if it were
    // not rebuilt here.
    m_connector = connectorBrush(*m_pen);
}

std::shared_ptr<ink::BrushBase> NotePenInput::selectedBrush() const
{
    // Comes before the switch because the flag is set while the tool is None, which would
    // otherwise yield the pen.
    if (m_eraserEndDown)
        return m_eraser;
    switch (tool()) {
    case DrawingTool::Pen:
        return m_pen;
    case DrawingTool::Highlighter:
        return m_highlighter;
    case DrawingTool::Eraser:
        return m_eraser;
    case DrawingTool::Connector:
        return m_connector;
    case DrawingTool::None:
        break;
    }
    return m_pen;
}

std::optional<EraserOptions> NotePenInput::eraserOptions() const
{
    return m_eraserOptions ? m_eraserOptions() : std::nullopt;
}

bool NotePenInput::shouldDrawWithPencil() const
{
    return m_stylusOnly;
}

double NotePenInput::zoomScale() const
{
    return m_canvas->noteViewport().zoomScale();
}

double NotePenInput::devicePixelRatio() const
{
    return m_canvas->viewport()->devicePixelRatioF();
}

void NotePenInput::leaveEraser()
{
    if (m_leaveEraser)
        m_leaveEraser();
}

void NotePenInput::highlightTextAlongStroke(const QList<ink::LinePoint> &points, const QColor &colour)
{
    if (!m_textHighlighter || points.isEmpty())
        return;
    // From the first to the last sample, at their smoothed places.
    m_textHighlighter(QPointF(points.first().avx, points.first().avy), QPointF(points.last().avx, points.last().avy),
                      colour);
}

QPointF NotePenInput::notePoint(const QPointF &viewPoint) const
{
    return m_canvas->noteViewport().notePointAt(viewPoint);
}

void NotePenInput::flushMoves()
{
    // A press or release may already have flushed the queue, leaving the running timer to fire on
    // an empty list.
    if (m_pendingMoves.isEmpty())
        return;
    // Emptied before the handover, so a move queued during the call starts a new batch.
    const QList<ui::PointerSample> moves = std::exchange(m_pendingMoves, {});
    m_selectionView->touchesMoved(moves, 1);
}

bool NotePenInput::pointer(const ui::PointerSample &in)
{
    ui::PointerSample sample = in;
    sample.position = notePoint(in.position);
    switch (sample.phase) {
    case ui::PointerPhase::Began:
        // Queued moves belong before this press; the same order holds for release and cancel, or a
        // stroke's last moves would arrive after its end.
        flushMoves();
        return m_selectionView->touchesBegan({sample}, 1);
    case ui::PointerPhase::Moved:
        if (!m_selectionView->hasPrimaryTouch())
            return false;
        // Only the newest sample stays unmarked: of three queued moves, the first two end up
        // coalesced.
        if (!m_pendingMoves.isEmpty())
            m_pendingMoves.last().coalesced = true;
        m_pendingMoves.append(sample);
        if (!m_batch.isActive())
            m_batch.start();
        return true;
    case ui::PointerPhase::Ended:
        flushMoves();
        return m_selectionView->touchesEnded({sample}, 0);
    case ui::PointerPhase::Cancelled:
        flushMoves();
        return m_selectionView->touchesCancelled({sample}, 0);
    }
    return false;
}

bool NotePenInput::tabletEvent(QTabletEvent &event, bool mayBegin)
{
    if (!m_view->isOpen())
        return false;
    const ui::PointerSample sample = ui::sampleFromTabletEvent(event, ui::monotonicMicroseconds());
    // Set even when the press is refused below, so that mouse events arriving while the stylus is
    // down are not taken for real ones.
    if (sample.phase == ui::PointerPhase::Began)
        m_tabletDown = true;
    if (sample.phase == ui::PointerPhase::Moved && !m_tabletDown)
        return false;  // hovering
    if (sample.phase == ui::PointerPhase::Ended || sample.phase == ui::PointerPhase::Cancelled)
        m_tabletDown = false;
    // The rest of a stroke follows its press; a press begins one only where the route says so (the
    // eraser end erases whatever the tool).
    if (sample.phase == ui::PointerPhase::Began ? !mayBegin
                                                : !isDrawingMode() && sample.type != ui::PointerType::Eraser)
        return false;
    // Must be set before pointer() runs, since isDrawingMode and selectedBrush read it while the
    // press is handled.
    if (sample.type == ui::PointerType::Eraser && sample.phase == ui::PointerPhase::Began && tool() == DrawingTool::None)
        m_eraserEndDown = true;
    const bool taken = pointer(sample);
    // Covers a release, a cancelled stroke and a press the view did not take: in each case no
    // primary touch remains.
    if (m_eraserEndDown && !m_selectionView->hasPrimaryTouch())
        m_eraserEndDown = false;
    if (taken)
        event.accept();
    return taken;
}

bool NotePenInput::touchEvent(QTouchEvent &event)
{
    if (!m_view->isOpen())
        return false;
    // Tablet or mouse moves still queued are older than these touches and go first.
    flushMoves();
    QList<ui::PointerSample> began, moved, ended, cancelled;
    for (ui::PointerSample sample : ui::samplesFromTouchEvent(event, ui::monotonicMicroseconds())) {
        sample.position = notePoint(sample.position);
        switch (sample.phase) {
        case ui::PointerPhase::Began:
            began.append(sample);
            break;
        case ui::PointerPhase::Moved:
            moved.append(sample);
            break;
        case ui::PointerPhase::Ended:
            ended.append(sample);
            break;
        case ui::PointerPhase::Cancelled:
            cancelled.append(sample);
            break;
        }
    }
    // Counts the fingers that remain on the screen: when one of two lifts, the view is told 1.
    int down = 0;
    for (const QEventPoint &point : event.points())
        down += point.state() != QEventPoint::State::Released;
    if (event.type() == QEvent::TouchCancel)
        down = 0;
    if (!began.isEmpty())
        m_selectionView->touchesBegan(began, down);
    if (!moved.isEmpty())
        m_selectionView->touchesMoved(moved, down);
    if (!ended.isEmpty())
        m_selectionView->touchesEnded(ended, down);
    if (!cancelled.isEmpty())
        m_selectionView->touchesCancelled(cancelled, down);
    // Accepted whatever the view answered, because Qt delivers the rest of a touch sequence only
    // if its begin was accepted.
    event.accept();
    return true;
}

bool NotePenInput::mouseEvent(QMouseEvent &mouse, bool mayBegin)
{
    if (!m_view->isOpen())
        return false;
    const QEvent::Type type = mouse.type();
    const ui::PointerSample sample = ui::sampleFromMouseEvent(mouse, ui::monotonicMicroseconds());
    // Mouse events Qt makes from tablet or touch input were handled as such.
    if (sample.type != ui::PointerType::Mouse || m_tabletDown)
        return m_selectionView->hasPrimaryTouch();
    // A move reports no button of its own, so it is exempt here and judged by the held buttons
    // next.
    if (type != QEvent::MouseMove && mouse.button() != Qt::LeftButton)
        return false;
    if (type == QEvent::MouseMove && !(mouse.buttons() & Qt::LeftButton))
        return false;
    if (type == QEvent::MouseButtonPress && !mayBegin)
        return false;
    // After a refused press there is no primary touch, so its moves and release are left to others
    // too.
    if (type != QEvent::MouseButtonPress && !m_selectionView->hasPrimaryTouch())
        return false;
    return pointer(sample);
}

}  // namespace peninput
