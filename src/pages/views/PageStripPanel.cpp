/*
 * Shows a note's pages in one column and turns menu choices and drags into saved changes of that
 * note. A new note or a changed pdftoken goes through rebuild(), which reads the pages at once or,
 * while the strip is hidden, marks the entries stale; ensureBuilt() catches up when the entries
 * are next needed. StripSelection decides the current page, from a click or from the editor's
 * scrolling, and its callbacks move the view and the editor. Page changes run in
 * inCommandContext(), whose save callback reloads the strip and emits pagesChanged().
 */
#include "pages/views/PageStripPanel.h"

#include "pages/NotePageSlots.h"
#include "pages/TPageManager.h"
#include "pages/views/NoteThumbnailSource.h"
#include "pages/views/PageThumbsView.h"

#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/PDFImportState.h"
#include "platform/store/ManagedObjectContext.h"
#include "thumbnails/PageTransfer.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QVBoxLayout>

#include <utility>

namespace pages {

namespace {

// These titles are both the menu's text and the keys that runMenuCommand() compares, so a changed
// title changes the command's name for every caller.
const QString kCut = QStringLiteral("Cut");
const QString kCopy = QStringLiteral("Copy");
const QString kPasteBefore = QStringLiteral("Paste Before");
const QString kPasteAfter = QStringLiteral("Paste After");
const QString kDuplicate = QStringLiteral("Duplicate");
const QString kDelete = QStringLiteral("Delete");

constexpr double kStripThumbnailScale = 0.25;

// Compares count and order as well as the sizes; two empty lists are the same.
bool sameSizes(const ThumbPageList &entries, const std::vector<QSizeF> &sizes)
{
    if (size_t(entries.size()) != sizes.size())
        return false;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (entries[qsizetype(i)]->size != sizes[i])
            return false;
    }
    return true;
}

// Reads the clipboard anew at each call. Its contents can change between opening the menu and
// choosing an entry, so runMenuCommand() asks again before it pastes.
std::optional<QByteArray> stripCopyOnClipboard()
{
    return thumbnails::thumbPageFromPasteboard(QGuiApplication::clipboard()->mimeData());
}

}  // namespace

PageStripPanel::PageStripPanel(persistence::PersistenceManager &manager, QWidget *parent)
    : QWidget(parent),
      m_manager(manager),
      m_pageManager(std::make_unique<TPageManager>(manager.factories(), manager.mainThreadManagedObjectContext())),
      m_thumbnails(std::make_unique<NoteThumbnailSource>())
{
    // Every page command runs in a context of its own that is saved right after it.
    m_pageManager->setContentWrites(pages::ContentWrites::RowsWherePossible);
    setObjectName(QStringLiteral("pageStrip"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ThumbCellMetrics metrics;
    metrics.strip = true;
    metrics.spacing = 12;
    metrics.labelHeight = 18;
    m_view = new PageThumbsView(metrics, this);
    m_view->setObjectName(QStringLiteral("pageStripView"));
    // The source is looked up at each request, so pages adopted later by build() are used without
    // setting the callback again.
    m_view->setThumbnailSource([this](const QList<int> &indices) { return m_thumbnails->thumbnails(indices, kStripThumbnailScale); });
    layout->addWidget(m_view);

    // Runs for selections made by scrolling and by clicking alike. An uncentred scrollToPage()
    // leaves the strip still when the page is already wholly in view.
    m_selection.setSelectionChanged([this](int index) {
        m_view->setSelection({index});
        m_view->scrollToPage(index, false);
    });
    m_selection.setScrollEditor([this](int page) {
        if (m_showPage)
            m_showPage(page);
    });
    connect(m_view, &PageThumbsView::pageClicked, this, [this](int index, Qt::KeyboardModifiers) {
        if (index == m_selection.selectedIdx()) {
            showMenu(index, m_view->mapToGlobal(m_view->cellRect(index).center().toPoint()));
            return;
        }
        m_selection.didSelectItem(index);
    });
    connect(m_view, &PageThumbsView::pageMenuRequested, this, [this](int index, const QPoint &at) { showMenu(index, at); });
    // In a strip, PageThumbsView drags just the pressed page, so a single source is the normal
    // case.
    connect(m_view, &PageThumbsView::moveRequested, this, [this](const QList<int> &sources, int gap) {
        if (sources.size() == 1)
            movePage(sources.first(), gap);
    });
}

PageStripPanel::~PageStripPanel() = default;

void PageStripPanel::setNote(std::shared_ptr<persistence::Note> note)
{
    m_note = std::move(note);
    m_thumbnails->setNote(m_note);
    m_token = QStringLiteral("\x01");  // never a token: the next reload rebuilds
    // Cleared before rebuilding: otherwise build() could take a new note with equal page sizes for
    // the stored form of the old import and keep the old entries.
    m_showsImportCopy = false;
    rebuild();
}

// A note without a token compares as the empty string.
void PageStripPanel::reloadIfDocumentChanged()
{
    const QString token = m_note ? m_note->pdftoken().value_or(QString()) : QString();
    if (token != m_token)
        rebuild();
}

void PageStripPanel::redrawThumbnails(const QList<QRectF> &areas)
{
    // Entries still to be built draw every picture anew anyway.
    if (m_stale || !m_note)
        return;
    // Two areas can meet the same page; the check below lists it once. m_layout belongs to the
    // same build as the entries, so its page numbers are valid in the view.
    QList<int> pages;
    for (const QRectF &area : areas)
        for (int page : m_layout.pagesMeeting(area))
            if (!pages.contains(page))
                pages.append(page);
    m_view->redrawThumbnails(pages);
}

void PageStripPanel::redrawAllThumbnails()
{
    if (m_stale || !m_note)
        return;
    QList<int> pages;
    for (int i = 0; i < m_view->pages().size(); ++i)
        pages.append(i);
    m_view->redrawThumbnails(pages);
}

StripSelection &PageStripPanel::selection()
{
    ensureBuilt();
    return m_selection;
}

PageThumbsView &PageStripPanel::view()
{
    ensureBuilt();
    return *m_view;
}

void PageStripPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ensureBuilt();
}

void PageStripPanel::rebuild()
{
    // Reading every page's size of a long note is not done for a strip nobody sees.
    if (!isVisible()) {
        // A hidden strip only sets the flag. The old entries stay until ensureBuilt() replaces
        // them.
        m_stale = true;
        return;
    }
    build();
}

void PageStripPanel::ensureBuilt()
{
    if (!m_stale)
        return;
    m_stale = false;
    build();
    // While stale, editorScrolled() just records the position; it is applied here, once there are
    // entries to select from.
    if (m_lastScroll)
        m_selection.syncWithScrollPosition(*m_lastScroll);
}

void PageStripPanel::build()
{
    m_stale = false;
    m_layout = pdf::NoteLayout();
    std::vector<QSizeF> sizes;
    // The old flag is taken out and the member reset in one step, so without a note it stays
    // false.
    const bool showedImportCopy = std::exchange(m_showsImportCopy, false);
    if (m_note) {
        m_token = m_note->pdftoken().value_or(QString());
        // Read once for the entries and the pictures.
        auto pages = std::make_shared<NoteSlicePages>(NoteSlicePages::shownOf(*m_note));
        m_showsImportCopy = pages->isImportCopy();
        const pdf::NoteLayout layout = pages->layout();
        for (int i = 0; i < layout.pageCount(); ++i)
            sizes.push_back(layout.pageRect(i).size());
        m_layout = layout;
        // Handed over before the early return below, so later redraws read the stored pages even
        // when the entries are kept.
        m_thumbnails->adoptSlices(std::move(pages), m_token);
    }
    // The stored pages taking the place of the import's copy are the same pages: the entries stay with
    // their pictures and the selection, so nothing in the strip moves or goes blank.
    if (showedImportCopy && !m_showsImportCopy && sameSizes(m_selection.pages(), sizes))
        return;
    const ThumbPageList entries = thumbPagesFor(sizes);
    // The selection takes the entries first because the view's selected index is read from it
    // afterwards. An empty note selects nothing.
    m_selection.setPages(entries);
    m_view->setPages(entries);
    m_view->setSelection(entries.isEmpty() ? QList<int>{} : QList<int>{m_selection.selectedIdx()});
}

void PageStripPanel::editorScrolled(const EditorScrollState &state)
{
    // Kept even when the entries are current, since a later rebuild of a hidden strip needs it.
    m_lastScroll = state;
    if (!m_stale)
        m_selection.syncWithScrollPosition(state);
}

void PageStripPanel::setShowPage(std::function<void(int)> showPage)
{
    m_showPage = std::move(showPage);
}

QStringList PageStripPanel::menuTitles() const
{
    QStringList titles{kCut, kCopy};
    if (stripCopyOnClipboard())
        titles << kPasteBefore << kPasteAfter;
    titles << kDuplicate << kDelete;
    return titles;
}

// Runs one change in a fresh context and saves it only when the work reports a change; otherwise
// the context is dropped unsaved. The work is waited for, so it may capture locals by reference.
// True means that something changed, not that the save is done.
template <typename Work> bool PageStripPanel::inCommandContext(Work work)
{
    if (!m_note)
        return false;
    auto context = m_manager.newWritingContext();
    bool changed = false;
    context->performAndWait([&] { changed = work(*context); });
    if (!changed)
        return false;
    // The save's callback can outlive the panel, so it holds a guarded pointer.
    QPointer<PageStripPanel> self(this);
    m_manager.saveBackgroundManagedObjectContext(context, true, {}, {}, [self](const persistence::Result<void> &) {
        if (!self)
            return;
        self->reloadIfDocumentChanged();
        emit self->pagesChanged();
    });
    return true;
}

bool PageStripPanel::runMenuCommand(const QString &title, int page)
{
    ensureBuilt();
    // Checked after ensureBuilt(), because both the page count and the import flag come from the
    // last build.
    if (!m_note || m_showsImportCopy || page < 0 || page >= m_selection.pages().size())
        return false;
    auto copyToClipboard = [&](store::ManagedObjectContext &context) {
        const QByteArray record = m_pageManager->copyPage(*m_note, page, context);
        return thumbnails::setPasteboardContents(*QGuiApplication::clipboard(),
                                                 thumbnails::thumbPagePasteboardContents(record));
    };
    auto report = [](const pdf::Result<void> &outcome) {
        if (!outcome)
            qWarning().noquote() << "The page command did nothing:" << outcome.error().message;
        return outcome.ok();
    };
    // Copying changes no page, so its context is never saved and pagesChanged() is not emitted.
    if (title == kCopy) {
        bool copied = false;
        auto context = m_manager.newWritingContext();
        context->performAndWait([&] { copied = copyToClipboard(*context); });
        return copied;
    }
    if (title == kCut) {
        return inCommandContext([&](store::ManagedObjectContext &context) {
            // The order matters: the page is deleted only once the clipboard has taken its copy.
            return copyToClipboard(context) && report(m_pageManager->deletePages(*m_note, {page}, context));
        });
    }
    if (title == kDelete) {
        return inCommandContext([&](store::ManagedObjectContext &context) {
            return report(m_pageManager->deletePages(*m_note, {page}, context));
        });
    }
    if (title == kPasteBefore || title == kPasteAfter) {
        const std::optional<QByteArray> record = stripCopyOnClipboard();
        if (!record)
            return false;
        // For page 2, "Paste Before" inserts at 2 and pushes the page to 3, while "Paste After"
        // inserts at 3.
        const int at = title == kPasteBefore ? page : page + 1;
        return inCommandContext([&](store::ManagedObjectContext &context) {
            pdf::Result<QList<QSizeF>> inserted = m_pageManager->insertPages(*m_note, at, {*record}, context);
            return inserted.ok() && !inserted.value().isEmpty();
        });
    }
    if (title == kDuplicate) {
        return inCommandContext([&](store::ManagedObjectContext &context) {
            if (!copyToClipboard(context))
                return false;
            // The copy is read back from the clipboard and inserted behind the original. When the
            // insertion fails, the clipboard still holds it.
            const std::optional<QByteArray> record = stripCopyOnClipboard();
            if (!record)
                return false;
            pdf::Result<QList<QSizeF>> inserted = m_pageManager->insertPages(*m_note, page + 1, {*record}, context);
            return inserted.ok() && !inserted.value().isEmpty();
        });
    }
    return false;
}

// Gaps are counted in the order before the move, so the gaps `from` and `from + 1` both leave the
// page where it is; those report no change and nothing is saved.
bool PageStripPanel::movePage(int from, int gap)
{
    const bool moved = inCommandContext([&](store::ManagedObjectContext &context) {
        pdf::Result<int> outcome = m_pageManager->movePages(*m_note, {from}, gap, context);
        return outcome.ok() && (gap != from && gap != from + 1);
    });
    if (moved) {
        // Taking the page out shifts later gaps down by one: from 1 to gap 4 it lands at 3, from 3
        // to gap 1 it lands at 1.
        const int to = gap > from ? gap - 1 : gap;
        // The entries are brought up to date before selecting, since `to` is an index in the new
        // order.
        reloadIfDocumentChanged();
        ensureBuilt();
        m_selection.selectThumb(to);
    }
    return moved;
}

void PageStripPanel::chooseMenuCommand(const QString &title, int page)
{
    if (!m_note)
        return;
    QPointer<PageStripPanel> self(this);
    persistence::pdfSavedCallback(m_note, [self, title, page, note = m_note](bool stored) {
        if (!self || !stored || self->m_note != note)
            return;
        // Reloading first lets the build drop the import's copy; runMenuCommand() refuses every
        // command while that copy is shown.
        self->reloadIfDocumentChanged();
        self->runMenuCommand(title, page);
    });
}

void PageStripPanel::showMenu(int page, const QPoint &globalPos)
{
    QMenu menu(this);
    for (const QString &title : menuTitles())
        menu.addAction(title, this, [this, title, page] { chooseMenuCommand(title, page); });
    menu.exec(globalPos);
}

}  // namespace pages
