#pragma once

#include "transform/HandleCandidates.h"
#include "transform/SelectionFrame.h"

#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>

namespace transform {

// The margin between a text box's frame and its drawn outline.
inline constexpr double editBoxInset = 10;

// The view a content edit shows in its box: the paragraph editor (a text view) or an image.
struct EditBoxView {
    bool isTextView = false;
    bool isParagraphEditor = false;  // the in-place paragraph editor: its height follows its text
    QRectF frame;                    // in overlay coordinates (its unturned bounds around its centre)
    double rotation = 0;             // degrees, the view's transform
    std::optional<int> lineCount;
    // The height the text needs at a width (paragraph editor); none: the height is kept.
    std::function<double(double width)> fittingHeight;
};

// The state of the open content edit of a PDF page (one per process in the content editor).
struct PDFEditVariables {
    std::optional<EditBoxView> view;  // none while no content edit is open
    QRectF bound;
    double rotationAngle = 0;  // degrees
    bool boundChanged = false;
};

// The drag states of the content-edit box.
enum class EditBoxDragState { None, Expanding, Moving, Rotating };

// One-finger move, handle resize and (images only) rotation of the content-edit box. Each step changes
// the box and its view; the content editor writes the edit into the PDF later. The page-area rule and
// the redraw of the box frame are the caller's, given as functions.
class EditBoxDrag {
public:
    // Keeps a rectangle (turned by an angle) inside the pages; without it, moves are free.
    std::function<QRectF(const QRectF &, double angle)> keepInsidePages;

    // Decides what a drag starting at `point` grabs (false: nothing, the state is left as it was when no
    // content edit is open, else set to None). The box's outline is grown by 20 / zoom (plus the inset for
    // a text view); outside it, only the handle rectangles (grown by 20 / zoom) count.
    bool begin(PDFEditVariables &box, const QPointF &point, double zoom, const HandleRects &handles);
    void resize(PDFEditVariables &box, const QPointF &point);
    void rotate(PDFEditVariables &box, const QPointF &point);
    void move(PDFEditVariables &box, const QPointF &point);
    void end() { m_state = EditBoxDragState::None; }

    EditBoxDragState state() const { return m_state; }
    int handle() const { return m_handle; }
    QSizeF originalSize() const { return {m_originalWidth, m_originalHeight}; }

private:
    void placeView(PDFEditVariables &box, const QRectF &rect, double inset);

    EditBoxDragState m_state = EditBoxDragState::None;
    QPointF m_mouseDownPoint;
    QRectF m_mouseDownRt;
    int m_handle = -1;
    double m_originalWidth = 0;
    double m_originalHeight = 0;
    double m_zoom = 1;
};

}  // namespace transform
