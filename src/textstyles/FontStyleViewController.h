#pragma once

#include "textstyles/FontStyleEditorState.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace ui {
class Popover;
}

namespace textstyles {

class PaletteListWidget;
class PaletteTrashButton;
class TextStylePalette;

// The text style editor: a preset's face (family and face columns), size, bold, italic, underline,
// strikethrough, paragraph type, custom name and colour (the palette row), with a sample. It shows a
// FontStyleEditorState and forwards every control to it; "Add"/"Edit" sends the result to the delegate
// and closes, Cancel closes without a result. Made anew for every opening.
class FontStyleViewController : public QWidget {
    Q_OBJECT
public:
    // Without a palette the colour row is empty.
    FontStyleViewController(std::unique_ptr<FontStyleEditorState> state, std::unique_ptr<TextStylePalette> palette,
                            QWidget *parent = nullptr);
    ~FontStyleViewController() override;

    static constexpr QSize kPreferredSize{420, 530};

    INewPenViewDelegate *delegate = nullptr;

    FontStyleEditorState &state() { return *m_state; }
    TextStylePalette *palette() const { return m_palette.get(); }

    QLabel *sampleLabel() const { return m_sample; }
    QListWidget *familyColumn() const { return m_families; }
    QListWidget *faceColumn() const { return m_faces; }
    QToolButton *item(FontStyleEditorState::Item item) const;
    QToolButton *paragraphItem(textboxes::FontParagraphType type) const;
    QPushButton *customNameButton() const { return m_customName; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *cancelButton() const { return m_cancel; }
    QListWidget *colorCollectionView() const;
    QToolButton *addColorButton() const;
    // The colour grid the add button opened, while it is open.
    ui::Popover *colorGrid() const;

    // The custom-name alert's "OK" with this text (the alert itself runs from the button).
    void acceptCustomName(const QString &name);
    // Confirm: without a custom name the "Please Input Custom Name." alert; otherwise closes, then sends.
    void onBtnAdd();
    void cancelClicked();
    // A palette swatch tapped.
    void selectColorRow(int row);

signals:
    // The editor is done (confirmed or cancelled): its host closes it.
    void closeRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    void build();
    void refresh();
    void tintItems();
    void showPalette();
    void openCustomNameAlert();

    std::unique_ptr<FontStyleEditorState> m_state;
    std::unique_ptr<TextStylePalette> m_palette;
    QLabel *m_title = nullptr;
    QLabel *m_sample = nullptr;
    QListWidget *m_families = nullptr;
    QListWidget *m_faces = nullptr;
    QList<QToolButton *> m_items;           // in the order of FontStyleEditorState::Item
    QList<QToolButton *> m_paragraphItems;  // Title … Mono
    QPushButton *m_customName = nullptr;
    QPushButton *m_confirm = nullptr;
    QPushButton *m_cancel = nullptr;
    PaletteListWidget *m_colors = nullptr;
    PaletteTrashButton *m_addColor = nullptr;
    QPointer<ui::Popover> m_colorGrid;  // the ready-made colours, opened by the add button
};

}  // namespace textstyles
