/*
 * Builds the search row and its hit list, and drives one DocumentSearch at a time. Return leads to
 * search(), which wires the result list's callbacks and starts the work; rows come in through
 * addHitRow, and a tapped or stepped-to hit goes out through m_showHit and m_resultShown.
 * refresh() works out the list's height, the count and the arrows from the current search. A note
 * must have been given to open() before search() does anything.
 */
#include "mainwindow/panes/NoteSearchBar.h"

#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStore.h"
#include "mainwindow/panes/NotebookSearchLayout.h"
#include "search/DocumentSearch.h"
#include "search/InDocumentResultList.h"
#include "search/SearchIndexer.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mainwindow {

NoteSearchBar::NoteSearchBar(persistence::PersistenceManager &manager, QWidget *parent)
    : QWidget(parent), m_manager(manager), m_layoutCache(std::make_shared<NotebookSearchLayoutCache>())
{
    setObjectName(QStringLiteral("noteSearch"));
    const auto *local = manager.localPersistentStore();
    // Worked out once from the folder that holds the local store's file; the searches of this bar
    // all use this path.
    m_indexPath = search::SearchIndexer::indexPath(local ? QFileInfo(local->filePath()).absolutePath() : QString());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 4, 12, 4);
    auto *row = new QHBoxLayout;
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("noteSearchField"));
    m_field->setPlaceholderText(QStringLiteral("Search"));
    connect(m_field, &QLineEdit::returnPressed, this, [this] { search(m_field->text()); });
    m_status = new QLabel(this);
    m_previous = new QToolButton(this);
    m_previous->setText(QStringLiteral("‹"));
    m_previous->setToolTip(QStringLiteral("Previous"));
    m_next = new QToolButton(this);
    m_next->setText(QStringLiteral("›"));
    m_next->setToolTip(QStringLiteral("Next"));
    auto *done = new QPushButton(QStringLiteral("Done"), this);
    connect(done, &QPushButton::clicked, this, &NoteSearchBar::close);
    row->addWidget(m_field, 1);
    row->addWidget(m_status);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(done);
    layout->addLayout(row);
    m_hits = new QListWidget(this);
    m_hits->setObjectName(QStringLiteral("noteSearchHits"));
    m_hits->setMaximumHeight(120);
    m_hits->hide();
    layout->addWidget(m_hits);
    connect(m_hits, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        // The result list, not this widget, moves the editor: the tap goes to it and comes back
        // through the openHit or showInEditor callback set in search().
        if (m_search)
            m_search->list().rowTapped(m_hits->row(item));
        refresh();
    });
    connect(m_previous, &QToolButton::clicked, this, [this] {
        if (m_search)
            m_search->list().selectPreviousResult();
        refresh();
    });
    connect(m_next, &QToolButton::clicked, this, [this] {
        if (m_search)
            m_search->list().selectNextResult();
        refresh();
    });
    hide();
}

NoteSearchBar::~NoteSearchBar() = default;

void NoteSearchBar::open(const std::shared_ptr<persistence::Note> &note)
{
    // Compares the Note objects themselves. Opening the bar again on the same one keeps its hits
    // and a running search; another one drops them before m_note changes.
    if (note != m_note) {
        m_search.reset();
        m_running = false;
        m_hits->clear();
        m_status->clear();
        resultsGone();
    }
    m_note = note;
    // The clear button's icon is looked up in the desktop's icon theme: done when the bar is first
    // opened rather than for every window at start.
    m_field->setClearButtonEnabled(true);
    show();
    refresh();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void NoteSearchBar::close()
{
    // The listener is told last, when the search, the note and the rows are already gone, so a
    // call back into the bar finds nothing of the old search.
    m_search.reset();
    m_running = false;
    m_note.reset();
    m_hits->clear();
    m_status->clear();
    hide();
    resultsGone();
}

void NoteSearchBar::resultsGone()
{
    if (m_resultShown)
        m_resultShown(0, QString(), 0);
}

void NoteSearchBar::showResult(int index)
{
    // Tested against the results rather than the rows, which are filled separately; the row is
    // marked only if it is there.
    if (!m_search || index < 0 || index >= m_search->list().results().size())
        return;
    if (index < m_hits->count())
        m_hits->setCurrentRow(index);
    // Marking a row does not emit itemActivated, so the tap has to be passed on by hand.
    m_search->list().rowTapped(index);
    refresh();
}

bool NoteSearchBar::isSearching() const
{
    return m_running;
}

void NoteSearchBar::search(const QString &text)
{
    // A blank query returns before anything is cleared, so the hits of the last search stay.
    if (!m_note || text.trimmed().isEmpty())
        return;
    m_hits->clear();
    resultsGone();
    // A new search replaces the old one; its hits, still arriving, are dropped with it.
    m_search = std::make_unique<search::DocumentSearch>(
        m_manager.mainThreadManagedObjectContext(), m_indexPath,
        notebookSearchLayouter(m_manager.factories(), m_contentWidth ? m_contentWidth() : 0, m_layoutCache));
    search::InDocumentResultList &list = m_search->list();
    // The callbacks are set before startSearch, so that no early hit goes unheard.
    list.rowInserted = [this](int row) { addHitRow(row); };
    list.selectRow = [this](int row) {
        if (row >= 0 && row < m_hits->count())
            m_hits->setCurrentRow(row);
    };
    const auto show = [this](const search::SearchResults &results, int index) {
        // This range check also keeps front() from being called on an empty result list.
        if (index < 0 || index >= results.size())
            return;
        if (m_showHit)
            m_showHit(*results.at(index));
        if (m_resultShown)
            m_resultShown(int(results.size()), results.front()->searchText, index);
    };
    list.openHit = show;
    list.showInEditor = show;
    m_search->finished = [this] {
        m_running = false;
        refresh();
    };
    // Set before the start: if finished ran during startSearch, setting it afterwards would leave
    // the bar searching for good.
    m_running = true;
    // While its import still stores the pages, the note is searched in the import's copy the editor shows.
    const QByteArray pagesInMemory = m_note->pdftoken() == QLatin1String(persistence::kPDFLoadingToken)
                                         ? m_note->preOpenedPDFBytes
                                         : QByteArray();
    m_search->startSearch(m_note->objectID(), m_note->displayName(), m_note->isNotebook().value_or(false), text, {},
                          [] { return true; }, pagesInMemory);
    refresh();
}

void NoteSearchBar::addHitRow(int row)
{
    if (!m_search || row >= m_search->list().results().size())
        return;
    const auto &hit = m_search->list().results().at(row);
    // Page indexes count from zero, so index 4 reads "Page 5"; a hit without a page index reads
    // "Page 1".
    QString text = QStringLiteral("Page %1").arg(hit->firstPageIdx.value_or(0) + 1);
    if (hit->attrString)
        text += QStringLiteral(" · ") + hit->attrString->text.simplified();
    m_hits->addItem(text);
    refresh();
}

void NoteSearchBar::refresh()
{
    // The list shows once there are hits, as tall as they need up to its limit.
    m_hits->setVisible(m_hits->count() > 0);
    // The first row's height stands for all rows. At 20 points a row and a frame of 1, three rows
    // give 62, while ten would give 202 and are held at 120. The row count is checked first
    // because there is no height to ask for without a row.
    if (m_hits->count() > 0)
        m_hits->setFixedHeight(std::min(120, m_hits->count() * m_hits->sizeHintForRow(0) + 2 * m_hits->frameWidth()));
    // Without a search the count is blank and both arrows are off, whatever the last search left
    // behind.
    const bool has = m_search != nullptr;
    m_status->setText(has ? m_search->list().countText() : QString());
    m_previous->setEnabled(has && m_search->list().previousEnabled());
    m_next->setEnabled(has && m_search->list().nextEnabled());
}

}  // namespace mainwindow
