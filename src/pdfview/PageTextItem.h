#pragma once

#include "annotations/AnnotationKinds.h"

#include <QColor>
#include <QGraphicsItem>
#include <QList>
#include <QRectF>

#include <optional>
#include <utility>
#include <vector>

namespace pdfview {

// A mark drawn over the page text, in note space.
struct DrawnMark {
    annotations::AnnotationKind kind = annotations::AnnotationKind::Highlight;
    QRectF noteRect;
    QColor colour;
};

// The page text's drawing on the canvas, above the pages and below the overlay: the shown markup
// (highlights filled, underlines and strike-outs as lines, links not drawn), the text selection or the
// live range of a drag, and the selection's two handles, in the application's selection colour of the
// look at the time of painting (so a switch between light and dark shows at the next repaint). Everything
// in note space.
class PageTextItem final : public QGraphicsItem {
public:
    PageTextItem();

    void setExtent(const QRectF &noteRect);
    void setMarks(std::vector<DrawnMark> marks);
    void setSelection(QList<QRectF> rects, std::optional<std::pair<QPointF, QPointF>> handles);

    const std::vector<DrawnMark> &marks() const { return m_marks; }
    const QList<QRectF> &selectionRects() const { return m_selection; }

    QRectF boundingRect() const override { return m_extent; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QRectF m_extent;
    std::vector<DrawnMark> m_marks;
    QList<QRectF> m_selection;
    std::optional<std::pair<QPointF, QPointF>> m_handles;
};

}  // namespace pdfview
