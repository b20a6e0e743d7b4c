/*
 * Moves text-style presets between FontStyle records in m_context and the FontBase objects the
 * strip works with. Loading wraps each record in a style that keeps hold of it through mFontStyle,
 * and editing or deleting goes back through that link, so a style without a record is refused.
 * Writes end in save(), which logs a failure and reports it as false. The two free functions at
 * the end work on plain values and touch no store.
 */
#include "toolbars/TextStylePresetStore.h"

#include "toolbars/PresetRecords.h"

#include "persistence/entities/PresetEntities.h"
#include "persistence/library/StylePresets.h"
#include "textboxes/FontBase.h"

#include <cmath>

namespace toolbars {

namespace {

constexpr const char *kTextStyleFetchName = "IPdfViewController Brush Tool mFetchFontBaseResultController";

}  // namespace

TextStylePresetStore::TextStylePresetStore(std::shared_ptr<store::ManagedObjectContext> context)
    : m_context(std::move(context))
{
}

QStringList TextStylePresetStore::defaultCustomNames()
{
    QStringList names;
    for (const auto &preset : textboxes::FontBase::defaultPresets())
        names << preset->mCustomName;
    return names;
}

QList<std::shared_ptr<textboxes::FontBase>> TextStylePresetStore::loadStyles()
{
    auto records = fetchPresetRecords<persistence::FontStyle>(*m_context, kTextStyleFetchName);
    if (!records)
        return {};
    // The defaults are written only when no record exists at all, so a single remaining preset,
    // even one of the user's own, keeps them from coming back.
    if (records->isEmpty()) {
        const auto defaults = textboxes::FontBase::defaultPresets();
        for (int i = 0; i < defaults.size(); ++i)
            (void)persistence::replaceFontStyle(defaults[i]->presetValues(), i, *m_context, false);
        if (!save())
            return {};
        // `records` still holds the empty list from before the write.
        records = fetchPresetRecords<persistence::FontStyle>(*m_context, kTextStyleFetchName);
        if (!records)
            return {};
    }
    if (deleteDuplicatedDefaults(*records, defaultCustomNames(), *m_context)) {
        (void)save();
        // The earlier list still contains the deleted records, which must not be wrapped as
        // styles.
        records = fetchPresetRecords<persistence::FontStyle>(*m_context, kTextStyleFetchName);
        if (!records)
            return {};
    }
    QList<std::shared_ptr<textboxes::FontBase>> styles;
    for (const auto &record : *records) {
        // A record that gives no style is left out, so the result can be shorter than the fetched
        // list.
        if (auto style = textboxes::FontBase::initWithFontStyle(record))
            styles << style;
    }
    return styles;
}

bool TextStylePresetStore::removeDuplicatedStyles()
{
    const auto records = fetchPresetRecords<persistence::FontStyle>(*m_context, kTextStyleFetchName);
    // A failed fetch and a store without repeats both end here with false.
    if (!records || !deleteDuplicatedDefaults(*records, defaultCustomNames(), *m_context))
        return false;
    (void)save();
    return true;
}

bool TextStylePresetStore::createStyle(textboxes::FontBase &style)
{
    auto record = persistence::replaceFontStyle(style.presetValues(), kUserPresetIndex, *m_context, false);
    if (!record)
        return false;
    // These links let a later updateStyle or deleteStyle on the same object find its record.
    style.recordName = record->recordName();
    style.mFontStyle = record;
    return save();
}

bool TextStylePresetStore::updateStyle(const textboxes::FontBase &style)
{
    if (!style.mFontStyle)
        return false;
    textboxes::copyFromFontBase(*style.mFontStyle, style);
    return save();
}

std::shared_ptr<textboxes::FontBase> TextStylePresetStore::duplicateStyle(const textboxes::FontBase &style)
{
    const auto records = fetchPresetRecords<persistence::FontStyle>(*m_context, kTextStyleFetchName);
    if (!records)
        return nullptr;
    // Records without a custom name add nothing to the names the copy has to avoid.
    QStringList taken;
    for (const auto &record : *records) {
        if (const auto name = record->customname())
            taken << *name;
    }
    auto copy = style.copy();
    // The copy drops the source's record here and createStyle links it to a new one, so later
    // edits of the copy leave the source's record alone.
    copy->recordName.reset();
    copy->mFontStyle.reset();
    copy->mCustomName = uniqueCustomName(style.mCustomName, taken);
    if (!createStyle(*copy))
        return nullptr;
    return copy;
}

bool TextStylePresetStore::deleteStyle(const textboxes::FontBase &style)
{
    // A record of another context is refused, because the deletion and the save both go through
    // m_context.
    if (!style.mFontStyle || style.mFontStyle->managedObjectContext() != m_context.get())
        return false;
    // The tombstone is made from the record, so it comes before the deletion.
    style.mFontStyle->createDeletionTombstone();
    m_context->deleteObject(style.mFontStyle);
    return save();
}

bool TextStylePresetStore::save()
{
    auto saved = m_context->save();
    if (!saved) {
        qWarning().noquote() << QStringLiteral("Text-style presets: save failed ") + saved.error().message;
        return false;
    }
    return true;
}

QString presetShortName(const QString &customName)
{
    if (customName.size() < 2)
        return customName;
    return customName.left(1) + QLatin1Char('1');
}

int matchingFontStyleIndex(const QList<std::shared_ptr<textboxes::FontBase>> &presets,
                           const textboxes::FontBase &style)
{
    for (int i = 0; i < presets.size(); ++i) {
        const textboxes::FontBase &preset = *presets[i];
        // The size tolerance lets 12.05 match 12, while 12.2 does not.
        if (preset.mFontName == style.mFontName && preset.mIsFontUnderline == style.mIsFontUnderline &&
            preset.mISFontStrike == style.mISFontStrike && std::abs(preset.mFontSize - style.mFontSize) < 0.1)
            return i;
    }
    return -1;
}

}  // namespace toolbars
