/*
 * Sizes, stores and previews a stamp from its attributes. Placing and preview both take their
 * outline from forms::makeStampPath, but placing scales the font by the zoom while the preview
 * uses a fixed 12 points.
 */
#include "stamps/CustomStampAttributes.h"

#include "persistence/entities/PresetEntities.h"
#include "platform/text/PageTextDrawing.h"
#include "values/ColorStrings.h"

#include <QPainter>

namespace stamps {

PlacedStampSize placedStampSize(const QString &caption, std::optional<int> boxStyle, std::optional<bool> capitalized,
                                double zoomScale)
{
    PlacedStampSize placed;
    // At zoom 2 the font is 6 page units, which shows as 12 on screen. A zoom of zero or less
    // counts as 1 and avoids the division by zero.
    placed.fontSize = float(12.0 / (zoomScale > 0 ? zoomScale : 1.0));
    const QRectF outline =
        forms::makeStampPath(caption, boxStyle, capitalized, std::nullopt, placed.fontSize).path.boundingRect();
    // Adding left and top repeats the outline's leading margin on the far side: an outline from 1
    // to 61 gives a width of 62.
    placed.size = QSizeF(outline.right() + outline.left(), outline.bottom() + outline.top());
    return placed;
}

void writeCustomStampPreset(persistence::CustomStamp &preset, const CustomStampAttributes &attributes)
{
    preset.setCaption(attributes.boxName);
    // An empty optional is not written, so the record can tell "unset" from a chosen value.
    if (attributes.textColor)
        preset.setColor(values::stringFromColor(*attributes.textColor));
    if (attributes.boxstyle)
        preset.setBoxStyle(*attributes.boxstyle);
    if (attributes.capitalized)
        preset.setCapitalized(*attributes.capitalized);
}

void paintCustomStampPreview(QPainter &painter, const QRectF &bounds, const CustomStampAttributes &attributes)
{
    constexpr double kFontSize = 12;
    const QString caption =
        attributes.capitalized.value_or(true) ? attributes.boxName.toUpper() : attributes.boxName;
    const forms::StampPath outline = forms::makeStampPath(attributes.boxName, attributes.boxstyle,
                                                          attributes.capitalized, std::nullopt, kFontSize, 24.0);
    const QRectF box = outline.path.boundingRect();
    const QColor color = attributes.textColor.value_or(forms::defaultStampColor());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Subtracting left and top cancels the outline's own offset. With centre 195, width 60 and
    // left 1 the shift is 164, which puts the outline's middle, 31, at 195.
    painter.translate(bounds.center().x() - box.width() / 2 - box.left(), bounds.center().y() - box.height() / 2 - box.top());
    QColor fill = color;
    fill.setAlphaF(0.2f);
    painter.fillPath(outline.path, fill);
    painter.strokePath(outline.path, QPen(color, outline.lineWidth));
    QRectF textBox = box;
    // The caption is centred in the body beside the tag's point, so the pointed side gives up 12
    // points. An unset style equals neither value and keeps the full box.
    if (attributes.boxstyle == 1)
        textBox.adjust(kFontSize, 0, 0, 0);
    else if (attributes.boxstyle == 2)
        textBox.adjust(0, 0, -kFontSize, 0);
    painter.setPen(color);
    text::drawPageText(painter, textBox.adjusted(3, 0, -3, 0), int(Qt::AlignCenter), caption, forms::stampFont(kFontSize));
    painter.restore();
}

}  // namespace stamps
