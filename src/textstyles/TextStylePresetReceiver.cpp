/*
 * Carries confirmed presets into both the store and the caller's list, then reports through
 * `changed`. Store and list are held by reference and must outlive the receiver.
 */
#include "textstyles/TextStylePresetReceiver.h"

#include "toolbars/TextStylePresetStore.h"

namespace textstyles {

TextStylePresetReceiver::TextStylePresetReceiver(toolbars::TextStylePresetStore &store,
                                                 QList<std::shared_ptr<textboxes::FontBase>> &presets)
    : m_store(store), m_presets(presets)
{
}

void TextStylePresetReceiver::didAddFontStyle(const std::shared_ptr<textboxes::FontBase> &font)
{
    // The record comes first: if it cannot be created, the list stays as it was and `changed` does
    // not run.
    if (!font || !m_store.createStyle(*font))
        return;
    m_presets << font;
    if (changed)
        changed();
}

void TextStylePresetReceiver::didEditFontStyle(int index, const std::shared_ptr<textboxes::FontBase> &font)
{
    if (!font || index < 0 || index >= m_presets.size() || !m_presets[index])
        return;
    // The fields are copied into the existing object instead of replacing the pointer, so other
    // holders of the preset see the edit too. They must be set before updateStyle, which is handed
    // this object.
    textboxes::FontBase &preset = *m_presets[index];
    // The editor worked on a copy; the strip's object takes the edits only now.
    preset.mFontName = font->mFontName;
    preset.mIsFontUnderline = font->mIsFontUnderline;
    preset.mISFontStrike = font->mISFontStrike;
    preset.mFontColor = font->mFontColor;
    preset.mCustomName = font->mCustomName;
    preset.mFontSize = font->mFontSize;
    preset.mParagraphType = font->mParagraphType;
    m_store.updateStyle(preset);
    if (changed)
        changed();
}

}  // namespace textstyles
