#pragma once

#include <QColor>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace values {

// Colours as text: red, green, blue and alpha in the extended sRGB space, each written "%.3f" with a
// full stop as the decimal sign, joined by "@@" (opaque mid-blue is "0.200@@0.400@@0.800@@1.000").
// The form is stored and synchronised, so writer and reader must stay byte-exact.

// The colour's red, green, blue and alpha as the colour reports them, not clamped (a wide-gamut
// colour may give values below 0 or above 1). A colour that cannot report components (an invalid
// QColor) gives four zeros.
std::array<double, 4> rgbaComponents(const QColor &color);

// True when each of red, green, blue and alpha differs by less than 0.01 (strictly).
bool isSimilar(const QColor &color, const QColor &other);

QString stringFromColor(const QColor &color);

// The colour of a colour string. Components after the fourth are ignored. Nothing when the text has
// fewer than four components or one of the first four is not a whole finite number (or is too large
// for a colour, see colorFromComponents); callers then use their own default. An alpha outside 0..1 is
// clamped, as a colour cannot hold one.
std::optional<QColor> colorFromString(QStringView text);

// The colour of four red, green, blue and alpha components read from storage: red, green and blue
// outside 0..1 give an extended-RGB colour, an alpha outside 0..1 is clamped. Nothing when a component
// is not finite or beyond what a colour can hold (a magnitude above 65504).
std::optional<QColor> colorFromComponents(const std::array<float, 4> &components);

// The same as colorFromString, under the name the annotation model uses.
std::optional<QColor> colorFromStringForwarder(QStringView text);

}  // namespace values
