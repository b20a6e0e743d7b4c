#pragma once

#include "toolbars/ColorItem.h"

#include <QColor>
#include <QList>

#include <memory>
#include <optional>

namespace persistence {
class EntityFactories;
}

namespace store {
class ManagedObjectContext;
}

namespace toolbars {

// The stored side of the colour palette view: the saved BrushColor records as entries ordered by their
// `index`, the selection, and every change written and saved at once. Works on one context (the main
// context in the application), on its queue.
class ColorPalette {
public:
    ColorPalette(std::shared_ptr<store::ManagedObjectContext> context, persistence::EntityFactories &factories);

    // The nine colours a palette starts with, in order (index 0 … 8).
    static QList<QColor> defaultColors();

    // Reads the records, ordered by `index` (newest first among equal ones). When none is stored the
    // nine defaults are written and saved first. A failing fetch is logged and leaves the palette
    // empty. The selection goes back to row 0.
    void loadColors();

    const QList<std::shared_ptr<ColorItem>> &colors() const { return mColors; }
    int selectedColorIndex() const { return mSelectedColorIndex; }
    std::shared_ptr<ColorItem> currentColorItem() const { return mCurrentColorItem; }

    // Selects the entry at `row`; nothing for a row outside the palette.
    bool selectColor(int row);
    void deselectAllColors() { mSelectedColorIndex = -1; }

    // Shows a colour as selected: the last entry within 0.01 per component is selected; with none, the
    // colour is stored in front of the others (see addPickedColor) and selected. Returns the row
    // selected (-1 when the colour could not be stored).
    int selectOrAddColor(const QColor &color);
    // Stores a colour in front of the others (its index the first entry's index − 1, or −1 for an empty
    // palette), saves and selects it. No similarity test: a colour already present is added again.
    std::shared_ptr<ColorItem> addPickedColor(const QColor &color);
    // Stores a colour behind the others (its index the last entry's index + 1, or 0 for an empty
    // palette) and saves; the selection stays. No similarity test.
    std::shared_ptr<ColorItem> appendColor(const QColor &color);
    // Moves the entry at `from` so that it ends at row `to`, giving its record an index between its new
    // neighbours (first − 1 at the front, last + 1 at the end), so the order survives reopening. Saves.
    bool moveColor(int from, int to);
    // The trash drop: deletes the named entry's record with its tombstone and saves at once.
    bool removeColor(const QString &recordName);

private:
    bool save();
    std::optional<float> recordIndex(int row) const;

    std::shared_ptr<store::ManagedObjectContext> m_context;
    persistence::EntityFactories &m_factories;
    QList<std::shared_ptr<ColorItem>> mColors;
    int mSelectedColorIndex = 0;
    std::shared_ptr<ColorItem> mCurrentColorItem;
};

}  // namespace toolbars
