#pragma once

#include "toolbars/ColorItem.h"
#include "toolbars/ColorPalette.h"
#include "toolbars/ColorPaletteFeed.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace persistence {
class EntityFactories;
}

namespace inkpanels {

// The colour list of the draw tool panel: the saved palette colours (BrushColor records) in `index`
// order, kept in step with the store while the panel is open, the marked entry, choosing, matching the
// brush's colour, adding, and the drag and drop rules (moving by a fractional index, removal by the
// trash drop). Storage is toolbars::ColorPalette's. Lives on the context's queue (the main thread).
class DrawToolColorList final {
public:
    DrawToolColorList(std::shared_ptr<store::ManagedObjectContext> context, persistence::EntityFactories &factories);
    ~DrawToolColorList();

    // Called whenever the entries changed and the view should re-apply them (animated or not).
    std::function<void(bool animated)> colorsChanged;

    // Reads the palette (an empty one is seeded with the nine default colours, index 0 … 8) and starts
    // following the store: colours stored elsewhere join the list, changed indices re-sort it, deleted
    // records leave it. A failing fetch is logged and leaves the list empty.
    void fetchBrushColors();

    const QList<std::shared_ptr<toolbars::ColorItem>> &colors() const { return m_palette.colors(); }
    // The row of the marked entry, or −1.
    int markedRow() const;
    int selectedColorIndex() const { return m_selectedColorIndex; }

    // The user chose row `row`: marks it and answers the colour the brush takes. Nothing (and no change)
    // for a row outside the list or an entry that is not a colour.
    std::optional<QColor> chooseColor(int row);

    // Marks the first entry whose red, green, blue and alpha, each × 10000 and truncated, equal the
    // colour's. Without one (or for an invalid colour) the colour is stored after the others, appended
    // and marked. Returns the marked row, or −1 when the colour could not be stored.
    int selectOrAddColor(const QColor &color);
    // A colour picked in the palette popover: stored after the others; the brush does not change.
    bool addPickedColor(const QColor &color);

    // Whether row `row` can be dragged (only colour entries can).
    bool canDrag(int row) const;
    // Drops the colour dragged from `sourceRow` into the gap before row `gap` of the list as it was when
    // the drag began (`gap` = count: after the last). Its record gets an index between its new
    // neighbours (first − 1 at the front, last + 1 at the end) and is saved, so the order survives
    // reopening. False, changing nothing, for rows outside the list.
    bool moveDroppedColor(int sourceRow, int gap);
    // The trash drop: the named colour's record is deleted with its tombstone and saved at once. False,
    // changing nothing, when no entry carries the name.
    bool removeDroppedColor(const QString &recordName);

    static bool colorsMatch(const toolbars::ColorItem &item, const QColor &color);

private:
    void notify(bool animated);

    std::shared_ptr<store::ManagedObjectContext> m_context;
    toolbars::ColorPalette m_palette;
    std::unique_ptr<toolbars::ColorPaletteFeed> m_fetchBrushColorResultController;
    QString m_markedRecordName;
    int m_selectedColorIndex = 0;
};

}  // namespace inkpanels
