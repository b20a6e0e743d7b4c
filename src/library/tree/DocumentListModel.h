#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace store {
class FetchedResultsController;
class ManagedObjectContext;
}
namespace persistence {
class Note;
}

namespace librarytree {

// The rows of the notes flavour's document list: the notes of one folder (by their group's folder),
// or every note outside the Trash, newest created first, kept live from the store through a
// fetched-results controller.
class DocumentListModel {
public:
    // What the list's view does on a stored change.
    struct Observer {
        std::function<void()> rowsChanged;               // rows inserted, deleted or moved: show them again
        std::function<void(int row)> rowContentChanged;  // a note's cover or document changed
        std::function<void(const QString &recordName)> noteDeleted;  // before its row goes
    };

    explicit DocumentListModel(std::shared_ptr<store::ManagedObjectContext> context);
    ~DocumentListModel();

    void setObserver(Observer observer) { m_observer = std::move(observer); }

    // Shows the folder's notes; the empty record name shows every note outside the Trash.
    void openFolder(const QString &folderRecordName);
    const QString &folderRecordName() const { return m_folder; }
    bool isTrash() const;

    int rowCount() const;
    std::shared_ptr<persistence::Note> noteAt(int row) const;
    // The first row of the note with the record name; none when it is not listed.
    std::optional<int> rowOf(const QString &recordName) const;

    // The row to select after a reload: the open note's when a row was selected before and a note is
    // open, else none.
    std::optional<int> rowToSelectAfterReload(const std::optional<QString> &selectedBefore,
                                              const std::optional<QString> &openNote) const;

private:
    class Delegate;
    std::shared_ptr<store::ManagedObjectContext> m_context;
    std::unique_ptr<Delegate> m_delegate;
    std::unique_ptr<store::FetchedResultsController> m_controller;
    Observer m_observer;
    QString m_folder;
};

}  // namespace librarytree
