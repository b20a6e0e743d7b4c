#include "values/ColorStrings.h"

#include "values/FloatParsing.h"

#include <QList>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace values {

namespace {

const QString kComponentSeparator = QStringLiteral("@@");

// "%.3f" in the C locale; to_chars with a precision rounds exactly as printf does.
QString formatComponent(double value)
{
    char buffer[400];
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

}  // namespace

std::array<double, 4> rgbaComponents(const QColor &color)
{
    if (!color.isValid()) {
        return {0, 0, 0, 0};
    }
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

bool isSimilar(const QColor &color, const QColor &other)
{
    const std::array<double, 4> a = rgbaComponents(color);
    const std::array<double, 4> b = rgbaComponents(other);
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(std::abs(a[i] - b[i]) < 0.01)) {
            return false;
        }
    }
    return true;
}

QString stringFromColor(const QColor &color)
{
    const std::array<double, 4> components = rgbaComponents(color);
    QString text;
    for (size_t i = 0; i < components.size(); ++i) {
        if (i > 0) {
            text += kComponentSeparator;
        }
        text += formatComponent(components[i]);
    }
    return text;
}

std::optional<QColor> colorFromComponents(const std::array<float, 4> &components)
{
    // Extended components are held as half-precision floats, which turn larger values into infinity.
    constexpr float kLargestComponent = 65504.0f;
    if (!std::all_of(components.begin(), components.end(),
                     [](float c) { return std::isfinite(c) && std::abs(c) <= kLargestComponent; })) {
        return std::nullopt;
    }
    // "+ 0.0f" turns a clamped -0 into +0: alpha has no sign to keep, and the extended and the plain
    // forms would otherwise write it back differently.
    const float alpha = std::clamp(components[3], 0.0f, 1.0f) + 0.0f;
    QColor color = QColor::fromRgbF(components[0], components[1], components[2], alpha);
    const bool negativeZero = std::any_of(components.begin(), components.begin() + 3,
                                          [](float c) { return c == 0.0f && std::signbit(c); });
    if (negativeZero && color.spec() != QColor::ExtendedRgb) {
        // Only the extended form keeps the sign of zero, so that "-0.000" is written back as it was read.
        color = color.toExtendedRgb();
        color.setRedF(components[0]);
        color.setGreenF(components[1]);
        color.setBlueF(components[2]);
    }
    return color;
}

std::optional<QColor> colorFromString(QStringView text)
{
    // The first four pieces between separators (further pieces are ignored), taken without making a
    // list: colours are read for every stroke drawn.
    std::array<float, 4> components{};
    qsizetype from = 0;
    for (size_t i = 0; i < components.size(); ++i) {
        if (from > text.size()) {
            return std::nullopt;
        }
        const qsizetype separator = text.indexOf(kComponentSeparator, from);
        const qsizetype end = separator < 0 ? text.size() : separator;
        if (separator < 0 && i + 1 < components.size()) {
            return std::nullopt;  // fewer than four pieces
        }
        const std::optional<float> value = parseFloat(text.mid(from, end - from));
        if (!value) {
            return std::nullopt;
        }
        components[i] = *value;
        from = end + kComponentSeparator.size();
    }
    return colorFromComponents(components);
}

std::optional<QColor> colorFromStringForwarder(QStringView text)
{
    return colorFromString(text);
}

}  // namespace values
