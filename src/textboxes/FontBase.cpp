/*
 * Turns a stored text-style record into an in-memory style and back. Reading goes field by field,
 * and a value the record cannot give falls back to what a freshly built style holds. Writing takes
 * two routes: a bundle of preset values, which carries the record name, or a direct write into an
 * existing record, which leaves the name alone. Equality and hashing rest on the record name, so a
 * copy and its source compare equal even after one is edited.
 */
#include "textboxes/FontBase.h"

#include "persistence/entities/PresetEntities.h"
#include "persistence/library/StylePresets.h"

#include <QHash>

namespace textboxes {

namespace {

// The text colour when the record holds all four components; none otherwise.
std::optional<QColor> storedColor(const persistence::FontStyle &style)
{
    // All four components must be present before the colour is read, so a partly stored colour
    // counts as none and the caller's default stands.
    for (const char *component : {"fontcolor_red", "fontcolor_green", "fontcolor_blue", "fontcolor_alpha"}) {
        if (!style.value(QString::fromLatin1(component)).isValid())
            return std::nullopt;
    }
    return style.color();
}

}  // namespace

std::optional<FontParagraphType> fontParagraphTypeFromRawValue(int raw)
{
    // The range check comes before the cast because the raw value is read from a record: 4 gives
    // Mono, while 5 or -1 gives none.
    if (raw < int(FontParagraphType::Title) || raw > int(FontParagraphType::Mono))
        return std::nullopt;
    return FontParagraphType(raw);
}

FontBase::FontBase(const QString &fontName, bool isUnderline, bool isStrike, const QColor &color,
                   const QString &customName, double size, FontParagraphType paragraphType)
    : mFontName(fontName), mIsFontUnderline(isUnderline), mISFontStrike(isStrike), mFontColor(color),
      mCustomName(customName), mFontSize(size), mParagraphType(paragraphType)
{
}

std::shared_ptr<FontBase> FontBase::initWithFontStyle(const std::shared_ptr<persistence::FontStyle> &style)
{
    if (!style)
        return nullptr;
    // Starting from a default style lets each value_or below name the field itself as its
    // fallback.
    auto font = std::make_shared<FontBase>();
    const persistence::FontStyle &record = *style;
    font->recordName = record.recordName();
    font->mFontName = record.fontname().value_or(font->mFontName);
    font->mIsFontUnderline = record.isUnderline().value_or(font->mIsFontUnderline);
    font->mISFontStrike = record.isStrikethrough().value_or(font->mISFontStrike);
    font->mFontColor = storedColor(record).value_or(font->mFontColor);
    font->mCustomName = record.customname().value_or(font->mCustomName);
    // Unlike the other fields, a missing size becomes 0 and not the default of 20, so callers can
    // meet a style of size 0.
    font->mFontSize = record.fontsize().value_or(0);
    if (const auto raw = record.paragraphType())
        font->mParagraphType = fontParagraphTypeFromRawValue(*raw).value_or(font->mParagraphType);
    font->mFontStyle = style;
    return font;
}

std::shared_ptr<FontBase> FontBase::copy() const
{
    auto copied = std::make_shared<FontBase>(mFontName, mIsFontUnderline, mISFontStrike, mFontColor,
                                             mCustomName, mFontSize, mParagraphType);
    // The constructor takes no record name, so it is set here; mFontStyle stays null in the copy.
    copied->recordName = recordName;
    return copied;
}

QList<std::shared_ptr<FontBase>> FontBase::defaultPresets()
{
    const struct {
        const char *name;
        double size;
        FontParagraphType type;
    } presets[] = {{"Title", 22, FontParagraphType::Title},
                   {"Header", 18, FontParagraphType::Header},
                   {"SubHeader", 15, FontParagraphType::Sub_Header},
                   {"Body", 12, FontParagraphType::Body},
                   {"Mono", 10, FontParagraphType::Mono}};
    QList<std::shared_ptr<FontBase>> fonts;
    for (const auto &preset : presets)
        fonts << std::make_shared<FontBase>(QStringLiteral("Helvetica"), false, false, QColor(Qt::black),
                                            QString::fromLatin1(preset.name), preset.size, preset.type);
    return fonts;
}

persistence::FontPresetValues FontBase::presetValues() const
{
    persistence::FontPresetValues values;
    values.recordName = recordName;
    values.fontName = mFontName;
    values.isUnderline = mIsFontUnderline;
    values.isStrikethrough = mISFontStrike;
    values.color = mFontColor;
    // The size narrows to single precision: 22 survives exactly, but 10.1 comes back as about
    // 10.1000004, so don't compare a stored size with the double for equality.
    values.fontSize = float(mFontSize);
    values.customName = mCustomName;
    values.paragraphType = int(mParagraphType);
    return values;
}

size_t qHash(const FontBase &font, size_t seed)
{
    // Hashes just what operator== compares, so equal styles hash alike; styles without a name all
    // share one hash.
    return font.recordName ? ::qHash(*font.recordName, seed) : ::qHash(0, seed);
}

void copyFromFontBase(persistence::FontStyle &style, const FontBase &font)
{
    style.setFontname(font.mFontName);
    style.setIsUnderline(font.mIsFontUnderline);
    style.setIsStrikethrough(font.mISFontStrike);
    style.setColor(font.mFontColor);
    style.setFontsize(float(font.mFontSize));
    style.setCustomname(font.mCustomName);
    style.setParagraphType(int(font.mParagraphType));
}

}  // namespace textboxes
