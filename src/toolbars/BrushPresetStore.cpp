/*
 * Keeps the brush presets as records in a managed object context and converts them to and from
 * brush objects. Loading fills an empty store with the defaults, removes duplicated defaults and
 * then builds brushes from the records. A brush is tied to its record through mBrushStyle, which
 * createPreset sets and which updating and deleting require. Changes go through save(), which logs
 * a failure and reports it as false.
 */
#include "toolbars/BrushPresetStore.h"

#include "toolbars/PresetRecords.h"

#include "annotations/BrushStyleReading.h"
#include "ink/BrushBase.h"
#include "persistence/entities/PresetEntities.h"
#include "persistence/library/StylePresets.h"
#include "platform/foundation/Uuid.h"
#include "values/ColorStrings.h"

#include <cmath>

namespace toolbars {

namespace {

constexpr const char *kBrushFetchName = "IPdfViewController Brush Tool mFetchBrushBaseResultController";

// Copies the brush's settings into the value form that replaceBrushStyle takes. Sizes and
// opacities are cast to float, which may round them, so a stored size is better compared with a
// tolerance, as matchingBrushIndex does. A setting added to the brush must be added here and in
// duplicatePreset to be carried along.
persistence::BrushPresetValues presetValues(const ink::BrushBase &brush)
{
    persistence::BrushPresetValues values;
    values.recordName = brush.recordName;
    values.sizeMode = static_cast<int>(brush.sizeMode);
    values.opacityMode = static_cast<int>(brush.opacityMode);
    values.firstDirectionMode = static_cast<int>(brush.firstDirectionMode);
    values.goDirectionMode = static_cast<int>(brush.goDirectionMode);
    values.defaultBrushSize = static_cast<float>(brush.defaultBrushSize);
    values.minBrushSize = static_cast<float>(brush.minBrushSize);
    values.forceSensitivity = static_cast<float>(brush.forceSensitivity);
    values.name = brush.name;
    values.planeOpacity = static_cast<float>(brush.planeOpacity);
    values.brushOpacity = static_cast<float>(brush.brushOpacity);
    values.bRound = brush.bRound;
    values.bNeedSmooth = brush.bNeedSmooth;
    values.plusOpacity = static_cast<float>(brush.plusOpacity);
    values.bUseCollased = brush.bUseCollased;
    values.color = brush.color;
    values.shouldHighlightText = brush.shouldHighlightText;
    values.splinePoints = brush.splinePoints;
    values.customname = brush.customname;
    return values;
}

// Changes the given brush and returns the same object. Without a minimum, the minimum size and
// force sensitivity keep the values the preset came with.
std::shared_ptr<ink::BrushBase> withSizes(std::shared_ptr<ink::BrushBase> brush, const QColor &color,
                                          double size, std::optional<double> minimum)
{
    brush->color = color;
    brush->defaultBrushSize = size;
    if (minimum) {
        brush->minBrushSize = *minimum;
        brush->forceSensitivity = *minimum;
    }
    return brush;
}

}  // namespace

BrushPresetStore::BrushPresetStore(std::shared_ptr<store::ManagedObjectContext> context)
    : m_context(std::move(context))
{
}

QList<std::shared_ptr<ink::BrushBase>> BrushPresetStore::defaultPresets()
{
    const QColor black(Qt::black);
    return {withSizes(ink::BrushBase::penPreset(QStringLiteral("_First")), black, 3, 3),
            withSizes(ink::BrushBase::fountainPenPreset(QStringLiteral("_Second")), black, 2, 2),
            withSizes(ink::BrushBase::fountainPenPreset(QStringLiteral("_Third")), black, 1, 1),
            withSizes(ink::BrushBase::highlighterMarkerPreset(QStringLiteral("_Fourth")),
                      QColor::fromRgbF(0, 1, 0), 20, std::nullopt),
            withSizes(ink::BrushBase::highlighterTextPreset(QStringLiteral("_Fifth")),
                      QColor::fromRgbF(1, 1, 0), 25, std::nullopt)};
}

// Taken from freshly built defaults, so the names used to find duplicates cannot drift from the
// presets that are stored.
QStringList BrushPresetStore::defaultCustomNames()
{
    QStringList names;
    for (const auto &preset : defaultPresets())
        names << preset->customname;
    return names;
}

QList<std::shared_ptr<ink::BrushBase>> BrushPresetStore::loadPresets()
{
    auto records = fetchPresetRecords<persistence::BrushStyle>(*m_context, kBrushFetchName);
    if (!records)
        return {};
    // Defaults are written whenever the fetch finds no records, so deleting the last preset brings
    // them back at the next load. Their list positions, 0 to 4, are passed as the index.
    if (records->isEmpty()) {
        const auto defaults = defaultPresets();
        for (int i = 0; i < defaults.size(); ++i)
            (void)persistence::replaceBrushStyle(presetValues(*defaults[i]), i, *m_context, false);
        if (!save())
            return {};
        records = fetchPresetRecords<persistence::BrushStyle>(*m_context, kBrushFetchName);
        if (!records)
            return {};
    }
    // The records are fetched again after a deletion because the list in hand may still hold
    // deleted ones.
    if (deleteDuplicatedDefaults(*records, defaultCustomNames(), *m_context)) {
        (void)save();
        records = fetchPresetRecords<persistence::BrushStyle>(*m_context, kBrushFetchName);
        if (!records)
            return {};
    }
    QList<std::shared_ptr<ink::BrushBase>> presets;
    for (const auto &record : *records) {
        // A record that gives no brush is skipped, so a position in the returned list need not
        // equal the record's position in the fetch.
        if (auto brush = annotations::initWithBrushStyle(record))
            presets << brush;
    }
    return presets;
}

bool BrushPresetStore::removeDuplicatedPresets()
{
    const auto records = fetchPresetRecords<persistence::BrushStyle>(*m_context, kBrushFetchName);
    if (!records || !deleteDuplicatedDefaults(*records, defaultCustomNames(), *m_context))
        return false;
    (void)save();
    return true;
}

// Stores the brush under the user preset index and links it to the new record, so the same object
// can be passed to updatePreset or deletePreset afterwards. The link is set before the save and
// stays if the save fails.
bool BrushPresetStore::createPreset(ink::BrushBase &brush)
{
    auto record = persistence::replaceBrushStyle(presetValues(brush), kUserPresetIndex, *m_context, false);
    if (!record)
        return false;
    brush.recordName = record->recordName();
    brush.mBrushStyle = record;
    return save();
}

bool BrushPresetStore::updatePreset(const ink::BrushBase &brush)
{
    if (!brush.mBrushStyle)
        return false;
    annotations::applyBrush(*brush.mBrushStyle, brush);
    return save();
}

// The record name and record link are deliberately absent from the copied fields: createPreset
// supplies new ones, so editing the copy does not write to the original's record.
std::shared_ptr<ink::BrushBase> BrushPresetStore::duplicatePreset(const ink::BrushBase &brush)
{
    auto copy = std::make_shared<ink::BrushBase>();
    copy->sizeMode = brush.sizeMode;
    copy->opacityMode = brush.opacityMode;
    copy->firstDirectionMode = brush.firstDirectionMode;
    copy->goDirectionMode = brush.goDirectionMode;
    copy->bRound = brush.bRound;
    copy->bNeedSmooth = brush.bNeedSmooth;
    copy->defaultBrushSize = brush.defaultBrushSize;
    copy->minBrushSize = brush.minBrushSize;
    copy->forceSensitivity = brush.forceSensitivity;
    copy->planeOpacity = brush.planeOpacity;
    copy->brushOpacity = brush.brushOpacity;
    copy->plusOpacity = brush.plusOpacity;
    copy->bUseCollased = brush.bUseCollased;
    copy->color = brush.color;
    copy->splinePoints = brush.splinePoints;
    copy->name = brush.name;
    copy->shouldHighlightText = brush.shouldHighlightText;
    // The UUID suffix makes the copy's custom name differ from the original's and from the default
    // names by which duplicates are looked for.
    copy->customname = brush.customname + foundation::newUuidString();
    if (!createPreset(*copy))
        return nullptr;
    return copy;
}

bool BrushPresetStore::deletePreset(const ink::BrushBase &brush)
{
    // A record that belongs to another context is refused, since it could not be deleted through
    // this one.
    if (!brush.mBrushStyle || brush.mBrushStyle->managedObjectContext() != m_context.get())
        return false;
    // The tombstone is created while the record still exists in the context, so this call has to
    // stay ahead of the deletion.
    brush.mBrushStyle->createDeletionTombstone();
    m_context->deleteObject(brush.mBrushStyle);
    return save();
}

bool BrushPresetStore::save()
{
    auto saved = m_context->save();
    if (!saved) {
        qWarning().noquote() << QStringLiteral("Brush presets: save failed ") + saved.error().message;
        return false;
    }
    return true;
}

int matchingBrushIndex(const QList<std::shared_ptr<ink::BrushBase>> &presets,
                       const std::optional<values::BrushName> &name, const std::optional<QColor> &color,
                       double size)
{
    if (!name || !color)
        return -1;
    int match = -1;
    for (int i = 0; i < presets.size(); ++i) {
        const ink::BrushBase &preset = *presets[i];
        if (preset.name == *name && values::isSimilar(preset.color, *color) &&
            std::abs(preset.defaultBrushSize - size) < 0.1)
            match = i;
    }
    return match;
}

// Derives the other two sizes from the new one: a size of 10 gives a minimum of 2 and a force
// sensitivity of 10. Only the object changes; storing it takes a call to updatePreset.
void setPresetBrushSize(ink::BrushBase &brush, double size)
{
    brush.defaultBrushSize = size;
    brush.minBrushSize = size / 5;
    brush.forceSensitivity = size;
}

}  // namespace toolbars
