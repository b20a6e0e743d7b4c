#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace editor {

// The scrolling answers of the editor, as plain arithmetic on the one scrolling surface's numbers.
namespace scrollgeometry {

// The vertical offset that shows unscaled content position `y` at the top: y × scale less the top inset,
// kept between minus the top inset and the content height less the view height plus the bottom inset
// (the lower limit wins when content is shorter than the view).
double followZoomOffset(double y, double scale, double contentHeight, double boundsHeight, const QMarginsF &insets);

struct RectIntoView {
    QRectF rect;        // in unscaled note coordinates
    QRectF rectInView;  // the same rectangle in the view's coordinates
    double scale = 1;
    QSizeF bounds;       // the view's size
    QMarginsF insets;    // the content insets
    QSizeF contentSize;  // scaled
};
// The content offset that centres `rect` in the view, or none when it already counts as visible: inside
// the view horizontally and its top edge between the top inset and the bottom inset (only the top edge
// is tested vertically). Clamped to the content, the top reaching minus the top inset.
std::optional<QPointF> scrollRectIntoView(const RectIntoView &input);

// The editor's place between the toolbars that lie over it. A note taller than the space fills the pane
// with the toolbars' heights as content insets; a shorter one sits between the toolbars with no insets.
struct InsetFit {
    double topConstant = 0;     // the editor's top edge below the pane's top
    double bottomConstant = 0;  // the editor's bottom edge against the pane's bottom (negative: above it)
    double topInset = 0;
    double bottomInset = 0;
    bool operator==(const InsetFit &) const = default;
};
// What to change, or none when the constants are already within 1 point of their target.
std::optional<InsetFit> reconcileInsets(double contentHeight, double viewHeight, double topConstant,
                                        double bottomConstant, double toolbarTop, double toolbarBottom);

}  // namespace scrollgeometry

// May a pan drag the note pane sideways?
struct PaneDragQuery {
    bool isPan = true;
    bool modeIsWaiting = true;
    QPointF translation;
    std::optional<bool> isNotebook;  // absent: a PDF document
    double textListScale = 1;
    double pdfScale = 1;
    double pdfFitScale = 1;
    bool mousePanning = false;         // a mouse pan over the page view has begun
    bool selectionPanMayBegin = false;  // a text selection may begin where the pan is
    // A tool is chosen (text, shapes, stamps, ...): a drag that starts on the page is the tool's.
    bool toolChosen = false;
};
// Only a horizontal pan in the idle mode with no tool chosen; a notebook not zoomed in; a PDF document at
// or below its fit scale, with no mouse pan or text selection beginning there.
bool canDragPane(const PaneDragQuery &query);

// The container's part: a pan beginning in the strip along the pane's left edge drags it (unless the
// editor draws with a finger); elsewhere only on the editor, not on the toolbar, and as the editor says.
inline constexpr double paneDragEdgeWidth = 20.0;
struct PaneEdgeQuery {
    bool isPhone = false;
    QPointF location;
    bool justBegan = false;
    bool fingerDrawing = false;
    QRectF editorFrame;
    QRectF toolbarFrame;
};
bool paneMayDrag(const PaneEdgeQuery &query, bool editorAnswer);

}  // namespace editor
