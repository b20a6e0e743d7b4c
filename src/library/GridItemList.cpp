/*
 * Keeps the grid's entries sorted while folders and documents change in the store. Entries are
 * shared pointers matched by record name: an update finds the entry, overwrites its fields and
 * sets `shouldReload`, and `takeReloads` later collects the flagged ones. Edits that can change
 * the date sort again, since the order depends on it. The thumbnail flags tell whether a picture
 * must be fetched again and whether a saved one may serve.
 */
#include "library/GridItemList.h"

#include "library/LibraryWalks.h"
#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"

namespace library {

using persistence::Folder;
using persistence::Note;

IconItemPtr GridItemList::makeFolderItem(const std::shared_ptr<Folder> &folder, const QString &title)
{
    auto item = std::make_shared<IconItem>();
    item->type = IconItem::Folder;
    item->recordID = folder->recordName();
    item->folder = folder;
    item->title = title;
    item->lastUpdate = folder->lastUpdate();
    return item;
}

IconItemPtr GridItemList::makeNoteItem(const std::shared_ptr<Note> &note)
{
    auto item = std::make_shared<IconItem>();
    item->type = IconItem::Document;
    item->recordID = note->recordName();
    item->section = note;
    item->title = note->name().value_or(QString());
    item->lastUpdate = note->lastUpdate();
    return item;
}

void GridItemList::setItems(QList<IconItemPtr> items)
{
    m_items = std::move(items);
    sort();
}

// Two absent IDs compare equal, so passing none finds the first entry that has no record name, not
// necessarily null.
IconItemPtr GridItemList::find(const std::optional<QString> &recordID) const
{
    for (const auto &item : m_items) {
        if (item->recordID == recordID)
            return item;
    }
    return nullptr;
}

void GridItemList::insertSorted(IconItemPtr item)
{
    m_items.append(std::move(item));
    sort();
}

void GridItemList::removeFirst(const std::optional<QString> &recordID)
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->recordID == recordID) {
            m_items.removeAt(i);
            return;
        }
    }
}

void GridItemList::sort()
{
    sortNewestFirst(m_items);
}

static bool isTrash(const Folder &folder)
{
    return folder.recordName() == QLatin1String(kTrashLocation);
}

void GridItemList::folderInserted(const std::shared_ptr<Folder> &folder, const QString &title)
{
    if (isTrash(*folder))
        return;
    insertSorted(makeFolderItem(folder, title));
}

void GridItemList::folderUpdated(const std::shared_ptr<Folder> &folder, const QString &title)
{
    if (isTrash(*folder))
        return;
    auto item = find(folder->recordName());
    if (!item)
        return;
    // The entry is changed in place, so holders of the pointer see the new values. The date has to
    // be set before the sort, which reads it.
    item->title = title;
    item->type = IconItem::Folder;
    item->folder = folder;
    item->lastUpdate = folder->lastUpdate();
    sort();
    item->shouldReload = true;
}

void GridItemList::folderRemoved(const Folder &folder)
{
    removeFirst(folder.recordName());
}

void GridItemList::noteInserted(const std::shared_ptr<Note> &note)
{
    insertSorted(makeNoteItem(note));
}

void GridItemList::noteUpdated(const std::shared_ptr<Note> &note)
{
    auto item = find(note->recordName());
    if (!item || !note->name())
        return;
    item->title = *note->name();
    item->type = IconItem::Document;
    item->section = note;
    item->lastUpdate = note->lastUpdate();
    item->shouldReload = true;
    // `thumbSaved` is left as it was: a change to the note makes the picture stale but does not
    // say where the next one comes from.
    item->thumbValid = false;
    sort();
}

void GridItemList::noteRemoved(const Note &note, const std::optional<QString> &openFolderTag)
{
    if (note.recordName())
        removeFirst(note.recordName());
    const auto tag = note.parenttag();
    // An empty tag and an absent one both mean the root, so both are reduced to none first: a tag
    // of "" with no open folder counts as the same location. A document still tagged with the open
    // location went into no sub-folder, so no folder entry needs renewing.
    const bool sameLocation = (tag && !tag->isEmpty() ? tag : std::nullopt)
        == (openFolderTag && !openFolderTag->isEmpty() ? openFolderTag : std::nullopt);
    if (sameLocation)
        return;
    auto folderItem = find(tag);
    if (!folderItem)
        return;
    // A new object takes the old one's place instead of being edited, and fields not copied here
    // start from their defaults.
    auto renewed = std::make_shared<IconItem>();
    renewed->recordID = folderItem->recordID;
    renewed->type = folderItem->type;
    renewed->title = folderItem->title;
    renewed->folder = folderItem->folder;
    renewed->lastUpdate = folderItem->lastUpdate;
    // `folderItem` still owns the old entry, so the ID passed by reference stays valid while the
    // list lets go of it.
    removeFirst(folderItem->recordID);
    insertSorted(renewed);
}

void GridItemList::thumbnailSaved(const QString &recordID)
{
    auto item = find(recordID);
    if (!item || item->type != IconItem::Document)
        return;
    // Invalid but saved means the picture is loaded again from the saved one; `firstPageChanged`
    // clears both flags to have the page drawn.
    item->thumbValid = false;
    item->thumbSaved = true;
    item->shouldReload = true;
}

void GridItemList::firstPageChanged(const QString &recordID)
{
    auto item = find(recordID);
    if (!item || item->type != IconItem::Document)
        return;
    item->thumbValid = false;
    item->thumbSaved = false;
    item->shouldReload = true;
}

void GridItemList::folderNameChanged(const std::optional<QString> &folderID, const std::optional<QString> &name)
{
    if (!folderID)
        return;
    auto item = find(folderID);
    if (!item)
        return;
    item->title = name.value_or(QString());
    item->shouldReload = true;
}

// Several edits to one entry between two calls give one reload. An entry removed in the meantime
// is not reported, because only the current list is walked.
QList<IconItemPtr> GridItemList::takeReloads()
{
    QList<IconItemPtr> reloads;
    for (const auto &item : m_items) {
        if (item->shouldReload) {
            reloads.append(item);
            item->shouldReload = false;
        }
    }
    return reloads;
}

}  // namespace library
