/*
 * Translates between Qt colours or brush names and the plain attributes of the presets. The colour
 * accessors of BrushStyle and FontStyle share readColor and writeColor and differ only in the
 * attribute prefix they pass.
 */
#include "persistence/entities/PresetEntities.h"

namespace persistence {

namespace {

// The four components of a colour stored under `prefix` + "_red", "_green", "_blue", "_alpha".
QColor readColor(const store::ManagedObject &object, const QString &prefix)
{
    // A component without a value converts to 0, so a preset with none of the four stored reads as
    // fully transparent black.
    auto component = [&](const char *suffix) {
        return object.value(prefix + QLatin1String(suffix)).toFloat();
    };
    return QColor::fromRgbF(component("_red"), component("_green"), component("_blue"), component("_alpha"));
}

void writeColor(store::ManagedObject &object, const QString &prefix, const QColor &color)
{
    if (!color.isValid())
        return;
    // Converts colours given in another model, such as HSV, before the components are taken.
    const QColor rgb = color.toRgb();
    const std::pair<const char *, float> components[] = {
        {"_red", rgb.redF()}, {"_green", rgb.greenF()}, {"_blue", rgb.blueF()}, {"_alpha", rgb.alphaF()}};
    for (const auto &[suffix, value] : components)
        (void)object.setValue(prefix + QLatin1String(suffix), value);
}

}  // namespace

std::optional<values::BrushName> BrushStyle::brushName() const
{
    // Reads the raw attribute so that its type can be tested: a missing name is no string and
    // gives none before any lookup.
    const QVariant stored = value(QStringLiteral("name"));
    if (stored.typeId() != QMetaType::QString)
        return std::nullopt;
    return values::brushNameFromRawValue(stored.toString());
}

void BrushStyle::setBrushName(std::optional<values::BrushName> brush)
{
    setName(brush ? std::optional<QString>(rawValue(*brush)) : std::nullopt);
}

QColor BrushStyle::color() const
{
    return readColor(*this, QStringLiteral("color"));
}

void BrushStyle::setColor(const QColor &color)
{
    writeColor(*this, QStringLiteral("color"), color);
}

// Has four attributes of its own, so changing it leaves the ink colour alone.
void BrushStyle::setHighlighterColor(const QColor &color)
{
    writeColor(*this, QStringLiteral("highlighterColor"), color);
}

QColor BrushStyle::highlighterColor() const
{
    return readColor(*this, QStringLiteral("highlighterColor"));
}

QColor FontStyle::color() const
{
    return readColor(*this, QStringLiteral("fontcolor"));
}

void FontStyle::setColor(const QColor &color)
{
    writeColor(*this, QStringLiteral("fontcolor"), color);
}

}  // namespace persistence
