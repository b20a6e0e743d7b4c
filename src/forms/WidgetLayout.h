#pragma once

#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>

namespace forms {

// The side of a check box or radio symbol is at least the font's line height times this ratio.
inline constexpr double checkBoxSizeRatio = 1.0;
// Beside a caption, the box takes this share of the room the field leaves it, so that it grows with the
// field.
inline constexpr double checkBoxRoomRatio = 0.6;
// The gap between a caption and its field, as a share of the font's point size.
inline constexpr double captionGapRatio = 0.5;

struct ButtonWidgetLayout {
    QRectF box;      // relative to the field's own rectangle
    QRectF caption;  // relative to the field's own rectangle
    double side = 0;
};

// Fields lay out and draw their text as page text (platform/text/PageTextDrawing.h): a 12-point font is 12 page
// units high.

// The font of a field, not hinted: the named font at the size ("Helvetica" at 12 when missing); "Helvetica"
// at 12 when no font of that name exists.
QFont fieldFont(const std::optional<QString> &fontName, std::optional<double> fontSize);

// Box and caption of a check box or radio button of size (width, height): the caption above (0), below
// (1), right of (2) or left of (3) the box; zero rectangles for any other placement. Without a caption
// the box is the largest square that fits; with one, the box takes checkBoxRoomRatio of the room beside
// (or above or below) the caption, never less than a line height unless the field is smaller.
ButtonWidgetLayout buttonWidgetLayout(const QString &caption, const std::optional<QString> &fontName,
                                      std::optional<double> fontSize, int locationOfText, const QSizeF &size);

struct CaptionedFieldLayout {
    QRectF caption;  // zero without a caption
    QRectF value;
};

// The caption on the left, the value beside it after a gap of captionGapRatio × the point size.
CaptionedFieldLayout captionedFieldLayout(const std::optional<QString> &fontName,
                                          std::optional<double> fontSize,
                                          const std::optional<QString> &caption, const QSizeF &size);

}  // namespace forms
