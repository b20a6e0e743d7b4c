#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QSizeF>
#include <QString>

#include <optional>

namespace forms {

// The colour of a stamp without one: red 50, green 189, blue 7.
inline QColor defaultStampColor()
{
    return QColor(50, 189, 7);
}

// The font of a stamp's caption, not hinted: "Helvetica-Bold" at `size` (page units once measured or drawn as
// page text).
QFont stampFont(double size);
// The text a stamp's outline is measured around: the caption, "AAA" when it is missing, upper-cased unless
// `capitalized` is false.
QString stampMeasuredText(const std::optional<QString> &caption, std::optional<bool> capitalized);

// Whether box style `boxStyle` is a tag: a point the font size wide on the left (1) or the right (2), which
// holds no text.
inline bool isTagStyle(std::optional<int> boxStyle)
{
    return boxStyle == 1 || boxStyle == 2;
}

struct StampPath {
    QPainterPath path;
    double lineWidth = 0;
};

// The outline of a stamp at the origin, its extent running from (0, 0) to (W, H), stroked half inside:
// its bounds run from (lw, lw) to (W − lw, H − lw). Without a size the extent is stampMeasuredText measured
// in stampFont at the font size as page text (a 12-point caption is 12 units high, as in a PDF) plus the
// extras (the font size each when missing); box styles 1 and 2 add the font size again for the point of
// the tag. Box style 0 or missing: a rounded rectangle; 1: a tag pointing left; any other: the tag
// mirrored. A call needs a size or a font size.
StampPath makeStampPath(const std::optional<QString> &caption, std::optional<int> boxStyle,
                        std::optional<bool> capitalized, std::optional<QSizeF> size,
                        std::optional<double> fontSize, std::optional<double> extraWidth = std::nullopt,
                        std::optional<double> extraHeight = std::nullopt);

}  // namespace forms
