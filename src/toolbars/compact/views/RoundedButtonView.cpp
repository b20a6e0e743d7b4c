/*
 * Paints one tile of the carousel from an index into the shared tool table and a selected flag,
 * the two pieces of state the view keeps. Setters store a value and schedule a repaint; all
 * drawing happens in the paint handler, which looks the tool up again each time. Several special
 * cases are keyed on the tool's title or icon name, so renaming an entry in the table also changes
 * what is drawn here.
 */
#include "toolbars/compact/views/RoundedButtonView.h"

#include "platform/ui/ColorAssets.h"
#include "platform/ui/SymbolIcons.h"
#include "toolbars/compact/CarouselLook.h"
#include "toolbars/compact/CycleTools.h"

#include <QPainter>
#include <QPainterPath>

namespace toolbars {

namespace {

// The three icons that are the application's own pictures are drawn with the nearest symbol.
QString symbolFor(const QString &icon)
{
    if (icon == QLatin1String("iphone_T"))
        return QStringLiteral("textformat");
    if (icon == QLatin1String("iphone_draw"))
        return QStringLiteral("pencil.tip");
    if (icon == QLatin1String("iphone_edittext"))
        return QStringLiteral("pencil.and.outline");
    return icon;
}

const QColor kSelectedFill(0, 154, 229);

}  // namespace

RoundedButtonView::RoundedButtonView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    resize(sizeHint());
}

QSize RoundedButtonView::sizeHint() const
{
    const int side = int(CycleCarouselLook::kButtonSize);
    return QSize(side, side);
}

// An index outside the table is ignored and the previous tool stays, which keeps the unchecked
// lookup in paintEvent within range. Before the first call the view stands for entry 0.
void RoundedButtonView::setTool(int index)
{
    if (index < 0 || index >= cycleTools().size())
        return;
    m_index = index;
    const CycleTool &tool = cycleTools()[index];
    setObjectName(QStringLiteral("compactTool_") + tool.title);
    setAccessibleName(tool.title);
    update();
}

void RoundedButtonView::setSelectedState(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void RoundedButtonView::paintEvent(QPaintEvent *)
{
    const CycleTool &tool = cycleTools()[m_index];
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 4-pixel inset is the room for the shadow. Its widest outline (i = 3) grows the tile by 3
    // at the sides, 2 at the top and 4 at the bottom, so it just reaches the widget's lower edge.
    const QRectF tile = QRectF(rect()).adjusted(4, 4, -4, -4);
    // The shadow: a few widening, fading outlines.
    for (int i = 3; i >= 1; --i) {
        QPainterPath shadow;
        shadow.addRoundedRect(tile.adjusted(-i, -i + 1, i, i + 1), 20 + i, 20 + i);
        painter.fillPath(shadow, QColor(128, 128, 128, 18));
    }
    QPainterPath path;
    path.addRoundedRect(tile, 20, 20);
    painter.fillPath(path, m_selected ? kSelectedFill : ui::namedColor(QStringLiteral("cycleroundedbuttonback")));

    const QColor ink = m_selected ? QColor(Qt::white) : ui::namedColor(QStringLiteral("color_ipadtintcolor"));
    const int iconSide = 26;
    QImage icon = ui::SymbolIcons::image(symbolFor(tool.icon), ui::SymbolConfiguration{22, ui::SymbolWeight::Regular, ui::SymbolScale::Large},
                                         ink, devicePixelRatioF());
    if (tool.title == QLatin1String("Stamps"))
        icon = icon.mirrored(false, true);
    const QRectF iconRect(tile.center().x() - iconSide / 2.0, tile.top() + 10, iconSide, iconSide);
    painter.drawImage(iconRect, icon);

    QFont font = painter.font();
    font.setPointSizeF(8.5);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QRectF(tile.left() + 2, iconRect.bottom() + 4, tile.width() - 4, 16), Qt::AlignCenter,
                     painter.fontMetrics().elidedText(tool.title, Qt::ElideRight, int(tile.width()) - 4));
    if (tool.title == QLatin1String("Watermark")) {
        QFont bold = font;
        bold.setBold(true);
        bold.setPointSizeF(7);
        painter.setFont(bold);
        // Drawn over the icon: trimming 6 above and 4 below leaves a 16-pixel band centred one
        // pixel lower than the icon.
        painter.drawText(iconRect.adjusted(0, 6, 0, -4), Qt::AlignCenter, QStringLiteral("WM"));
    }
}

}  // namespace toolbars
