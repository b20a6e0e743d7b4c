#pragma once

#include "platform/text/TextAttributes.h"
#include "textboxes/FontBase.h"

#include <QColor>
#include <QStringList>

#include <memory>
#include <optional>

namespace textstyles {

class FontCatalogue;

// Receives the text style editor's result once it has closed.
class INewPenViewDelegate {
public:
    virtual ~INewPenViewDelegate() = default;
    virtual void didAddFontStyle(const std::shared_ptr<textboxes::FontBase> &font) = 0;
    virtual void didEditFontStyle(int index, const std::shared_ptr<textboxes::FontBase> &font) = 0;
};

// What the text style editor decides, without a window: a text style preset (new, or a copy of an
// existing one, so that Cancel leaves the preset as it was) edited by the family and face picker, the
// size, bold, italic, underline and strikethrough items, the paragraph-type items and the custom name,
// with the sample's look and the items' states for the view to show.
class FontStyleEditorState {
public:
    static constexpr double fontOffset = 2.0;
    static constexpr int kCustomNameLimit = 10;

    enum class Item { Smaller, Bigger, Bold, Italic, Underline, Strike };
    enum class Confirmation { NeedsCustomName, Added, Edited };

    // A new preset: every field at the default of FontBase.
    explicit FontStyleEditorState(const FontCatalogue &catalogue);
    // An existing preset at `index` of the strip: the editor works on a copy of it.
    FontStyleEditorState(const FontCatalogue &catalogue, const textboxes::FontBase &preset, int index);

    // Loading: the family list (by code point), the first family's faces, then refreshFromFontBase.
    void load();
    void refreshFromFontBase();
    void selectFamilyRow(int row);
    void selectFaceRow(int row);
    void applyFontName(const QString &faceName);
    void press(Item item);
    void pressParagraphType(textboxes::FontParagraphType type);
    // The custom-name alert's "OK": at most the first 10 characters are kept.
    void setCustomName(const QString &name);
    // Whether a change of the custom-name field keeps it within 10 characters; a change past that is
    // refused whole.
    static bool shouldChangeCustomName(const QString &current, int replacedLength, const QString &replacement);
    // A swatch chosen: the preset's colour.
    void chooseColor(const QColor &color);
    // Confirm: nothing is sent without a custom name; otherwise the result goes to the delegate.
    Confirmation confirm(INewPenViewDelegate *delegate) const;

    bool isEditingFont() const { return m_isEditingFont; }
    int shouldEditFontIdx() const { return m_shouldEditFontIdx; }
    bool isFirstShowing() const { return m_isFirstShowing; }
    const std::shared_ptr<textboxes::FontBase> &selectedFontBase() const { return m_selectedFontBase; }
    const FontCatalogue &catalogue() const { return m_catalogue; }
    const QStringList &fontFamilyNames() const { return m_fontFamilyNames; }
    const QStringList &fontNames() const { return m_fontNames; }
    int selectedFamilyRow() const { return m_selectedFamilyRow; }
    // The row of column 1 the editor selected last; -1 until it selects one.
    int selectedFaceRow() const { return m_selectedFaceRow; }
    const std::optional<text::Font> &sampleFont() const { return m_selectedFont; }
    bool sampleUnderline() const { return m_sampleUnderline; }
    bool sampleStrike() const { return m_sampleStrike; }
    bool isItemSelected(Item item) const;
    std::optional<textboxes::FontParagraphType> selectedParagraphItem() const { return m_paragraphItem; }
    QString confirmTitle() const;

private:

    const FontCatalogue &m_catalogue;
    bool m_isEditingFont = false;
    int m_shouldEditFontIdx = -1;
    bool m_isFirstShowing = true;
    std::shared_ptr<textboxes::FontBase> m_selectedFontBase;
    QStringList m_fontFamilyNames;
    QStringList m_fontNames;
    int m_selectedFamilyRow = -1;
    int m_selectedFaceRow = -1;
    std::optional<text::Font> m_selectedFont;
    bool m_sampleUnderline = false;
    bool m_sampleStrike = false;
    bool m_boldSelected = false;
    bool m_italicSelected = false;
    bool m_underlineSelected = false;
    bool m_strikeSelected = false;
    std::optional<textboxes::FontParagraphType> m_paragraphItem;
};

}  // namespace textstyles
