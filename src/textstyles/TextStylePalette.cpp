/*
 * Keeps the selected row in step with the stored palette, which does the loading, saving and
 * deleting. The selection is a plain row number, so load() clears it and removeColor() has to find
 * it again.
 */
#include "textstyles/TextStylePalette.h"

#include <cmath>

namespace textstyles {

TextStylePalette::TextStylePalette(std::shared_ptr<store::ManagedObjectContext> context,
                                   persistence::EntityFactories &factories)
    : m_palette(std::move(context), factories)
{
}

bool TextStylePalette::isSameColor(const QColor &a, const QColor &b)
{
    // 128 of 255 gives 5019 and 127 gives 4980, so neighbouring 8-bit values stay distinct while
    // smaller rounding differences mostly vanish.
    const auto cut = [](double component) { return std::trunc(component * 10000.0); };
    return cut(a.redF()) == cut(b.redF()) && cut(a.greenF()) == cut(b.greenF()) &&
           cut(a.blueF()) == cut(b.blueF()) && cut(a.alphaF()) == cut(b.alphaF());
}

void TextStylePalette::load()
{
    m_palette.loadColors();
    m_selectedRow = -1;
}

int TextStylePalette::selectOrAddColor(const QColor &color)
{
    const auto &entries = m_palette.colors();
    for (int row = 0; row < entries.size(); ++row) {
        // Only entries of type 0 are compared; a colour found solely in another type is appended
        // as new.
        if (entries[row]->type == 0 && isSameColor(entries[row]->mColor, color)) {
            m_selectedRow = row;
            return row;
        }
    }
    if (!color.isValid() || !m_palette.appendColor(color))
        return -1;
    m_selectedRow = int(m_palette.colors().size()) - 1;
    return m_selectedRow;
}

std::optional<QColor> TextStylePalette::selectRow(int row)
{
    const auto &entries = m_palette.colors();
    // A row out of range leaves the earlier selection in place.
    if (row < 0 || row >= entries.size())
        return std::nullopt;
    m_selectedRow = row;
    return entries[row]->mColor;
}

bool TextStylePalette::addPickedColor(const QColor &color)
{
    return m_palette.appendColor(color) != nullptr;
}

bool TextStylePalette::removeColor(const QString &recordName)
{
    // Rows shift on removal, so the selection is remembered by record name: with the third of
    // three selected, removing the first moves it from 2 to 1. Removing the selected swatch itself
    // leaves -1.
    QString selected;
    if (m_selectedRow >= 0 && m_selectedRow < m_palette.colors().size())
        selected = m_palette.colors()[m_selectedRow]->recordName;
    const bool removed = m_palette.removeColor(recordName);
    m_selectedRow = -1;
    for (int row = 0; row < m_palette.colors().size(); ++row) {
        if (!selected.isEmpty() && m_palette.colors()[row]->recordName == selected)
            m_selectedRow = row;
    }
    return removed;
}

}  // namespace textstyles
