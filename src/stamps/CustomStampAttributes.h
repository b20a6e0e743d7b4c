#pragma once

#include "forms/StampPath.h"

#include <QColor>
#include <QSizeF>
#include <QString>

#include <optional>

class QPainter;

namespace persistence {
class CustomStamp;
}

namespace stamps {

// What the stamp builder edits: a new stamp preset. A value left out stays unset in the preset and the
// placed stamp, which then draw with the stamp defaults (green, a rounded rectangle, capitals).
struct CustomStampAttributes {
    QString boxName = QStringLiteral("Name");                    // the caption as typed
    std::optional<QColor> textColor = forms::defaultStampColor();  // outline and caption
    std::optional<int> boxstyle = 0;                              // 0 rounded, 1 tag left, 2 tag right
    std::optional<bool> capitalized;                              // none: drawn in capitals
};

// The size a stamp is placed at: its caption 12 points high on screen at the PDF view's zoom, so its
// font size in page units is 12 / zoom, and its size the extent of its outline at that font size.
struct PlacedStampSize {
    float fontSize = 12;
    QSizeF size;
};
PlacedStampSize placedStampSize(const QString &caption, std::optional<int> boxStyle, std::optional<bool> capitalized,
                                double zoomScale);

// Writes the attributes into a new preset record.
void writeCustomStampPreset(persistence::CustomStamp &preset, const CustomStampAttributes &attributes);

// The builder's preview: the stamp at 12 points with 24 points of extra width, centred in `bounds`.
void paintCustomStampPreview(QPainter &painter, const QRectF &bounds, const CustomStampAttributes &attributes);

}  // namespace stamps
