#pragma once

#include "library/foldersheet/FolderPalette.h"
#include "library/foldersheet/FolderSheetState.h"
#include "toolbars/pickers/ColorPickerViewController.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

namespace persistence {
class PersistenceManager;
}
namespace toolbars {
class OvalView;
class SwatchStrip;
}  // namespace toolbars
namespace ui {
class Popover;
}

namespace foldersheet {

class IconChoiceModel;

// The folder sheet (AddFolderViewController): a window-modal dialog naming a new folder or editing one,
// with its icon (a symbol from the searchable symbol grid, an emoji, or none) and the icon's colour from
// the palette strip (tap to mark, the add button opens the colour grid, drag to reorder, drop on the
// add button to remove). The host keeps one sheet and opens it again and again; the choices stay from
// one opening to the next. Done writes into the main context and hands the folder to `finished`, which
// saves. Logic lives in `FolderSheetState` and `FolderPalette`.
class FolderSheet : public QDialog, private toolbars::ColorPickerViewControllerDelegate {
    Q_OBJECT
public:
    FolderSheet(persistence::PersistenceManager &manager, QWidget *parent = nullptr);
    ~FolderSheet() override;

    // Called after Done wrote the folder (made or edited); the host saves.
    std::function<void(const std::shared_ptr<persistence::Folder> &)> finished;

    void showForCreate();
    void showForEditing(const std::shared_ptr<persistence::Folder> &folder);

    const FolderSheetState &state() const { return m_state; }
    const FolderPalette &palette() const { return m_palette; }

    // The parts, for hosts and tests that drive the sheet through its widgets.
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *searchField() const { return m_search; }
    QListView *symbolGrid() const { return m_symbolGrid; }
    QListView *emojiGrid() const { return m_emojiGrid; }
    toolbars::SwatchStrip *colorStrip() const { return m_strip; }
    toolbars::OvalView *addColorButton() const { return m_addColor; }
    QAbstractButton *kindButton(IconKind kind) const;
    QAbstractButton *doneButton() const { return m_done; }

    // Done: ignored for an empty name; otherwise writes, closes and reports.
    void onBtnDone();
    // A colour picked in the colour grid: stored at the end of the palette and marked.
    void didPickColor(const QColor &color) override;
    // A palette colour dropped on the add button.
    bool removeDroppedColor(const QString &recordName);
    // A palette colour dragged within the strip into gap `gap` of the strip as it was.
    bool moveDroppedColor(int sourceRow, int gap);

private:
    void openSheet(bool editing, const std::shared_ptr<persistence::Folder> &folder);
    void applyKind(IconKind kind);
    void chooseColor(int row);
    void showPalette();
    void showSelection();
    void updatePreview();
    void showTrash(bool on);
    void openColorPicker();
    QColor tint() const;

    persistence::PersistenceManager &m_manager;
    FolderSheetState m_state;
    FolderPalette m_palette;
    QLabel *m_title = nullptr;
    QLabel *m_preview = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_search = nullptr;
    QButtonGroup *m_kinds = nullptr;
    QStackedWidget *m_pages = nullptr;
    QListView *m_symbolGrid = nullptr;
    QListView *m_emojiGrid = nullptr;
    IconChoiceModel *m_symbolModel = nullptr;
    IconChoiceModel *m_emojiModel = nullptr;
    toolbars::SwatchStrip *m_strip = nullptr;
    toolbars::OvalView *m_addColor = nullptr;
    QAbstractButton *m_done = nullptr;
    QPointer<ui::Popover> m_popover;
};

}  // namespace foldersheet
