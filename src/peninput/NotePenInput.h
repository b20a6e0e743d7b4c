#pragma once

#include "peninput/DrawingTool.h"
#include "peninput/FloatingSelectionView.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class QEvent;
class QMouseEvent;
class QTabletEvent;
class QTouchEvent;

namespace canvas {
class NoteCanvasView;
}

namespace peninput {


// The pen input of one note canvas: the canvas's tablet, mouse and touch events
// (handed on by the editor's input dispatcher) turned into pointer samples for the FloatingSelectionView
// in note coordinates. Tablet moves
// arriving faster than the screen refreshes are batched per event-loop turn and handed over together
// (the newest last). Fingers on a touch screen draw too; a second finger cancels a stroke. Once a stylus has been seen only the stylus draws; the mouse then selects. Pinch and
// rotate gestures of the touchpad turn and scale the selection when there is one.
class NotePenInput final : public QObject, public FloatingSelectionViewDelegate {
    Q_OBJECT
public:
    NotePenInput(canvas::NoteCanvasView &canvas, overlay::FloatingView &view, persistence::PersistenceManager &manager,
                 QObject *parent = nullptr);
    ~NotePenInput() override;

    // Where the pen input reads the tool it draws with: the editor's one tool value (as the mode lets it
    // draw). Without a source it draws nothing.
    void setToolSource(std::function<DrawingTool()> source) { m_toolSource = std::move(source); }
    // Where an eraser that puts itself down (its options' auto-deselect) asks for the tool before it.
    void setEraserLeaver(std::function<void()> leave) { m_leaveEraser = std::move(leave); }
    DrawingTool tool() const { return m_toolSource ? m_toolSource() : DrawingTool::None; }
    // Called by the editor after its tool value may have changed what the pen input draws with: when it
    // did, strokes waiting for their save are written, a drawing tool drops the selection, and
    // toolChanged tells the followers (the pane's tool buttons).
    void followTool();
    // The brush of the Pen tool (the presets by default).
    void setPenBrush(std::shared_ptr<ink::BrushBase> brush);
    // Where the eraser reads its options (the eraser options panel); none: the defaults.
    void setEraserOptionsSource(std::function<std::optional<EraserOptions>()> source) { m_eraserOptions = std::move(source); }
    // Where connector drags go (the editor's connector session); without one a connector drag draws nothing.
    void setConnectorInput(ConnectorInput *input) { m_selectionView->setConnectorInput(input); }
    // Only the stylus draws: the toolbar's pen-only switch, off until the user turns it on. A stylus
    // seen on the canvas changes nothing here, so the switch always shows what the mouse may do.
    void setStylusOnly(bool stylusOnly) { m_stylusOnly = stylusOnly; }
    // Highlights the page text between two note points in a colour (a text highlighter's stroke ended);
    // without one such strokes leave nothing.
    using TextHighlighter = std::function<void(const QPointF &from, const QPointF &to, const QColor &colour)>;
    void setTextHighlighter(TextHighlighter highlighter) { m_textHighlighter = std::move(highlighter); }

    FloatingSelectionView &selectionView() { return *m_selectionView; }

    // FloatingSelectionViewDelegate
    // A drawing tool, or a stylus's eraser end down (it erases whatever the tool).
    bool isDrawingMode() const override { return tool() != DrawingTool::None || m_eraserEndDown; }
    std::shared_ptr<ink::BrushBase> selectedBrush() const override;
    std::optional<EraserOptions> eraserOptions() const override;
    bool shouldDrawWithPencil() const override;
    double zoomScale() const override;
    double devicePixelRatio() const override;
    void leaveEraser() override;
    void highlightTextAlongStroke(const QList<ink::LinePoint> &points, const QColor &colour) override;

    // The canvas's pointer events, handed on by the editor's input dispatcher (which decides, for a
    // press, whether the pen may begin a stroke: `mayBegin`). The moves and the release follow the
    // press. True when the pen took the event.
    bool tabletEvent(QTabletEvent &event, bool mayBegin);
    bool mouseEvent(QMouseEvent &event, bool mayBegin);
    // A touch screen's fingers, in the drawing modes.
    bool touchEvent(QTouchEvent &event);

signals:
    void toolChanged(peninput::DrawingTool tool);

private:
    bool pointer(const ui::PointerSample &sample);
    void flushMoves();
    QPointF notePoint(const QPointF &viewPoint) const;

    canvas::NoteCanvasView *m_canvas;
    overlay::FloatingView *m_view;
    std::unique_ptr<FloatingSelectionView> m_selectionView;
    std::function<DrawingTool()> m_toolSource;
    std::function<void()> m_leaveEraser;
    // The tool toolChanged last told, so that followTool tells only changes.
    DrawingTool m_toldTool = DrawingTool::None;
    // A stylus's eraser end is down while no tool draws: that stroke erases.
    bool m_eraserEndDown = false;
    std::shared_ptr<ink::BrushBase> m_pen;
    std::shared_ptr<ink::BrushBase> m_highlighter;
    std::shared_ptr<ink::BrushBase> m_eraser;
    std::shared_ptr<ink::BrushBase> m_connector;
    std::function<std::optional<EraserOptions>()> m_eraserOptions;
    bool m_stylusOnly = false;
    TextHighlighter m_textHighlighter;
    QList<ui::PointerSample> m_pendingMoves;
    QTimer m_batch;
    bool m_tabletDown = false;
    bool m_mouseDown = false;
};

}  // namespace peninput
