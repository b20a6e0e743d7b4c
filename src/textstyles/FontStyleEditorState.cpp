/*
 * Edits one FontBase preset and keeps beside it what the view shows: a sample font, the item
 * states and the rows of the picker. load() has to run first, since the row methods index the
 * lists it fills; it then goes through refreshFromFontBase() and selectFamilyRow() to
 * applyFontName(), the path later family choices also take. Each edit writes to the preset at
 * once, and confirm() hands that same object to the delegate.
 */
#include "textstyles/FontStyleEditorState.h"

#include "textstyles/FontCatalogue.h"

#include <QDebug>

#include <algorithm>

namespace textstyles {

using textboxes::FontBase;
using textboxes::FontParagraphType;

FontStyleEditorState::FontStyleEditorState(const FontCatalogue &catalogue)
    : m_catalogue(catalogue), m_selectedFontBase(std::make_shared<FontBase>())
{
}

FontStyleEditorState::FontStyleEditorState(const FontCatalogue &catalogue, const FontBase &preset, int index)
    : m_catalogue(catalogue), m_isEditingFont(true), m_shouldEditFontIdx(index), m_selectedFontBase(preset.copy())
{
}

void FontStyleEditorState::load()
{
    m_fontFamilyNames = m_catalogue.allFontFamilyNames();
    // Rows are positions in this sorted list, so it must not be reordered after a row has been
    // stored.
    std::sort(m_fontFamilyNames.begin(), m_fontFamilyNames.end());
    // The first family's faces stand until the refresh finds the preset's own family; they remain
    // if it is not listed.
    if (!m_fontFamilyNames.isEmpty())
        m_fontNames = m_catalogue.fontNamesByFamily(m_fontFamilyNames.first());
    refreshFromFontBase();
}

void FontStyleEditorState::refreshFromFontBase()
{
    const FontBase &font = *m_selectedFontBase;
    m_selectedFont = m_catalogue.fontFor(font.mFontName, font.mFontSize);
    if (m_selectedFont) {
        const qsizetype row = m_fontFamilyNames.indexOf(m_selectedFont->family);
        if (row >= 0)
            selectFamilyRow(int(row));
    }
    // These follow the family selection on purpose: applyFontName() clears the paragraph item, so
    // setting it earlier would lose it.
    m_underlineSelected = font.mIsFontUnderline;
    m_strikeSelected = font.mISFontStrike;
    m_paragraphItem = font.mParagraphType;
}

void FontStyleEditorState::selectFamilyRow(int row)
{
    if (row < 0 || row >= m_fontFamilyNames.size())
        return;
    m_selectedFamilyRow = row;
    m_fontNames = m_catalogue.fontNamesByFamily(m_fontFamilyNames.at(row));
    if (m_fontNames.isEmpty())
        return;
    // The first selection that finds faces keeps the preset's own face. Without the flag, opening
    // a preset in a bold face would switch it to the first face of its family.
    if (m_isFirstShowing) {
        applyFontName(m_selectedFontBase->mFontName);
        m_isFirstShowing = false;
    } else {
        applyFontName(m_fontNames.first());
    }
}

void FontStyleEditorState::selectFaceRow(int row)
{
    if (row >= 0 && row < m_fontNames.size())
        applyFontName(m_fontNames.at(row));
}

void FontStyleEditorState::applyFontName(const QString &faceName)
{
    // Clears only the item shown as selected; the preset keeps its mParagraphType.
    m_paragraphItem.reset();
    // A fixed preview size, whatever the preset's size.
    m_selectedFont = m_catalogue.fontFor(faceName, 20);
    // The name is stored even if the catalogue finds no font for it. The sample is then empty and
    // both flags are off.
    m_selectedFontBase->mFontName = faceName;
    // Weight 500 does not count as bold, 600 and 700 do.
    m_boldSelected = m_selectedFont && m_selectedFont->weight >= 600;
    m_italicSelected = m_selectedFont && m_selectedFont->italic;
}

void FontStyleEditorState::press(Item item)
{
    FontBase &font = *m_selectedFontBase;
    switch (item) {
    case Item::Smaller:
    case Item::Bigger:
        // The step is 2 points. The sample takes the preset's size, not its own plus the step:
        // with a preset of 12 and a sample of 20, Bigger makes both 14.
        font.mFontSize += item == Item::Smaller ? -fontOffset : fontOffset;
        if (m_selectedFont)
            m_selectedFont->pointSize = font.mFontSize;
        break;
    case Item::Bold:
    case Item::Italic: {
        if (!m_selectedFont)
            break;
        const bool bold = item == Item::Bold;
        bool &selected = bold ? m_boldSelected : m_italicSelected;
        selected = false;
        const auto face = m_catalogue.faceForFont(*m_selectedFont);
        if (!face)
            break;
        const bool has = bold ? face->isBold() : face->italic;
        if (!has)
            selected = true;
        // Flips the pressed trait and keeps the other. Bold on a bold italic face asks for bold
        // off and italic on; Italic on a regular face asks for bold off and italic on as well.
        const bool wantBold = bold ? !has : face->isBold();
        const bool wantItalic = bold ? face->italic : !has;
        // A family without the matching face keeps the font as it was.
        if (const auto other = m_catalogue.faceWithTraits(*face, wantBold, wantItalic)) {
            m_selectedFont = text::Font{other->family, m_selectedFont->pointSize, other->weight, other->italic};
            font.mFontName = other->name;
        } else {
            font.mFontName = face->name;
        }
        break;
    }
    case Item::Underline:
        font.mIsFontUnderline = !font.mIsFontUnderline;
        m_underlineSelected = font.mIsFontUnderline;
        m_sampleUnderline = font.mIsFontUnderline;
        m_sampleStrike = font.mISFontStrike;
        break;
    case Item::Strike:
        font.mISFontStrike = !font.mISFontStrike;
        m_strikeSelected = font.mISFontStrike;
        m_sampleStrike = font.mISFontStrike;
        m_sampleUnderline = font.mIsFontUnderline;
        break;
    }
    // Bold or Italic may have moved the preset to another face, so the row is looked up again. A
    // name outside the listed faces leaves the earlier row.
    const qsizetype faceRow = m_fontNames.indexOf(font.mFontName);
    if (faceRow >= 0)
        m_selectedFaceRow = int(faceRow);
}

void FontStyleEditorState::pressParagraphType(FontParagraphType type)
{
    m_paragraphItem = type;
    m_selectedFontBase->mParagraphType = type;
}

void FontStyleEditorState::setCustomName(const QString &name)
{
    // left() counts UTF-16 units, so a character outside the basic plane, such as most emoji, uses
    // two of the ten.
    m_selectedFontBase->mCustomName = name.left(kCustomNameLimit);
}

bool FontStyleEditorState::shouldChangeCustomName(const QString &current, int replacedLength, const QString &replacement)
{
    // An empty field accepts text of any length; setCustomName() cuts it to the limit afterwards.
    if (current.isEmpty())
        return true;
    // With 7 characters present, inserting 4 gives 11 and is refused; replacing 2 of them by 4
    // gives 9 and is accepted.
    return current.size() + replacement.size() - replacedLength <= kCustomNameLimit;
}

void FontStyleEditorState::chooseColor(const QColor &color)
{
    m_selectedFontBase->mFontColor = color;
}

// The result is the same with a null delegate; only the call is left out. The delegate receives
// the pointer this state goes on editing, not a copy, so a later edit here changes the object it
// was given.
FontStyleEditorState::Confirmation FontStyleEditorState::confirm(INewPenViewDelegate *delegate) const
{
    if (m_selectedFontBase->mCustomName.isEmpty())
        return Confirmation::NeedsCustomName;
    if (m_isEditingFont) {
        if (delegate)
            delegate->didEditFontStyle(m_shouldEditFontIdx, m_selectedFontBase);
        return Confirmation::Edited;
    }
    if (delegate)
        delegate->didAddFontStyle(m_selectedFontBase);
    return Confirmation::Added;
}

bool FontStyleEditorState::isItemSelected(Item item) const
{
    switch (item) {
    case Item::Bold: return m_boldSelected;
    case Item::Italic: return m_italicSelected;
    case Item::Underline: return m_underlineSelected;
    case Item::Strike: return m_strikeSelected;
    // The size items are steps and have no on state.
    case Item::Smaller:
    case Item::Bigger: return false;
    }
    return false;
}

QString FontStyleEditorState::confirmTitle() const
{
    return m_isEditingFont ? QStringLiteral("Edit") : QStringLiteral("Add");
}

}  // namespace textstyles
