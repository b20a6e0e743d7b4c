/*
 * Converts stored alignment, wrap mode and font to Qt's types and back. The pairs are not exact
 * inverses: Qt values without a stored counterpart read as a close or default one, and toQFont
 * limits size and weight while fromQFont does not.
 */
#include "platform/text/TextAttributes.h"

#include "platform/text/FontSubstitutes.h"

#include <QFont>

#include <algorithm>
#include <cmath>

namespace text {

namespace {

// Logical pixels per point on the desktop (96 pixels per inch).
constexpr double kPixelsPerPoint = 96.0 / 72.0;

double drawablePointSize(double pointSize)
{
    // The negated comparison also catches NaN, for which `pointSize > 0` is false; std::min would
    // hand it on.
    if (!(pointSize > 0)) {
        return kDefaultPointSize;
    }
    return std::min(pointSize, kMaximumPointSize);
}

}  // namespace

Qt::Alignment toQtAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Left:
        return Qt::AlignLeft;
    case TextAlignment::Center:
        return Qt::AlignHCenter;
    case TextAlignment::Right:
        return Qt::AlignRight;
    case TextAlignment::Justified:
        return Qt::AlignJustify;
    }
    return Qt::AlignLeft;
}

TextAlignment textAlignment(Qt::Alignment alignment)
{
    // AlignAbsolute lies inside the horizontal mask. Left in, AlignRight | AlignAbsolute would
    // equal none of the cases below and read as Left.
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
    if (horizontal == Qt::AlignRight) {
        return TextAlignment::Right;
    }
    if (horizontal == Qt::AlignHCenter) {
        return TextAlignment::Center;
    }
    if (horizontal == Qt::AlignJustify) {
        return TextAlignment::Justified;
    }
    return TextAlignment::Left;
}

QTextOption::WrapMode toQtWrapMode(WrapMode mode)
{
    switch (mode) {
    case WrapMode::WordBoundaryOrAnywhere:
        return QTextOption::WrapAtWordBoundaryOrAnywhere;
    case WrapMode::WordBoundary:
        return QTextOption::WordWrap;
    case WrapMode::Anywhere:
        return QTextOption::WrapAnywhere;
    case WrapMode::None:
        return QTextOption::NoWrap;
    }
    return QTextOption::WrapAtWordBoundaryOrAnywhere;
}

WrapMode wrapMode(QTextOption::WrapMode mode)
{
    switch (mode) {
    case QTextOption::WordWrap:
        return WrapMode::WordBoundary;
    case QTextOption::WrapAnywhere:
        return WrapMode::Anywhere;
    case QTextOption::NoWrap:
    case QTextOption::ManualWrap:
        return WrapMode::None;
    case QTextOption::WrapAtWordBoundaryOrAnywhere:
        break;
    }
    return WrapMode::WordBoundaryOrAnywhere;
}

QFont Font::toQFont() const
{
    installFontSubstitutes();
    QFont font;
    // With no family set, the font's resolve mask lacks the family bits, so fromQFont gives back
    // an empty family.
    if (!family.isEmpty()) {
        font.setFamilies({family});
    }
    font.setPointSizeF(drawablePointSize(pointSize));
    // QFont takes weights from 1 to 1000 only: a stored 0 becomes 1, and 1200 becomes 1000.
    font.setWeight(QFont::Weight(std::clamp(weight, 1, 1000)));
    font.setItalic(italic);
    return font;
}

Font Font::fromQFont(const QFont &font)
{
    Font result;
    // A font that names no family leaves the choice to whatever draws it, and so does the copy.
    if (font.resolveMask() & (QFont::FamiliesResolved | QFont::FamilyResolved)) {
        const QStringList families = font.families();
        result.family = families.isEmpty() ? font.family() : families.first();
    }
    // QFont reports -1 for the unit its size was not set in. A font of 16 pixels therefore takes
    // the second branch: 16 / (96 / 72) = 12 points.
    if (font.pointSizeF() > 0) {
        result.pointSize = font.pointSizeF();
    } else if (font.pixelSize() > 0) {
        result.pointSize = font.pixelSize() / kPixelsPerPoint;
    }
    result.weight = font.weight();
    result.italic = font.italic();
    return result;
}

}  // namespace text
