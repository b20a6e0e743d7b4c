/*
 * Keeps the folder sheet's choices from one opening to the next and turns them into a folder's
 * icon attributes. An open call sets the mode and the folder, then searches, taps and kind changes
 * alter the choices, and store() writes them through iconValues(). The marked colour is not kept
 * here: openForEditing() returns the one to mark, and the caller passes the current one to
 * store().
 */
#include "library/foldersheet/FolderSheetState.h"

#include "library/tree/LibraryEdits.h"
#include "persistence/entities/LibraryEntities.h"
#include "ui/components/symbols/SFSymbol.h"

namespace foldersheet {

FolderSheetState::FolderSheetState(QStringList allSymbols, QStringList emojis)
    : m_allSymbols(std::move(allSymbols)), m_symbols(m_allSymbols), m_emojis(std::move(emojis))
{
}

QStringList FolderSheetState::catalogueSymbols()
{
    QStringList names;
    const auto cases = components::SFSymbol::allCases();
    names.reserve(cases.size());
    for (const auto symbol : cases)
        names << symbol.rawValue();
    return names;
}

// Filters the full list afresh each time, so shortening the text brings names back. From "folder"
// and "tray", the text "fold" leaves "folder" and "Fold" leaves nothing.
void FolderSheetState::filterSymbols(const QString &searchText)
{
    m_searchText = searchText;
    if (searchText.isEmpty()) {
        m_symbols = m_allSymbols;
        return;
    }
    m_symbols.clear();
    for (const QString &name : std::as_const(m_allSymbols)) {
        if (name.contains(searchText, Qt::CaseSensitive))
            m_symbols << name;
    }
}

void FolderSheetState::applyKind(IconKind kind)
{
    m_kind = kind;
    // The fallback comes from the filtered list, so an active search decides which symbol is
    // taken.
    if (kind == IconKind::Symbol && m_selectedSymbol.isEmpty() && !m_symbols.isEmpty())
        m_selectedSymbol = m_symbols.first();
    if (kind == IconKind::Emoji && m_selectedEmoji.isEmpty() && !m_emojis.isEmpty())
        m_selectedEmoji = m_emojis.first();
}

bool FolderSheetState::chooseSymbolAt(int row)
{
    if (row < 0 || row >= m_symbols.size())
        return false;
    m_selectedSymbol = m_symbols.at(row);
    return true;
}

bool FolderSheetState::chooseEmojiAt(int row)
{
    if (row < 0 || row >= m_emojis.size())
        return false;
    m_selectedEmoji = m_emojis.at(row);
    return true;
}

void FolderSheetState::openForCreate()
{
    m_editing = false;
    m_folder.reset();
    m_openingName.clear();
}

// A null folder still switches to edit mode, so a later store() returns null instead of making a
// new folder.
std::optional<QColor> FolderSheetState::openForEditing(const std::shared_ptr<persistence::Folder> &folder)
{
    m_editing = true;
    m_folder = folder;
    m_openingName.clear();
    if (!folder)
        return std::nullopt;
    m_openingName = folder->name().value_or(QString());
    const QString iconName = folder->icon_name().value_or(QString());
    switch (kindOfIconType(folder->icon_type())) {
    case IconKind::None:
        // With the emoji emptied, going to the emoji page takes the first of the list, not one
        // left from an earlier folder.
        m_selectedEmoji.clear();
        applyKind(IconKind::None);
        return std::nullopt;
    case IconKind::Symbol:
        // A symbol folder without a name keeps the symbol chosen last.
        if (!iconName.isEmpty())
            m_selectedSymbol = iconName;
        applyKind(IconKind::Symbol);
        return colorFromPacked(folder->icon_color());
    case IconKind::Emoji:
        if (!iconName.isEmpty())
            m_selectedEmoji = iconName;
        // The folder's emoji must be set before this call, or an empty choice would fall back to
        // the first emoji.
        applyKind(IconKind::Emoji);
        return std::nullopt;
    }
    return std::nullopt;
}

QString FolderSheetState::title() const
{
    return m_editing ? QStringLiteral("Edit Folder & Icon") : QStringLiteral("New Folder");
}

FolderIconValues FolderSheetState::iconValues(const std::optional<QColor> &color) const
{
    const qint64 packed = color ? packedColor(*color) : 0;
    switch (m_kind) {
    case IconKind::Symbol:
        return {1, m_selectedSymbol, packed};
    case IconKind::Emoji:
        // With a colour marked, a new folder gets {2, emoji, packed} and an edited one {2, emoji,
        // 0}.
        return {2, m_selectedEmoji, m_editing ? 0 : packed};
    case IconKind::None:
        break;
    }
    return {0, QString(), 0};
}

std::shared_ptr<persistence::Folder> FolderSheetState::store(persistence::PersistenceManager &manager,
                                                             store::ManagedObjectContext &context,
                                                             const QString &name,
                                                             const std::optional<QColor> &color) const
{
    // Checked before anything is written, so an empty name leaves no nameless folder in the
    // context.
    if (!canFinish(name))
        return nullptr;
    std::shared_ptr<persistence::Folder> folder;
    if (m_editing) {
        // The edited folder must live in the context passed in; otherwise nothing is changed.
        if (!m_folder || m_folder->managedObjectContext() != &context)
            return nullptr;
        folder = m_folder;
        // The name field is editable in edit mode too: what it shows at Done is the folder's name.
        if (folder->name().value_or(QString()) != name)
            folder->setName(name);
    } else {
        folder = librarytree::createRootFolder(manager, name, context);
        if (!folder)
            return nullptr;
    }
    const FolderIconValues values = iconValues(color);
    folder->setIcon_type(values.iconType);
    folder->setIcon_name(values.iconName);
    folder->setIcon_color(storedIconColor(values.iconColor));
    return folder;
}

}  // namespace foldersheet
