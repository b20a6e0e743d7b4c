#pragma once

#include "platform/foundation/Subscription.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace store {
class FetchedResultsController;
class ManagedObjectContext;
struct ObjectsDidChangeNotification;
}
namespace persistence {
class Note;
}
namespace search {
struct TagEntry;
}

namespace librarytree {

// The rows of the notes flavour's document list: the notes of one folder (by their group's folder),
// or every note outside the Trash, newest created first, kept live from the store through a
// fetched-results controller. A row also follows what is stored about its note outside the note: its
// annotations (ink strokes make a notebook's title and detail line; all of them its page picture) and
// its saved thumbnail, from the context's change notifications (not in a tag list).
class DocumentListModel {
public:
    // What the list's view does on a stored change.
    struct Observer {
        std::function<void()> rowsChanged;               // rows inserted, deleted or moved: show them again
        // What the row shows changed: the note's cover, document, name, dates, its ink (title and detail
        // line) or its saved thumbnail.
        std::function<void(int row)> rowContentChanged;
        std::function<void(const QString &recordName)> noteDeleted;  // before its row goes
        // Annotations (ink among them) were added to or removed from the note of the row, or its
        // document or cover changed: its page picture is out of date. Comes after rowContentChanged for
        // the same row.
        std::function<void(int row)> rowDrawingChanged;
    };

    explicit DocumentListModel(std::shared_ptr<store::ManagedObjectContext> context);
    ~DocumentListModel();

    void setObserver(Observer observer) { m_observer = std::move(observer); }

    // Shows the folder's notes; the empty record name shows every note outside the Trash.
    void openFolder(const QString &folderRecordName);
    const QString &folderRecordName() const { return m_folder; }
    // Whether the list shows the Trash (never while a tag is open).
    bool isTrash() const;
    // Shows the pages of the first tag with the name, in the tag's order (none when no tag has it). A
    // tag list does not follow stored changes; the folder stays as it was.
    void openTag(const QString &tag, const QList<search::TagEntry> &tags);
    bool isTagOpened() const { return m_isTagOpened; }
    const QString &tag() const { return m_tag; }

    int rowCount() const;
    // The note of the row; none for a tagged page whose note is gone.
    std::shared_ptr<persistence::Note> noteAt(int row) const;
    // The tagged page of the row; -1 outside a tag list.
    int pageAt(int row) const;
    // The first row of the note with the record name (and, in a tag list, that page); none when it is
    // not listed.
    std::optional<int> rowOf(const QString &recordName, int page = -1) const;

    // A selected row: its note's record name and page.
    struct Selection {
        QString recordName;
        int page = -1;
    };
    // The row to select after a reload: when a row was selected before and a note is open, the open
    // note's row (at the selected page when it is the selected note, else at no page), else none.
    std::optional<int> rowToSelectAfterReload(const std::optional<Selection> &selectedBefore,
                                              const std::optional<QString> &openNote) const;

private:
    class Delegate;
    void noteContentsChanged(const store::ObjectsDidChangeNotification &notification);
    void refillRowsOf(const QSet<QString> &recordNames, bool drawing);

    std::shared_ptr<store::ManagedObjectContext> m_context;
    std::unique_ptr<Delegate> m_delegate;
    std::unique_ptr<store::FetchedResultsController> m_controller;
    foundation::Subscription m_contentsObserver;
    Observer m_observer;
    QString m_folder;
    bool m_isTagOpened = false;
    QString m_tag;
    QList<std::pair<QString, int>> m_tagPages;
};

}  // namespace librarytree
