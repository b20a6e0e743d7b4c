#pragma once

#include "ink/BrushBase.h"
#include "inkcanvas/LiveInk.h"
#include "peninput/StrokeTimeline.h"
#include "peninput/PointerTool.h"
#include "persistence/manager/SaveInterfaces.h"
#include "platform/store/ObjectID.h"

#include <QPointF>

#include <functional>
#include <memory>
#include <optional>

class QGraphicsItem;

namespace overlay {
class HostLayers;
struct IndexedRecord;
class RecordIndex;
class SceneLayers;
}  // namespace overlay

namespace peninput {

class StrokeSaver;

// The ink brushes (pens, markers, the highlighter, "HighlighterAndPen" drawing both at once): the live
// stroke on the note's draw or highlight host, or on the shown side of a flash card under the press, then
// stored through the StrokeSaver on release. A text highlighter's stroke highlights the page text along it
// instead. A cancel clears the live ink; the release that follows stores nothing.
class PenTool final : public PointerTool, private inkcanvas::BeautifulDrawingViewDelegate {
public:
    struct Parts {
        overlay::HostLayers *hosts = nullptr;
        overlay::SceneLayers *layers = nullptr;
        std::function<const overlay::RecordIndex &()> index;
        StrokeSaver *saver = nullptr;
        // The brush chosen now, and how the view shows the note.
        std::function<std::shared_ptr<ink::BrushBase>()> brush;
        std::function<double()> zoomScale;
        std::function<double()> devicePixelRatio;
        // The open note (none: strokes are not stored) and how it is scrolled.
        std::function<std::optional<store::ObjectID>()> note;
        std::function<std::optional<persistence::ViewState>()> scrollState;
        // A text highlighter's stroke ended: its samples (note coordinates) and colour.
        std::function<void(const QList<ink::LinePoint> &, const QColor &)> highlightText;
    };
    explicit PenTool(Parts parts);
    ~PenTool() override;

    void press(const ui::PointerSample &sample) override;
    void move(const QList<ui::PointerSample> &samples) override;
    void release() override;
    void cancel() override;

    // Whether a press began a stroke that has samples (the note closing stores it).
    bool hasPoints() const { return m_canvas && !m_canvas->points().isEmpty(); }
    inkcanvas::LiveInk *canvas() const { return m_canvas.get(); }
    inkcanvas::LiveInk *highlightCanvas() const { return m_highlightCanvas.get(); }
    const StrokeTimeline &timeline() const { return m_timeline; }

private:
    void drawingViewDidEndStroke() override {}
    // The host of the shown side of a flash card (its back picture and flip button hidden), or none.
    QGraphicsItem *flashCardSide(const overlay::IndexedRecord &card) const;
    inkcanvas::LiveInk *secondCanvas() const;

    Parts m_parts;
    std::unique_ptr<inkcanvas::LiveInk> m_canvas;
    std::unique_ptr<inkcanvas::LiveInk> m_highlightCanvas;
    StrokeTimeline m_timeline;
    QPointF m_last;
    QPointF m_drawOffset;
    std::optional<store::ObjectID> m_flashCard;
    bool m_isHighlighterAndPen = false;
    bool m_stylus = false;
    bool m_cancelled = false;
};

}  // namespace peninput
