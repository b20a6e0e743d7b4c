/*
 * Builds the outline of a stamp, either a rounded rectangle or a tag with one pointed end. The
 * size is the caller's or is measured from the caption in the stamp font; corner radius, line
 * width and the depth of the point follow from the font size.
 */
#include "forms/StampPath.h"

#include "platform/text/PageTextDrawing.h"
#include "platform/text/PageTextLayout.h"

#include <QTransform>

#include <cmath>
#include <numbers>

namespace forms {

namespace {

// The arc angles are the decimal 1.570796, a little under a right angle.
constexpr double kQuarterTurn = 1.570796;

}  // namespace

QFont stampFont(double size)
{
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPointSizeF(size);
    return text::pageFont(font);
}

QString stampMeasuredText(const std::optional<QString> &caption, std::optional<bool> capitalized)
{
    const QString text = caption.value_or(QStringLiteral("AAA"));
    // An unset flag means capitals, which are usually wider, so the text drawn must follow the
    // same rule to fit the measured box.
    return capitalized.value_or(true) ? text.toUpper() : text;
}

StampPath makeStampPath(const std::optional<QString> &caption, std::optional<int> boxStyle,
                        std::optional<bool> capitalized, std::optional<QSizeF> size,
                        std::optional<double> fontSize, std::optional<double> extraWidth,
                        std::optional<double> extraHeight)
{
    const double fs = fontSize.value_or(12);
    // The fallback of 3 equals a quarter of the default size 12.
    const double r = fontSize ? 0.25 * *fontSize : 3;
    const double lw = 0.2 * fs;
    double w = 0, h = 0;
    // A given size wins outright: caption, capitals and extra space are then ignored.
    if (size) {
        w = size->width();
        h = size->height();
    } else {
        const QFont font = stampFont(fs);
        // At size 12 with no extra width given, text 40 wide makes a box 52 wide, or 64 for a tag.
        w = text::pageTextAdvance(font, stampMeasuredText(caption, capitalized)) + extraWidth.value_or(fs);
        h = text::pageFontMetrics(font).height() + extraHeight.value_or(fs);
        if (isTagStyle(boxStyle))
            w += fs;
    }
    StampPath result;
    result.lineWidth = lw;
    if (!boxStyle || *boxStyle == 0) {
        // Insetting by the full line width keeps the stroke, which extends half its width
        // outwards, inside the box.
        result.path.addRoundedRect(QRectF(lw, lw, w - 2 * lw, h - 2 * lw), r, r);
        return result;
    }
    QPainterPath &path = result.path;
    const double degrees = kQuarterTurn * 180 / std::numbers::pi;
    path.moveTo(w - lw - r, lw);
    // Qt measures arc angles counter-clockwise in degrees, so the negative sweep runs clockwise
    // from the top edge to the right edge.
    path.arcTo(QRectF(w - lw - 2 * r, lw, 2 * r, 2 * r), degrees, -degrees);
    path.lineTo(w - lw, h - lw - r);
    path.arcTo(QRectF(w - lw - 2 * r, h - lw - 2 * r, 2 * r, 2 * r), 0, -degrees);
    path.lineTo(fs, h - lw);
    // The left side narrows to a point at half the height.
    path.lineTo(lw, h * 0.5);
    path.lineTo(fs, lw);
    path.closeSubpath();
    // Any style other than 0 and 1 is mirrored by x' = w - x, which moves the point to the right.
    if (*boxStyle != 1)
        path = QTransform(-1, 0, 0, 1, w, 0).map(path);
    return result;
}

}  // namespace forms
