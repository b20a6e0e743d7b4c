/*
 * Keeps the folder sheet's colours together with the one that is marked. The mark is a record
 * name, not a row, and selectedIndex looks the row up afresh each time, so it stays right after a
 * move, a removal or a reload.
 */
#include "library/foldersheet/FolderPalette.h"

#include "library/foldersheet/FolderIcon.h"
#include "persistence/entities/PresetEntities.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

namespace foldersheet {

// `m_palette` is declared first and so is initialised first: it copies the context before
// `m_context` moves it away.
FolderPalette::FolderPalette(std::shared_ptr<store::ManagedObjectContext> context,
                             persistence::EntityFactories &factories)
    : m_palette(context, factories), m_context(std::move(context))
{
}

bool FolderPalette::load()
{
    store::FetchRequest<persistence::BrushColor> request;
    request.fetchLimit = 1;
    // Asked before loadColors, which may write the defaults and so hide that the store was empty.
    // A failed fetch does not count as empty.
    const auto stored = m_context->execute(request);
    const bool wasEmpty = stored && stored.value().isEmpty();
    m_palette.loadColors();
    if (selectedIndex() < 0)
        m_selected.clear();
    return wasEmpty && !colors().isEmpty();
}

int FolderPalette::selectedIndex() const
{
    if (m_selected.isEmpty())
        return -1;
    const auto &list = colors();
    for (int row = 0; row < list.size(); ++row) {
        if (list[row]->recordName == m_selected)
            return row;
    }
    return -1;
}

std::optional<QColor> FolderPalette::selectedColor() const
{
    const int row = selectedIndex();
    if (row < 0)
        return std::nullopt;
    return colors().at(row)->mColor;
}

bool FolderPalette::select(int row)
{
    // An entry without a record name is refused too, because an empty name stands for no mark.
    if (row < 0 || row >= colors().size() || colors().at(row)->recordName.isEmpty())
        return false;
    m_selected = colors().at(row)->recordName;
    return true;
}

std::shared_ptr<toolbars::ColorItem> FolderPalette::addPickedColor(const QColor &color)
{
    auto item = m_palette.appendColor(color);
    if (item)
        m_selected = item->recordName;
    return item;
}

int FolderPalette::selectOrAddColor(const QColor &color)
{
    const auto &list = colors();
    for (int row = 0; row < list.size(); ++row) {
        if (isSamePaletteColor(list[row]->mColor, color)) {
            select(row);
            return row;
        }
    }
    if (!addPickedColor(color))
        return -1;
    return selectedIndex();
}

bool FolderPalette::moveColor(int from, int to)
{
    return m_palette.moveColor(from, to);
}

bool FolderPalette::removeColor(const QString &recordName)
{
    const bool removed = m_palette.removeColor(recordName);
    if (removed && recordName == m_selected)
        m_selected.clear();
    return removed;
}

}  // namespace foldersheet
