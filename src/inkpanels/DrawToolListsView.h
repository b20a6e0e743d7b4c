#pragma once

#include "inkpanels/DrawToolColorList.h"
#include "toolbars/pickers/ColorPickerViewController.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace ui {
class Popover;
}

namespace toolbars {
class OvalView;
class SwatchStrip;
}  // namespace toolbars

namespace inkpanels {

using toolbars::ColorPickerViewController;
using toolbars::OvalView;
using toolbars::SwatchStrip;

// The colour and size lists of the draw tool panel: the palette colours with the add-colour button
// (also the trash target while a colour is dragged), and the 16 sizes. Reports choices to the panel.
class DrawToolListsView : public QWidget, private toolbars::ColorPickerViewControllerDelegate {
    Q_OBJECT
public:
    DrawToolListsView(std::shared_ptr<store::ManagedObjectContext> context, persistence::EntityFactories &factories,
                      QWidget *parent = nullptr);
    ~DrawToolListsView() override;

    // A colour entry was chosen: the colour the brush takes.
    std::function<void(const QColor &)> colorChosen;
    // A size entry was chosen: its row in DrawToolEditor::brushsizes().
    std::function<void(int row)> sizeChosen;

    SwatchStrip *mColorCollectionView = nullptr;
    SwatchStrip *mSizeCollectionView = nullptr;
    OvalView *mBtnAddColor = nullptr;

    DrawToolColorList &colorList() { return m_colors; }
    int mSelectedSizeIndex = 0;

    // Marks the brush's colour, adding it to the palette when missing.
    void selectOrAddColor(const QColor &color);
    // Marks the size equal to `size`; nothing when none is equal.
    void selectSizeCell(double size);

    // The palette popover (the add-colour button's tap).
    void showColorPicker();
    ColorPickerViewController *colorPicker() const { return m_picker; }
    void didPickColor(const QColor &color) override;

    // The trash look of the add-colour button.
    void setTrashLook(bool on);

private:
    void applyColorList(bool animated);
    void chooseColorRow(int row);
    void chooseSizeRow(int row);

    DrawToolColorList m_colors;
    QPointer<ui::Popover> m_popover;
    QPointer<ColorPickerViewController> m_picker;
};

}  // namespace inkpanels
