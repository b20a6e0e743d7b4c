/*
 * Reads the geometry of another widget's box layout and paints a selection mark and separators to
 * match. paintEvent calls currentDrawing, which hands the frames gathered by currentLayout and the
 * public fields to stackSelectDrawing. Nothing is cached, so each paint uses the stack's geometry
 * of that moment.
 */
#include "ui/components/controls/IStackViewSelect.h"

#include "platform/ui/ColorAssets.h"

#include <QBoxLayout>
#include <QPainter>

namespace components {

IStackViewSelect::IStackViewSelect(QWidget *parent) : QWidget(parent)
{
}

QList<QWidget *> IStackViewSelect::arrangedSubviews(const QWidget *stack)
{
    QList<QWidget *> items;
    const auto *box = stack ? qobject_cast<const QBoxLayout *>(stack->layout()) : nullptr;
    if (!box)
        return items;
    for (int i = 0; i < box->count(); ++i) {
        // Spacers and nested layouts have no widget and are skipped, so positions in the list
        // count widgets, not layout items.
        if (QWidget *widget = box->itemAt(i)->widget())
            items.append(widget);
    }
    return items;
}

StackSelectLayout IStackViewSelect::currentLayout() const
{
    StackSelectLayout layout;
    if (!stackView)
        return layout;
    const QList<QWidget *> arranged = arrangedSubviews(stackView);
    for (const QWidget *item : arranged)
        layout.arrangedFrames.append(QRectF(item->geometry()));
    const auto originInView = [this](const QWidget *widget) {
        // Goes through global coordinates because the stack need not be a parent or child of this
        // view, which a direct mapTo would require.
        return QPointF(mapFromGlobal(widget->mapToGlobal(QPoint(0, 0))));
    };
    const auto frameInView = [&](const QWidget *item) {
        return QRectF(originInView(item), QSizeF(item->size()));
    };
    // The first item alone decides: if it has a box layout of its own, every item is read as a
    // row.
    layout.grid =
        !arranged.isEmpty() && qobject_cast<const QBoxLayout *>(arranged.first()->layout()) != nullptr;
    if (layout.grid) {
        for (const QWidget *rowView : arranged) {
            StackSelectRow row;
            row.originInView = originInView(rowView);
            // Each item carries two frames, one in its row's coordinates and one in this view's:
            // an item at x 30 in a row that starts at 10 is recorded at 30 and at 40.
            for (const QWidget *item : arrangedSubviews(rowView))
                row.items.append({QRectF(item->geometry()), frameInView(item)});
            layout.rows.append(row);
        }
    } else {
        StackSelectRow row;
        row.originInView = originInView(stackView);
        for (const QWidget *item : arranged)
            row.items.append({QRectF(item->geometry()), frameInView(item)});
        layout.rows.append(row);
    }
    return layout;
}

StackSelectDrawing IStackViewSelect::currentDrawing() const
{
    StackSelectOptions options;
    options.selectedIdx = selectedIdx;
    options.drawCircleSelection = drawCircleSelection;
    options.numberOfColumns = numberOfColumns;
    options.drawSeparator = drawSeparator;
    return stackSelectDrawing(currentLayout(), QSizeF(size()), options);
}

void IStackViewSelect::paintEvent(QPaintEvent *)
{
    if (!stackView)
        return;
    const StackSelectDrawing drawing = currentDrawing();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QColor selection = ui::namedColor(QStringLiteral("color_stroke_selected"));
    painter.setPen(QPen(selection, kStackSelectMarkWidth));
    // Ring and bar are optional values, so either is drawn only when the drawing holds it.
    if (drawing.ring)
        painter.drawEllipse(*drawing.ring);
    if (drawing.bar)
        painter.drawLine(*drawing.bar);
    painter.setPen(QPen(QColor::fromRgbF(7.0f / 255.0f, 7.0f / 255.0f, 7.0f / 255.0f, 1.0f),
                        kStackSelectSeparatorWidth));
    for (const QLineF &line : drawing.separators)
        painter.drawLine(line);
}

}  // namespace components
