#pragma once

#include "toolbars/pickers/SwatchStripLayout.h"

#include <QPoint>
#include <QWidget>

#include <functional>

class QMimeData;

namespace toolbars {

// The drag payload of a palette colour: its record name, as text and under this type (which only the
// list it came from accepts).
inline constexpr char kPaletteColourMimeType[] = "application/x-inkwarden-palette-colour";

// A sideways list of square swatches (the colour and size lists). Owners give the number of cells and
// how to paint one; clicks report the row, the wheel scrolls, and an end with cells out of view shows a
// button that pages them into view. With dragging on, a colour dragged within
// the list asks its owner to move it; drags from anywhere else are refused.
class SwatchStrip : public QWidget {
    Q_OBJECT
public:
    using CellPainter = std::function<void(QPainter &, const QRectF &cell, int row, bool marked)>;

    explicit SwatchStrip(QWidget *parent = nullptr);

    void setCount(int count);
    int count() const { return m_layout.count; }
    void setCellPainter(CellPainter painter) { m_painter = std::move(painter); update(); }
    void setMarkedRow(int row);
    int markedRow() const { return m_markedRow; }
    const SwatchStripLayout &stripLayout() const { return m_layout; }
    // Cells `cellWidth` wide (0: square), `spacing` apart.
    void setCellGeometry(double cellWidth, double spacing);
    // Scrolls so that `row` sits in the horizontal centre (as far as the ends allow).
    void scrollRowToCentre(int row);

    // Dragging: `dragText` gives a row's payload (empty: the row cannot be dragged).
    void setDragText(std::function<QString(int row)> dragText);

    QSize sizeHint() const override { return {300, 44}; }

signals:
    void rowClicked(int row);
    void dragStarted();
    void dragEnded();
    // A drag from this list dropped into gap `gap` (0 … count) of the list as it was.
    void moveRequested(int sourceRow, int gap);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void startDrag(int row);
    void paintScrollButtons(QPainter &painter) const;

    SwatchStripLayout m_layout;
    CellPainter m_painter;
    std::function<QString(int)> m_dragText;
    int m_markedRow = -1;
    int m_pressedRow = -1;
    QPoint m_pressPosition;
    int m_draggedRow = -1;
    int m_dropGap = -1;
};

// A palette colour's cell (ColorCollectionViewCell): the colour swatch of OvalDrawing, the selected ring
// when marked; an entry of type 1 is never drawn marked.
void paintColourSwatch(QPainter &painter, const QRectF &cell, const QColor &color, bool marked, int type = 0);
// A brush size's cell (SizeCollectionViewCell): the size dot of OvalDrawing, the selected ring when marked.
void paintSizeSwatch(QPainter &painter, const QRectF &cell, double size, bool marked);

}  // namespace toolbars
