/*
 * Converts between a stored preset record and the brush object used for drawing, one function for
 * each direction. Reading goes through small helpers that take an attribute by name and overwrite
 * the brush's default only when the stored value is usable; writing uses the record's typed
 * setters. A field added to one direction usually needs its counterpart in the other, or it is
 * lost on a round trip.
 */
#include "annotations/BrushStyleReading.h"

#include "ink/BrushBase.h"
#include "persistence/entities/PresetEntities.h"
#include "values/PointListStrings.h"

#include <cmath>

namespace annotations {

namespace {

// A stored value of the record; nothing when the attribute is missing or holds something else.
std::optional<double> storedNumber(const persistence::BrushStyle &style, const char *key)
{
    // The key is plain text that the compiler does not check, and a key without a value ends as
    // nothing here, so a misspelt one would silently leave the default in place.
    const QVariant value = style.value(QString::fromLatin1(key));
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

void readMode(const persistence::BrushStyle &style, const char *key, ink::UseType &mode)
{
    const auto raw = storedNumber(style, key);
    // The whole-number and range tests come before the cast because converting a double that does
    // not fit an int is undefined. A stored 2.5 is refused here, while 2.0 goes on to
    // useTypeFromRawValue, which may still refuse it.
    if (raw && *raw == std::trunc(*raw) && std::abs(*raw) < 1000)
        mode = ink::useTypeFromRawValue(int(*raw)).value_or(mode);
}

// Stored sizes and opacities are single precision; the brush keeps them widened.
void readReal(const persistence::BrushStyle &style, const char *key, double &value)
{
    // Going through float makes the brush hold just what applyBrush would store: 0.1 becomes about
    // 0.1000000015 and is written back as the same float.
    if (const auto stored = storedNumber(style, key))
        value = double(float(*stored));
}

void readFlag(const persistence::BrushStyle &style, const char *key, bool &value)
{
    // A true boolean is taken as it is; other types count as set when they read as a number other
    // than 0. A missing or unreadable value leaves the flag alone.
    const QVariant stored = style.value(QString::fromLatin1(key));
    if (stored.typeId() == QMetaType::Bool)
        value = stored.toBool();
    else if (const auto number = storedNumber(style, key))
        value = *number != 0;
}

}  // namespace

std::shared_ptr<ink::BrushBase> initWithBrushStyle(const std::shared_ptr<persistence::BrushStyle> &style)
{
    if (!style)
        return nullptr;
    // The new brush carries the defaults that the helpers fall back on, so it has to exist before
    // the first read.
    auto brush = std::make_shared<ink::BrushBase>();
    const persistence::BrushStyle &record = *style;
    brush->recordName = record.recordName();
    readMode(record, "sizeMode", brush->sizeMode);
    readMode(record, "opacityMode", brush->opacityMode);
    readMode(record, "firstDirectionMode", brush->firstDirectionMode);
    readMode(record, "goDirectionMode", brush->goDirectionMode);
    readReal(record, "defaultBrushSize", brush->defaultBrushSize);
    readReal(record, "minBrushSize", brush->minBrushSize);
    readReal(record, "forceSensitivity", brush->forceSensitivity);
    brush->name = record.brushName().value_or(brush->name);
    readReal(record, "planeOpacity", brush->planeOpacity);
    readReal(record, "brushOpacity", brush->brushOpacity);
    readFlag(record, "bRound", brush->bRound);
    readFlag(record, "bNeedSmooth", brush->bNeedSmooth);
    readReal(record, "plusOpacity", brush->plusOpacity);
    readFlag(record, "bUseCollased", brush->bUseCollased);
    brush->color = record.color();
    brush->splinePoints = values::pointsFromListString(record.splinePointsString().value_or(QString()));
    brush->customname = record.customname().value_or(QString());
    readFlag(record, "shouldHighlightText", brush->shouldHighlightText);
    brush->mBrushStyle = style;
    return brush;
}

void applyBrush(persistence::BrushStyle &style, const ink::BrushBase &brush)
{
    // The modes are stored as raw integers, the form readMode turns back into a mode.
    style.setSizeMode(int(brush.sizeMode));
    style.setOpacityMode(int(brush.opacityMode));
    style.setFirstDirectionMode(int(brush.firstDirectionMode));
    style.setGoDirectionMode(int(brush.goDirectionMode));
    style.setDefaultBrushSize(float(brush.defaultBrushSize));
    style.setMinBrushSize(float(brush.minBrushSize));
    style.setForceSensitivity(float(brush.forceSensitivity));
    style.setBrushName(brush.name);
    style.setPlaneOpacity(float(brush.planeOpacity));
    style.setBrushOpacity(float(brush.brushOpacity));
    style.setPlusOpacity(float(brush.plusOpacity));
    style.setBRound(brush.bRound);
    style.setBNeedSmooth(brush.bNeedSmooth);
    style.setBUseCollased(brush.bUseCollased);
    style.setShouldHighlightText(brush.shouldHighlightText);
    style.setColor(brush.color);
    style.setSplinePointsString(values::pointListString(brush.splinePoints));
    style.setCustomname(brush.customname);
}

}  // namespace annotations
