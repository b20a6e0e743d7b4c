/*
 * Shows the palette as a grid of cells and reports the tapped one. The entries are read once, at
 * construction, from a property list in the application's resources; geometry and number-to-colour
 * mapping come from the colour grid helpers, used alike for painting and hit testing so that the
 * two agree. A tap becomes a cell number, then a colour, then a repaint and a delegate call.
 */
#include "toolbars/pickers/ColorPickerViewController.h"

#include "toolbars/ColorGrid.h"

#include "platform/ui/ColorAssets.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>

// Q_INIT_RESOURCE must be used outside any namespace.
static void initPaletteResource()
{
    Q_INIT_RESOURCE(palette);
}

namespace toolbars {

namespace {

constexpr double kMargin = 8;

}  // namespace

ColorPickerViewController::ColorPickerViewController(QWidget *parent) : QWidget(parent), m_entries(colorList())
{
    setObjectName(QStringLiteral("colorPickerPopover"));
    setAttribute(Qt::WA_TranslucentBackground);
}

QStringList ColorPickerViewController::colorList()
{
    // The resource has to be registered before the path below can be opened.
    initPaletteResource();
    QFile file(QStringLiteral(":/palette/colorPalette.plist"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return colorListFromPropertyList(file.readAll());
}

QRectF ColorPickerViewController::gridArea() const
{
    return QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
}

// The delegate is called last, when colour, number and repaint are settled, since a host may close
// the picker from inside that call.
void ColorPickerViewController::pickColor(int number)
{
    const auto picked = colorGridCellColor(number, m_entries);
    if (!picked)
        return;
    m_color = *picked;
    m_pickedNumber = number;
    update();
    if (delegate)
        delegate->didPickColor(m_color);
}

void ColorPickerViewController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The first test asks whether anything was picked, not whether the number is nonzero, so cell
    // 0 counts as a pick. A fully transparent colour leaves the background unfilled.
    if (m_pickedNumber && m_color.alpha() > 0)
        painter.fillRect(rect(), m_color);
    const QRectF area = gridArea();
    const QColor hairline = ui::namedColor(QStringLiteral("color_stroke_gray"));
    for (int section = 0; section < kColorGridSections; ++section) {
        for (int item = 0; item < kColorGridItemsPerSection; ++item) {
            const int number = *colorGridCellNumber(section, item);
            const QRectF cell = colorGridCellRect(section, item, area.size()).translated(area.topLeft());
            const auto color = colorGridCellColor(number, m_entries);
            // Set anew for each cell, because the cross or the selection mark of an earlier one
            // leaves another pen behind.
            painter.setPen(QPen(hairline, 0.5));
            if (number == 0) {
                // The clear colour: an empty cell crossed out.
                painter.setBrush(Qt::white);
                painter.drawRoundedRect(cell, 3, 3);
                painter.setPen(QPen(QColor(255, 59, 48), 1.5));
                painter.drawLine(cell.bottomLeft() + QPointF(3, -3), cell.topRight() + QPointF(-3, 3));
            } else {
                // A cell without a usable entry is drawn grey, yet pickColor ignores a tap on it.
                painter.setBrush(color.value_or(QColor(142, 142, 147)));
                painter.drawRoundedRect(cell, 3, 3);
            }
            if (m_pickedNumber == number) {
                // White inside dark, so the mark shows on any background the pick gave the view.
                painter.setBrush(Qt::NoBrush);
                painter.setPen(QPen(QColor(0, 0, 0, 170), 3));
                painter.drawRoundedRect(cell.adjusted(-1, -1, 1, 1), 4, 4);
                painter.setPen(QPen(Qt::white, 1.5));
                painter.drawRoundedRect(cell.adjusted(-1, -1, 1, 1), 4, 4);
            }
        }
    }
}

void ColorPickerViewController::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Cell rectangles are relative to the grid's origin, so the margin is taken off the position
    // first; a point that hits no cell yields no number.
    const QRectF area = gridArea();
    if (const auto number = colorGridCellNumberAt(event->position() - area.topLeft(), area.size()))
        pickColor(*number);
}

}  // namespace toolbars
