#pragma once

#include "library/foldersheet/FolderIcon.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace persistence {
class Folder;
class PersistenceManager;
}  // namespace persistence
namespace store {
class ManagedObjectContext;
}

namespace foldersheet {

// What the folder sheet shows and decides, without a window: the icon kind, the symbol list with its
// search, the emoji list, the chosen symbol and emoji, create or edit mode, and what Done writes. The
// choices outlive one opening: the sheet opens again on the kind, symbol and emoji chosen last.
class FolderSheetState {
public:
    FolderSheetState(QStringList allSymbols, QStringList emojis);

    // Every catalogue symbol name, in catalogue order.
    static QStringList catalogueSymbols();

    // ---- the lists
    const QStringList &allSymbols() const { return m_allSymbols; }
    // The symbols shown: those containing the search text (case-sensitive), in catalogue order.
    const QStringList &symbols() const { return m_symbols; }
    const QStringList &emojis() const { return m_emojis; }
    const QString &searchText() const { return m_searchText; }
    void filterSymbols(const QString &searchText);

    // ---- the choices
    IconKind kind() const { return m_kind; }
    const QString &selectedSymbol() const { return m_selectedSymbol; }
    const QString &selectedEmoji() const { return m_selectedEmoji; }
    // Shows a kind's page. A page whose choice is empty takes the first entry of its list (nothing when
    // the list is empty too).
    void applyKind(IconKind kind);
    // A tap in a grid: the shown list's entry at `row` becomes the choice. False for a row outside it.
    bool chooseSymbolAt(int row);
    bool chooseEmojiAt(int row);
    // The row of the choice in the shown list, −1 when the search hides it (it stays the choice).
    int selectedSymbolRow() const { return int(m_symbols.indexOf(m_selectedSymbol)); }
    int selectedEmojiRow() const { return int(m_emojis.indexOf(m_selectedEmoji)); }

    // ---- opening
    bool isEditingFolder() const { return m_editing; }
    const std::shared_ptr<persistence::Folder> &selectedFolder() const { return m_folder; }
    // A new folder: create mode, no folder, an empty name (the choices stay).
    void openForCreate();
    // An existing folder: its name, its kind and icon (a missing or 0 `icon_type` is no icon, 1 a
    // symbol, anything else an emoji). Returns the colour the palette should mark: a symbol folder's
    // colour, none otherwise.
    std::optional<QColor> openForEditing(const std::shared_ptr<persistence::Folder> &folder);
    // The name shown when the sheet opens.
    const QString &openingName() const { return m_openingName; }
    // The title: "New Folder" or "Edit Folder & Icon".
    QString title() const;

    // ---- Done
    // Done is taken for any name but the empty text (blanks count as a name).
    static bool canFinish(const QString &name) { return !name.isEmpty(); }
    // The icon attributes for the kind shown and the marked palette colour (none: no colour). An emoji
    // keeps the colour when a folder is made and drops it when one is edited; no icon stores nothing.
    FolderIconValues iconValues(const std::optional<QColor> &color) const;
    // Writes Done into `context` (not saved): a new top-level folder with the name and icon, or the
    // edited folder's name and icon. The folder written, null when nothing was (an empty name, or edit
    // mode without a folder).
    std::shared_ptr<persistence::Folder> store(persistence::PersistenceManager &manager,
                                               store::ManagedObjectContext &context, const QString &name,
                                               const std::optional<QColor> &color) const;

private:
    QStringList m_allSymbols;
    QStringList m_symbols;
    QStringList m_emojis;
    QString m_searchText;
    IconKind m_kind = IconKind::Symbol;
    QString m_selectedSymbol = QStringLiteral("folder");
    QString m_selectedEmoji;
    bool m_editing = false;
    std::shared_ptr<persistence::Folder> m_folder;
    QString m_openingName;
};

}  // namespace foldersheet
