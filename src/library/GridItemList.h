#pragma once

#include "library/IconItems.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace persistence {
class Folder;
class Note;
}  // namespace persistence

namespace library {

// The grid's entries in display order, and how stored changes edit them in place: each change touches
// the one entry of its record, so a rename or a new thumbnail redraws one cell. Plain values only; the
// grid model (IconGridModel) decides which change reaches which edit.
class GridItemList {
public:
    static IconItemPtr makeFolderItem(const std::shared_ptr<persistence::Folder> &folder, const QString &title);
    static IconItemPtr makeNoteItem(const std::shared_ptr<persistence::Note> &note);

    const QList<IconItemPtr> &items() const { return m_items; }
    // Replaces the entries, sorted newest first.
    void setItems(QList<IconItemPtr> items);
    void clear() { m_items.clear(); }
    // The first entry of the record, or null.
    IconItemPtr find(const std::optional<QString> &recordID) const;
    void insertSorted(IconItemPtr item);
    // Removes the first entry of the record only.
    void removeFirst(const std::optional<QString> &recordID);

    // A folder of the open location was inserted, moved or updated, or left it. The Trash folder is
    // never an entry. An update of a folder without entry changes nothing.
    void folderInserted(const std::shared_ptr<persistence::Folder> &folder, const QString &title);
    void folderUpdated(const std::shared_ptr<persistence::Folder> &folder, const QString &title);
    void folderRemoved(const persistence::Folder &folder);

    // A document of the open location. An update of a document without name changes nothing. A
    // document that left the location for a sub-folder shown here renews that folder's entry, so the
    // folder cell builds its preview again; `openFolderTag` is the open folder's record name (absent at
    // the root).
    void noteInserted(const std::shared_ptr<persistence::Note> &note);
    void noteUpdated(const std::shared_ptr<persistence::Note> &note);
    void noteRemoved(const persistence::Note &note, const std::optional<QString> &openFolderTag);

    // A thumbnail was saved for the document with this record name (by an import, say, with no change
    // of the note itself): its entry is redrawn from the saved picture. Nothing for other records.
    void thumbnailSaved(const QString &recordID);
    // What the document's first page shows changed (a record on it was added, changed or removed): its
    // entry is drawn afresh from the page, not from a saved picture. Nothing for other records.
    void firstPageChanged(const QString &recordID);

    // A local display name of a folder joined from another user: only the entry's title changes.
    void folderNameChanged(const std::optional<QString> &folderID, const std::optional<QString> &name);

    // Entries flagged for redrawing, whose flags are cleared.
    QList<IconItemPtr> takeReloads();

private:
    void sort();
    QList<IconItemPtr> m_items;
};

}  // namespace library
