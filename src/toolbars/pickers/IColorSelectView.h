#pragma once

#include "toolbars/ColorPalette.h"
#include "toolbars/ColorPaletteFeed.h"
#include "toolbars/pickers/ColorPickerViewController.h"

#include "platform/store/FetchedResultsController.h"

#include <QPointer>
#include <QWidget>

#include <memory>

namespace persistence {
class EntityFactories;
}
namespace ui {
class Popover;
}

namespace toolbars {

class IColorSelectView;
class OvalView;
class SwatchStrip;

class IColorSelectDelegate {
public:
    virtual ~IColorSelectDelegate() = default;
    // A swatch was tapped, or a colour picked in the grid popover was added and selected.
    virtual void didSelectColor(IColorSelectView *view, const std::shared_ptr<ColorItem> &item) = 0;
};

// The palette view: the saved palette colours (BrushColor records, toolbars::ColorPalette's rules, in
// `index` order) as a sideways row of round swatches beside an add button. A tap selects a swatch and
// tells the delegate; the add button opens the colour grid popover and stores the picked colour in front;
// a swatch dragged within the row gets an index between its new neighbours (saved, so the order
// survives); a swatch dropped on the add button (a trash can while a swatch is dragged) is deleted with
// its tombstone. Records stored elsewhere join the row while it is shown. Main thread; the context is
// the main context.
class IColorSelectView : public QWidget, private ColorPickerViewControllerDelegate {
    Q_OBJECT
public:
    IColorSelectView(std::shared_ptr<store::ManagedObjectContext> context, persistence::EntityFactories &factories,
                     QWidget *parent = nullptr);
    ~IColorSelectView() override;

    IColorSelectDelegate *delegate = nullptr;
    // The swatch height hosts give the row (the view itself does not read it).
    int circleHeight = 38;

    SwatchStrip *mColorCollectionView = nullptr;
    OvalView *mBtnAddColor = nullptr;

    const ColorPalette &colorPalette() const { return m_palette; }
    int selectedColorIndex() const { return m_palette.selectedColorIndex(); }

    // Selects the entry at `row` (scrolled to the centre), telling the delegate when `notify`; nothing
    // for a row outside the palette.
    void selectColor(int row, bool notify);
    void deselectAllColors();
    // Shows a colour as selected: a swatch within 0.01 per component is selected; otherwise the colour is
    // stored in front and selected. The delegate is not told.
    void selectOrAddColor(const QColor &color);
    // A tap on the swatch at `row`.
    void chooseRow(int row);
    // The add button's tap: the colour grid in a popover from this view.
    void handleTap();
    ColorPickerViewController *colorPicker() const { return m_picker; }
    // A colour picked in the grid: stored in front (even when already present), selected, delegate told.
    void didPickColor(const QColor &color) override;
    // The trash drop: the named colour's record is deleted with its tombstone and saved.
    bool removeDroppedColor(const QString &recordName);
    // A swatch dragged from `sourceRow` dropped into gap `gap` (0 … count) of the row as it was.
    bool moveDroppedColor(int sourceRow, int gap);
    // The add button's trash look.
    void showTrash(bool on);

    QSize sizeHint() const override { return {320, 44}; }

private:
    void applySnapshot();

    std::shared_ptr<store::ManagedObjectContext> m_context;
    ColorPalette m_palette;
    std::unique_ptr<ColorPaletteFeed> mFetchBrushColorResultController;
    QPointer<ui::Popover> m_popover;
    QPointer<ColorPickerViewController> m_picker;
};

}  // namespace toolbars
