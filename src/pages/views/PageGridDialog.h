#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace persistence {
class Note;
class PersistenceManager;
}  // namespace persistence

namespace store {
class ObjectID;
}

namespace pages {

class AddPagesRun;
class NoteThumbnailSource;
class PageGridModel;
class PageThumbsView;

// The page grid over the note editor: every page of the note as a thumbnail, "Thumbnails" as its title,
// a normal mode with the current page selected and a selection mode ("Select" / "Done", "Select All",
// "N Selected"), the commands Add, Copy, Paste, Rotate, Extract and Delete, pages reordered by dragging
// one or several thumbnails to a gap, and a double click opening a page in the editor. Commands run
// through PageGridModel; the entries are rebuilt whenever the note's pages change. While the note's
// import still stores its pages the grid shows the import's copy with every command disabled, and takes
// up the stored pages in place once the import has written them.
class PageGridDialog : public QDialog {
    Q_OBJECT
public:
    PageGridDialog(persistence::PersistenceManager &manager, std::shared_ptr<persistence::Note> note, int currentPage,
                   QWidget *parent = nullptr);
    ~PageGridDialog() override;

    PageGridModel &model() const { return *m_model; }
    PageThumbsView &view() const { return *m_view; }
    QString title() const;
    bool isSelecting() const { return m_selecting; }

    // Button presses, also for tests.
    void selectClicked();
    void selectAllClicked();
    void pageTapped(int index, bool extend);
    void deleteConfirmed();
    void copyClicked();
    void pasteClicked();
    void duplicateClicked();
    void rotateClicked();
    // Adds the pages of a picked file (a picture or a PDF), with text recognition or not; runs the work
    // on a worker under a progress overlay with Cancel, and inserts after the selection. False when the
    // file cannot be read or another add is still running.
    bool addFromFile(const QString &path, bool recognizeText);
    // The overlay's Cancel: the recognition stops at its next page and nothing is added.
    void cancelAdding();
    bool isAddingShown() const;
    QString addingTitle() const;
    void addBlankPage();
    void moveSelected(const QList<int> &sources, int gap);
    // Names and extracts the selection into a new document; its ID goes to the extracted handler.
    void extract(const QString &name);
    // Reads the note's pages again when they changed under the grid: the stored pages of an import
    // replace the copy the grid showed (the grid does this itself once the import has stored them).
    void reloadIfDocumentChanged();

    // The editor is to show a page (a double click), the grid closes.
    void setOpenPage(std::function<void(int)> open) { m_openPage = std::move(open); }
    // A document was extracted and saved, and the grid closed (to open it).
    void setExtracted(std::function<void(const store::ObjectID &)> extracted) { m_extracted = std::move(extracted); }

signals:
    // A command's save is done and the grid shows its result.
    void commandFinished();
    // "Paper" was pressed: the grid closes so that the cover and paper chooser can open.
    void paperRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showProgress();
    void hideProgress();
    void refresh();
    void refreshButtons();
    void finishCommand();

    std::unique_ptr<PageGridModel> m_model;
    std::unique_ptr<NoteThumbnailSource> m_thumbnails;
    QWidget *m_content = nullptr;
    PageThumbsView *m_view = nullptr;
    AddPagesRun *m_run = nullptr;
    QPointer<QWidget> m_overlay;
    QLabel *m_overlayTitle = nullptr;
    QProgressBar *m_overlayProgress = nullptr;
    QPushButton *m_overlayCancel = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_select = nullptr;
    QPushButton *m_selectAll = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_paste = nullptr;
    QPushButton *m_rotate = nullptr;
    QPushButton *m_extract = nullptr;
    QPushButton *m_delete = nullptr;
    bool m_selecting = false;
    int m_current = 0;
    std::function<void(int)> m_openPage;
    std::function<void(const store::ObjectID &)> m_extracted;
};

}  // namespace pages
