/*
 * Writes toolbar brush and text presets into stored records. Both writers take the same path:
 * recordToWrite picks the record, the setters copy the preset's fields and its position in the
 * list, and renew then gives the record a fresh identity. Since the record name changes with each
 * write, a preset that keeps the old name no longer finds its record, and its next write inserts
 * another one.
 */
#include "persistence/library/StylePresets.h"

#include "values/PointListStrings.h"
#include "persistence/entities/PresetEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/cloud/RecordZoneID.h"
#include "platform/foundation/RecordName.h"
#include "platform/store/ManagedObjectContext.h"

namespace persistence {

namespace {

// If several records share the name, the first one fetched is overwritten and the others stay as
// they are.
template <typename T>
std::shared_ptr<T> recordToWrite(const std::optional<QString> &recordName,
                                 store::ManagedObjectContext &context)
{
    if (recordName) {
        const auto found =
            fetchObjects<T>(predicateFor(QStringLiteral("recordName = %@"), {*recordName}), context);
        if (!found.isEmpty())
            return found.first();
    }
    return context.insertNewObject<T>();
}

// The clock is read once, so `added` and `lastUpdate` are equal. A reused record therefore loses
// its first creation time.
void renew(CoreObject &record, bool isPublic)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    record.setRecordName(foundation::newRecordName(record.recordType()));
    record.setAdded(now);
    record.setLastUpdate(now);
    record.setOwnername(QString::fromLatin1(cloud::kCurrentUserOwnerName));
    record.setRecordID(isPublic);
}

}  // namespace

std::shared_ptr<BrushStyle> replaceBrushStyle(const BrushPresetValues &preset, int index,
                                              store::ManagedObjectContext &context, bool isPublic)
{
    auto style = recordToWrite<BrushStyle>(preset.recordName, context);
    // Nothing has been changed at this point, so a null result leaves no half-written record
    // behind.
    if (!style)
        return nullptr;
    style->setSizeMode(preset.sizeMode);
    style->setOpacityMode(preset.opacityMode);
    style->setFirstDirectionMode(preset.firstDirectionMode);
    style->setGoDirectionMode(preset.goDirectionMode);
    style->setDefaultBrushSize(preset.defaultBrushSize);
    style->setMinBrushSize(preset.minBrushSize);
    style->setForceSensitivity(preset.forceSensitivity);
    style->setBrushName(preset.name);
    style->setPlaneOpacity(preset.planeOpacity);
    style->setBrushOpacity(preset.brushOpacity);
    style->setBRound(preset.bRound);
    style->setBNeedSmooth(preset.bNeedSmooth);
    style->setPlusOpacity(preset.plusOpacity);
    style->setBUseCollased(preset.bUseCollased);
    style->setColor(preset.color);
    style->setShouldHighlightText(preset.shouldHighlightText);
    style->setSplinePointsString(values::pointListString(preset.splinePoints));
    style->setCustomname(preset.customname);
    style->setIndex(index);
    // The rename has to follow recordToWrite, which searches by the name that is replaced here.
    renew(*style, isPublic);
    return style;
}

std::shared_ptr<FontStyle> replaceFontStyle(const FontPresetValues &preset, int index,
                                            store::ManagedObjectContext &context, bool isPublic)
{
    auto style = recordToWrite<FontStyle>(preset.recordName, context);
    if (!style)
        return nullptr;
    style->setFontname(preset.fontName);
    style->setIsUnderline(preset.isUnderline);
    style->setIsStrikethrough(preset.isStrikethrough);
    style->setColor(preset.color);
    style->setFontsize(preset.fontSize);
    style->setCustomname(preset.customName);
    style->setIndex(index);
    style->setParagraphType(preset.paragraphType);
    // As for brushes, `added` is reset too, so it tells when the preset was last written.
    renew(*style, isPublic);
    return style;
}

}  // namespace persistence
