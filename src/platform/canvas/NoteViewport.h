#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace canvas {

// What part of a note the canvas shows: a scroll view's zoom scale, content offset and insets as one
// value, so every scroll call goes through the same arithmetic and tests drive it without a window.
//
// Content is the note at zoom 1, in points (NoteLayout's note space). The view shows zoomed content:
// the view's pixel p shows the note point (p + contentOffset) / zoomScale. Insets (in view pixels) add
// room around the zoomed content that the offset may scroll into, as a scroll view's content inset.
// Content narrower than the view stands centred horizontally.
class NoteViewport {
public:
    static constexpr double kDefaultMinimumZoom = 0.25;
    static constexpr double kDefaultMaximumZoom = 8;

    QSizeF viewSize() const { return m_viewSize; }
    void setViewSize(const QSizeF &size);
    // The view's top edge moved down by topMovedBy view pixels on screen and it took `size` (a bar above
    // it came, or went when negative): the content keeps its place on screen, so what lies under the
    // pointer stays there. A note scrolled to its top stays at the view's top instead.
    void setViewSizeKeepingPlace(const QSizeF &size, double topMovedBy);

    QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(const QSizeF &size);

    QMarginsF contentInsets() const { return m_insets; }
    void setContentInsets(const QMarginsF &insets);

    double zoomScale() const { return m_zoom; }
    double minimumZoomScale() const { return m_minimumZoom; }
    double maximumZoomScale() const { return m_maximumZoom; }
    // Limits that are not finite and positive are ignored; a maximum below the minimum is raised to it.
    // The zoom is clamped into the new limits around the view's top-left corner.
    void setZoomLimits(double minimum, double maximum);
    // The zoom setZoomScale(scale) takes: scale clamped into the limits (the current zoom for a scale
    // that is not positive).
    double clampedZoom(double scale) const;
    // The zoom clamped into the limits, keeping the note point under the view's top-left corner.
    void setZoomScale(double scale);
    // The zoom clamped into the limits, keeping the note point under viewPoint (view pixels) in place as
    // far as the offset's limits allow: what a pinch or Ctrl+wheel does.
    void zoomAround(const QPointF &viewPoint, double scale);

    QPointF contentOffset() const { return m_offset; }
    // The offset clamped into minimumOffset() .. maximumOffset().
    void setContentOffset(const QPointF &offset);
    // Moves the offset by delta view pixels, clamped.
    void scrollBy(const QPointF &delta);
    QPointF minimumOffset() const;
    QPointF maximumOffset() const;

    // Scrolls as little as possible so that the note rectangle is inside the view (its top-left corner
    // wins when it is larger than the view); nothing when it is visible already.
    void scrollRectToVisible(const QRectF &noteRect);

    // The note rectangle the view shows (may reach beyond the content into the insets).
    QRectF visibleNoteRect() const;
    QPointF notePointAt(const QPointF &viewPoint) const;
    QPointF viewPointOf(const QPointF &notePoint) const;

    bool operator==(const NoteViewport &other) const = default;

private:
    // The horizontal offset that centres content narrower than the view.
    double centringOffset() const;

    QSizeF m_viewSize;
    QSizeF m_contentSize;
    QMarginsF m_insets;
    double m_zoom = 1;
    double m_minimumZoom = kDefaultMinimumZoom;
    double m_maximumZoom = kDefaultMaximumZoom;
    QPointF m_offset;
};

}  // namespace canvas
