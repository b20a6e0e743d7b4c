#pragma once

#include "ink/BrushBase.h"
#include "inkcanvas/LiveInk.h"
#include "peninput/ConnectorTool.h"
#include "peninput/EraserOptions.h"
#include "peninput/EraserSession.h"
#include "peninput/EraserTool.h"
#include "peninput/PenTool.h"
#include "peninput/StrokeSaver.h"
#include "platform/ui/PointerSample.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>

#include <functional>
#include <memory>
#include <optional>

class QGraphicsItem;
class QGraphicsPathItem;
class QGraphicsLineItem;

namespace overlay {
class FloatingView;
struct IndexedRecord;
}
namespace persistence {
class PersistenceManager;
}

namespace peninput {

// What the pen input asks of the editor.
class FloatingSelectionViewDelegate {
public:
    virtual ~FloatingSelectionViewDelegate() = default;
    // One of the two drawing modes (and not replaying).
    virtual bool isDrawingMode() const = 0;
    virtual std::shared_ptr<ink::BrushBase> selectedBrush() const = 0;
    // The eraser options controller's options; nothing without a controller.
    virtual std::optional<EraserOptions> eraserOptions() const { return std::nullopt; }
    // Only a stylus draws.
    virtual bool shouldDrawWithPencil() const { return false; }
    virtual double zoomScale() const { return 1; }
    virtual double devicePixelRatio() const { return 1; }
    // The eraser erased and the options ask the tool to switch back to the previous brush.
    virtual void leaveEraser() {}
    virtual bool isThumbnailOverlay() const { return false; }
    // A stroke of a brush that highlights text ended: highlight the page text from the first to the last
    // of its samples (note coordinates) in the brush's colour. Nothing of the stroke is stored as ink.
    virtual void highlightTextAlongStroke(const QList<ink::LinePoint> &points, const QColor &colour)
    {
        (void)points;
        (void)colour;
    }
};

// The overlay's pieces a stroke saver shows stored strokes through: its scene layers while a note is
// open; a saver that outlives the overlay leaves them alone.
StrokeSaver::Overlay strokeSaverOverlay(overlay::FloatingView &view);
// The overlay's pieces an eraser stroke works on: its index (completed now), its scene layers, and the
// deletion of the erased records as the selection's one undoable delete.
EraserSession::Parts eraserSessionParts(overlay::FloatingView &view);

// The lasso path shared by the overlay and the pen input, in note coordinates; a point with both
// coordinates negative is a break between runs. Main thread only.
QList<QPointF> &selectionLassoPoints();

// The pen input of the open note, lying over the overlay: takes the pointers while the editor is in a
// drawing mode, keeps the one pointer that draws (the stylus rule, a second finger cancelling), and hands
// its press, moves and release to the tool of the brush chosen at the press: PenTool (live and stored
// ink), EraserTool (eraser sweeps) or ConnectorTool; a press on a flash card's flip button turns the card
// instead. Draws the lasso and the link underlines. Pointer samples come in note coordinates. Main thread
// only.
class FloatingSelectionView final : public QObject {
    Q_OBJECT
public:
    // The edit state of the pointer down: 0 (none), a stroke or an eraser sweep, or a connector.
    static constexpr int NORMAL_DRAWING = 2, CONNECTOR_CREATING = 10;

    FloatingSelectionView(overlay::FloatingView &view, persistence::PersistenceManager &manager,
                          QObject *parent = nullptr);
    ~FloatingSelectionView() override;

    void setDelegate(FloatingSelectionViewDelegate *delegate) { m_delegate = delegate; }
    void setConnectorInput(ConnectorInput *input) { m_connectorTool.setInput(input); }
    // Makes the pen tool and its two ink canvases once; again does nothing.
    void installDrawingViews();

    // The pointers of one event: its samples (several for multi-touch); for a moving pointer the
    // coalesced samples of the frame come first and the newest last. Returns whether the pen input took
    // the event (false: it belongs to the views below).
    bool touchesBegan(const QList<ui::PointerSample> &samples, int touchesDown);
    bool touchesMoved(const QList<ui::PointerSample> &samples, int touchesDown);
    bool touchesEnded(const QList<ui::PointerSample> &samples, int touchesDown);
    bool touchesCancelled(const QList<ui::PointerSample> &samples, int touchesDown);

    // Saves the pending strokes now, then runs the continuation (never dropped).
    void flushPendingStrokeSave(std::function<void()> continuation = {});
    // Before the window closes or the note changes: waits for the strokes and writes them.
    void flushBeforeClosing();

    void refreshLassoLayer();
    void refreshLinkLayers();

    int selectionEditState() const { return m_editState; }
    bool strokeInProgress() const { return m_saver->strokeInProgress(); }
    bool hasPrimaryTouch() const { return m_primary.has_value(); }
    StrokeSaver &saver() { return *m_saver; }
    EraserSession &eraser() { return m_eraser; }
    inkcanvas::LiveInk *beautifulDrawingView() const { return m_penTool ? m_penTool->canvas() : nullptr; }
    inkcanvas::LiveInk *highlightDrawView() const
    {
        return m_penTool ? m_penTool->highlightCanvas() : nullptr;
    }
    QGraphicsPathItem *selectorLayer() const { return m_selectorLayer; }
    int linkLayerCount() const;

private:
    struct PrimaryTouch {
        int id = 0;
        ui::PointerType type = ui::PointerType::Mouse;
        QPointF last;
        bool isStylus() const { return type == ui::PointerType::Pen || type == ui::PointerType::Eraser; }
    };

    bool passesPencilRule(const ui::PointerSample &sample) const;
    void beginStroke(const ui::PointerSample &sample, int touchesDown);
    void moveStroke(const QList<ui::PointerSample> &samples, int touchesDown);
    void finishTouch(const QList<ui::PointerSample> &samples);
    void cancelForSecondFinger();
    std::optional<ui::PointerSample> primaryIn(const QList<ui::PointerSample> &samples) const;
    bool usesEraser(const ui::PointerSample &sample) const;
    void resetTouch();

    overlay::FloatingView *m_view;
    persistence::PersistenceManager *m_manager;
    FloatingSelectionViewDelegate *m_delegate = nullptr;
    std::unique_ptr<StrokeSaver> m_saver;
    EraserSession m_eraser;
    // The tools, and the one the pointer down drives (none between strokes, or for a card's flip).
    std::unique_ptr<PenTool> m_penTool;
    EraserTool m_eraserTool;
    ConnectorTool m_connectorTool;
    PointerTool *m_active = nullptr;
    std::optional<PrimaryTouch> m_primary;
    int m_editState = 0;
    bool m_moved = false;
    bool m_drawCancelledByTwoFinger = false;
    QGraphicsPathItem *m_selectorLayer = nullptr;
    QHash<QString, QList<QGraphicsLineItem *>> m_linkLayers;
};

}  // namespace peninput
