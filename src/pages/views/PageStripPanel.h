#pragma once

#include "pages/StripSelection.h"
#include "platform/pdf/NoteLayout.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace persistence {
class Note;
class PersistenceManager;
}  // namespace persistence

namespace pages {

class NoteThumbnailSource;
class PageThumbsView;
class TPageManager;

// The page strip beside the note editor: one column of the note's pages, the current page selected as
// the editor scrolls, a click on a page scrolls the editor there, a click on the selected page opens
// the page menu ("Cut", "Copy", "Paste Before", "Paste After", "Duplicate", "Delete"), and a page is
// moved by dragging it. A drag moves the page directly: the clipboard is used only by "Cut" and "Copy"
// (and "Duplicate", which leaves its copy there), under the strip's own type. Each command is one undo
// step, saved through the common save. While hidden, the strip reads no pages: its entries are built
// when it is shown or when its selection or a command needs them, selecting the page the editor last
// scrolled to.
class PageStripPanel : public QWidget {
    Q_OBJECT
public:
    explicit PageStripPanel(persistence::PersistenceManager &manager, QWidget *parent = nullptr);
    ~PageStripPanel() override;

    void setNote(std::shared_ptr<persistence::Note> note);
    // Rebuilds the entries when the note's pages changed (a new pdftoken).
    void reloadIfDocumentChanged();
    // Draws again the pictures of the pages meeting the areas (note points), or of every page.
    void redrawThumbnails(const QList<QRectF> &areas);
    void redrawAllThumbnails();
    // The editor scrolled: the strip selects the current page.
    void editorScrolled(const EditorScrollState &state);
    // How the strip scrolls the editor to a page.
    void setShowPage(std::function<void(int page)> showPage);

    // The strip's selection, its entries built first when the strip was hidden.
    StripSelection &selection();
    // The strip's view, its entries built first when the strip was hidden.
    PageThumbsView &view();

    // The page menu's entries for the current clipboard.
    QStringList menuTitles() const;
    // Runs a page menu entry on page `page`; false when it did nothing (so while the strip shows the
    // import's copy, which has no stored pages to change).
    bool runMenuCommand(const QString &title, int page);
    // A page menu entry chosen: runs at once, or, while the note's import still stores its pages, once
    // they are stored (on the same page of the stored pages; nothing when the strip has another note by
    // then or the wait gave up).
    void chooseMenuCommand(const QString &title, int page);
    // Moves page `from` to the gap (0 .. page count); false when nothing moved.
    bool movePage(int from, int gap);

signals:
    // A command changed the note's pages; emitted once its save is done.
    void pagesChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Builds the entries now when shown, else marks them stale for ensureBuilt.
    void rebuild();
    void build();
    void ensureBuilt();
    template <typename Work> bool inCommandContext(Work work);
    void showMenu(int page, const QPoint &globalPos);

    persistence::PersistenceManager &m_manager;
    std::unique_ptr<TPageManager> m_pageManager;
    std::unique_ptr<NoteThumbnailSource> m_thumbnails;
    std::shared_ptr<persistence::Note> m_note;
    QString m_token;
    pdf::NoteLayout m_layout;  // of the pages the entries show
    StripSelection m_selection;
    std::function<void(int)> m_showPage;
    PageThumbsView *m_view = nullptr;
    bool m_stale = false;
    bool m_showsImportCopy = false;  // the entries are of the import's copy (NoteSlicePages::shownOf)
    std::optional<EditorScrollState> m_lastScroll;
};

}  // namespace pages
