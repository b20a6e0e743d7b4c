/*
 * Writes a colour into an archive dictionary as four numbers and rebuilds it from them.
 */
#include "values/CoderColor.h"

#include "values/ColorStrings.h"

#include <array>
#include <cmath>

namespace values {

namespace {

// The order must match the red, green, blue, alpha order of the component arrays, which are paired
// with it by index.
const std::array<QString, 4> kSuffixes = {QStringLiteral("_red"), QStringLiteral("_green"),
                                          QStringLiteral("_blue"), QStringLiteral("_alpha")};

}  // namespace

void encodeColor(foundation::ArchiveDictionary &coder, const QColor &color, const QString &prefix)
{
    const std::array<double, 4> components = rgbaComponents(color);
    for (size_t i = 0; i < kSuffixes.size(); ++i) {
        coder.insert(prefix + kSuffixes[i], foundation::ArchiveValue(float(components[i])));
    }
}

QColor decodeColor(const foundation::ArchiveDictionary &coder, const QString &prefix)
{
    std::array<float, 4> components{};
    for (size_t i = 0; i < kSuffixes.size(); ++i) {
        const foundation::ArchiveValue value = coder.value(prefix + kSuffixes[i]);
        const float component = value.isNumber() ? value.toFloat() : 0.0f;
        components[i] = std::isfinite(component) ? component : 0.0f;
    }
    // The components are finite here, so the fallback is for a magnitude above 65504; it makes the
    // whole colour transparent black, not just that component.
    return colorFromComponents(components).value_or(QColor::fromRgbF(0, 0, 0, 0));
}

}  // namespace values
