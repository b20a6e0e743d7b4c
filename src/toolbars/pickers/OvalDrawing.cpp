/*
 * Draws one round swatch from an OvalLook: the content first (trash can, add sign, colour disc,
 * size dot or size number), then the ring on top. The helpers in `ovaldrawing` hold the geometry
 * and the choice of ring as plain calculations, and paintOval turns their results into painter
 * calls. It keeps nothing between calls, so everything a swatch shows must be in the look passed
 * in.
 */
#include "toolbars/pickers/OvalDrawing.h"

#include "platform/ui/ColorAssets.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QApplication>

#include <cmath>

namespace toolbars {

namespace ovaldrawing {

// A stroke is centred on its path, so a ring 3 wide reaches 1.5 outward; the inset of 2 keeps it
// inside `rect`.
QRectF ringRect(const QRectF &rect)
{
    return rect.adjusted(2, 2, -2, -2);
}

OvalRing ring(const OvalLook &look)
{
    const bool colourEntry = look.mType == 1 && look.itemColor.has_value() && look.itemType != 1;
    if (look.mSelected && (look.mType == 0 || colourEntry))
        return {QStringLiteral("color_stroke_selected"), 3};
    return {QStringLiteral("color_stroke_gray"), 2};
}

// Scales with the view: 38 high gives arms of 10, 19 high gives arms of 5.
double addSignArm(double viewHeight)
{
    return viewHeight * 10.0 / 38.0;
}

bool sizeDotFits(const QRectF &rect, double size)
{
    // In a rect 38 wide the limit is size < 34: a 30 dot is drawn true to size, while 35 is
    // written as a number.
    return rect.width() * 0.5 - size * 0.5 > 2;
}

QString sizeText(double size)
{
    // Converting NaN or infinity to an integer is undefined in C++, so these give an empty text
    // first.
    if (!std::isfinite(size))
        return QString();
    return QString::number(static_cast<long long>(std::floor(size)));
}

QRectF trashRect(const QRectF &rect, double aspect)
{
    const QPointF c(rect.width() * 0.5, rect.height() * 0.5);
    // The half diagonal is w × √(1 + aspect²), and cos(atan(aspect)) is 1 ÷ √(1 + aspect²). A rect
    // 38 wide at aspect 1.2 has radius 18, so w is about 11.5 and the half height about 13.8.
    const double w = (rect.width() * 0.5 - 1) * std::cos(std::atan(aspect));
    return {c.x() - w, c.y() - aspect * w, 2 * w, 2 * aspect * w};
}

}  // namespace ovaldrawing

namespace {

// The trash can, drawn in a 20 × 24 box (aspect 1.2): lid, handle, body with two ribs.
constexpr double kTrashAspect = 1.2;

void paintTrash(QPainter &painter, const QRectF &box, const QColor &color)
{
    // One unit is taken from the width alone; the height follows because the box has the same
    // aspect as the 20 × 24 drawing.
    const double u = box.width() / 20.0;
    auto at = [&](double x, double y) { return QPointF(box.left() + x * u, box.top() + y * u); };
    painter.setPen(QPen(color, std::max(1.2, 1.8 * u), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(at(1, 5), at(19, 5));
    painter.drawLine(at(7, 1.5), at(13, 1.5));
    painter.drawLine(at(7, 1.5), at(7, 5));
    painter.drawLine(at(13, 1.5), at(13, 5));
    QPainterPath body;
    body.moveTo(at(3, 5));
    body.lineTo(at(4.5, 22.5));
    body.lineTo(at(15.5, 22.5));
    body.lineTo(at(17, 5));
    painter.drawPath(body);
    painter.drawLine(at(8, 9), at(8, 19));
    painter.drawLine(at(12, 9), at(12, 19));
}

}  // namespace

void paintOval(QPainter &painter, const QRectF &rect, double viewHeight, const OvalLook &look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette palette = QApplication::palette();
    const QColor label = palette.color(QPalette::WindowText);
    const QPointF c(rect.left() + rect.width() * 0.5, rect.top() + rect.height() * 0.5);
    if (look.mType == 1) {
        if (look.isTrash) {
            // trashRect works from the rect's size only, as if it started at (0, 0), so the result
            // is moved to the cell's place.
            paintTrash(painter, ovaldrawing::trashRect(rect, kTrashAspect).translated(rect.topLeft()),
                       QColor(255, 59, 48));
        } else if (look.mSubType == 1) {
            const double arm = ovaldrawing::addSignArm(viewHeight);
            painter.fillRect(QRectF(c.x() - 0.5, c.y() - arm, 1, 2 * arm), label);
            painter.fillRect(QRectF(c.x() - arm, c.y() - 0.5, 2 * arm, 1), label);
        } else if (look.mSubType == 0 && look.itemColor) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(*look.itemColor);
            // The grey ring, 2 wide on an inset of 2, covers insets 1 to 3, so the disc meets its
            // inner edge.
            painter.drawEllipse(rect.adjusted(3, 3, -3, -3));
        }
    } else if (look.mType == 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(label);
        if (ovaldrawing::sizeDotFits(rect, look.mSize)) {
            const double r = look.mSize * 0.5;
            painter.drawEllipse(c, r, r);
        } else {
            painter.drawEllipse(rect.adjusted(2, 2, -2, -2));
            QFont font = painter.font();
            font.setBold(true);
            // 45% of the height, held between 8 and 20 pixels: a cell 38 high gets 17.
            font.setPixelSize(std::max(8, static_cast<int>(std::min(20.0, rect.height() * 0.45))));
            painter.setFont(font);
            painter.setPen(palette.color(QPalette::Window));
            painter.drawText(rect, Qt::AlignCenter, ovaldrawing::sizeText(look.mSize));
        }
    }
    const OvalRing ring = ovaldrawing::ring(look);
    painter.setPen(QPen(ui::namedColor(ring.colorName), ring.width));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(ovaldrawing::ringRect(rect));
    painter.restore();
}

}  // namespace toolbars
