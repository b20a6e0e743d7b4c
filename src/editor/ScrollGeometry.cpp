/*
 * Computes scroll offsets, toolbar insets and whether a pan may drag the pane, from the numbers
 * passed in alone. The functions hold no state; canDragPane gives the editor's answer, which
 * paneMayDrag takes as its last word once its own edge and frame tests are done.
 */
#include "editor/ScrollGeometry.h"

#include <algorithm>
#include <cmath>

namespace editor {
namespace scrollgeometry {

double followZoomOffset(double y, double scale, double contentHeight, double boundsHeight, const QMarginsF &insets)
{
    const double wanted = y * scale - insets.top();
    const double largest = contentHeight - boundsHeight + insets.bottom();
    const double smallest = -insets.top();
    // With a top inset of 50, no bottom inset, content 500 and view 600, largest is -100 and
    // smallest -50, so the result is -50.
    return std::max(std::min(wanted, largest), smallest);
}

std::optional<QPointF> scrollRectIntoView(const RectIntoView &in)
{
    const QRectF &p = in.rectInView;
    const bool visible = p.x() >= 0 && p.width() <= in.bounds.width() && p.x() + p.width() <= in.bounds.width() &&
                         p.y() >= in.insets.top() && p.y() <= in.bounds.height() - in.insets.bottom();
    if (visible)
        return std::nullopt;
    double x = (in.rect.x() + in.rect.width() * 0.5) * in.scale - in.bounds.width() * 0.5;
    x = std::min(std::max(x, 0.0), in.contentSize.width() - in.bounds.width());
    // The extra half inset centres the rectangle in the area below the top inset: a centre at
    // 1000, scale 1, view 600 and inset 100 give 650, which shows it at 350, midway between 100
    // and 600.
    double y = (in.rect.y() + in.rect.height() * 0.5) * in.scale - in.bounds.height() * 0.5 - in.insets.top() * 0.5;
    y = std::max(std::min(y, in.contentSize.height() - in.bounds.height() + in.insets.bottom()), -in.insets.top());
    return QPointF(x, y);
}

std::optional<InsetFit> reconcileInsets(double contentHeight, double viewHeight, double topConstant,
                                        double bottomConstant, double toolbarTop, double toolbarBottom)
{
    // Adds back what the constants take away, so the comparison does not depend on the fit now in
    // force: a view of 700 with constants 50 and -50 gives 800.
    const double available = viewHeight + topConstant - bottomConstant;
    if (contentHeight < available) {
        if (std::abs(topConstant - toolbarTop) <= 1 && std::abs(bottomConstant + toolbarBottom) <= 1)
            return std::nullopt;
        return InsetFit{toolbarTop, -toolbarBottom, 0, 0};
    }
    if (std::abs(topConstant) <= 1 && std::abs(bottomConstant) <= 1)
        return std::nullopt;
    return InsetFit{0, 0, toolbarTop, toolbarBottom};
}

}  // namespace scrollgeometry

bool canDragPane(const PaneDragQuery &q)
{
    if (!q.isPan || !q.modeIsWaiting || q.toolChosen)
        return false;
    // An exact diagonal counts as vertical and is refused.
    if (std::abs(q.translation.x()) <= std::abs(q.translation.y()))
        return false;
    if (q.isNotebook.value_or(false))
        return q.textListScale <= 1;
    // A document without the flag is a PDF document.
    return !(q.pdfScale > q.pdfFitScale || q.mousePanning || q.selectionPanMayBegin);
}

bool paneMayDrag(const PaneEdgeQuery &q, bool editorAnswer)
{
    if (q.isPhone)
        return false;
    // Comes before the frame tests, so the strip works over the toolbar too and whatever the
    // editor answers.
    if (q.location.x() < paneDragEdgeWidth && q.justBegan && !q.fingerDrawing)
        return true;
    if (!q.editorFrame.contains(q.location) || q.toolbarFrame.contains(q.location))
        return false;
    return editorAnswer;
}

}  // namespace editor
