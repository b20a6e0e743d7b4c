#pragma once

#include "toolbars/ColorPalette.h"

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

namespace foldersheet {

// The folder sheet's colour strip: the saved palette colours (BrushColor records, ordered by `index`,
// the nine defaults written when none is stored) with the one the sheet marks. Storage follows the
// shared palette's rules (`toolbars::ColorPalette`); the selection is kept on its entry, so moving or
// removing other entries never makes it name another colour. Main context, main thread.
class FolderPalette {
public:
    FolderPalette(std::shared_ptr<store::ManagedObjectContext> context, persistence::EntityFactories &factories);

    // Reads the colours again. True when none was stored and the defaults were written. The marked
    // entry stays marked while it is still listed.
    bool load();

    const QList<std::shared_ptr<toolbars::ColorItem>> &colors() const { return m_palette.colors(); }
    // The marked entry's row, −1 for none.
    int selectedIndex() const;
    std::optional<QColor> selectedColor() const;

    // Marks the entry at `row`; false (nothing changed) for a row outside the strip.
    bool select(int row);
    void clearSelection() { m_selected.clear(); }

    // A colour chosen in the colour picker: stored after every listed one, saved and marked. A colour
    // already listed is added again. Null when it could not be stored.
    std::shared_ptr<toolbars::ColorItem> addPickedColor(const QColor &color);
    // The colour of a folder opened for editing: the first entry of the same colour is marked; without
    // one the colour is stored at the end and marked. The marked row, −1 when it could not be stored.
    int selectOrAddColor(const QColor &color);
    // A drag within the strip: the entry at `from` ends at row `to`, its record's `index` between its new
    // neighbours, saved.
    bool moveColor(int from, int to);
    // A swatch dropped on the add button: the colour leaves the palette for good (deleted with its
    // tombstone and saved, as every palette removes a colour). False for a name that is not listed.
    bool removeColor(const QString &recordName);

private:
    toolbars::ColorPalette m_palette;
    std::shared_ptr<store::ManagedObjectContext> m_context;
    QString m_selected;  // the marked entry's record name
};

}  // namespace foldersheet
