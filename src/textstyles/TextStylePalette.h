#pragma once

#include "toolbars/ColorPalette.h"

#include <QColor>

#include <memory>

namespace textstyles {

// The colour row of the text style editor: the saved palette colours (shared with the other palettes)
// ordered by their `index`, the swatch shown selected, the preset's colour found or stored, colours
// added from the picker at the end, swatches reordered and dropped on the trash (the record deleted
// with its tombstone). Every change is saved at once. Main context, main thread.
class TextStylePalette {
public:
    TextStylePalette(std::shared_ptr<store::ManagedObjectContext> context, persistence::EntityFactories &factories);

    // Colours are the same for the palette when each component × 10 000, cut toward zero, is equal.
    static bool isSameColor(const QColor &a, const QColor &b);

    // The stored colours (the nine defaults on a first run); a failed fetch leaves the row empty.
    void load();
    const QList<std::shared_ptr<toolbars::ColorItem>> &colors() const { return m_palette.colors(); }
    int selectedRow() const { return m_selectedRow; }

    // Shows the preset's colour as selected: the first matching entry, or a new entry stored at the end.
    // The row, or -1 when it could not be stored.
    int selectOrAddColor(const QColor &color);
    // A swatch tapped: its colour (none for a row outside the palette).
    std::optional<QColor> selectRow(int row);
    // A colour from the picker: always stored as a new swatch at the end; the selection stays.
    bool addPickedColor(const QColor &color);
    bool moveColor(int from, int to) { return m_palette.moveColor(from, to); }
    bool removeColor(const QString &recordName);

private:
    toolbars::ColorPalette m_palette;
    int m_selectedRow = -1;
};

}  // namespace textstyles
