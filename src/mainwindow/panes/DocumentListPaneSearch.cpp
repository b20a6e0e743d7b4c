/*
 * Runs searches on a screen that slides up over a host widget and opens the chosen result through
 * the window services. Typing goes to `liveSearch` while the scope is the open note; Return goes
 * through `start` to `search`, which lists matching documents or, through `searchNote`, the hits
 * inside one note. They fill the same result list, so `m_live` and `m_showsHits` tell what its
 * rows mean, and `activate` reads both to act on a row. A new query first drops the former one
 * with `resetResults`; `end` brings the history back, and `closeSearch` also slides the screen
 * away.
 */
#include "mainwindow/panes/DocumentListPaneSearch.h"

#include "mainwindow/PaneSlots.h"
#include "mainwindow/panes/SearchField.h"
#include "mainwindow/panes/SearchResultThumbnail.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStore.h"
#include "mainwindow/panes/NotebookSearchLayout.h"
#include "search/DocumentSearch.h"
#include "search/InDocumentSearchList.h"
#include "search/NoteTexts.h"
#include "search/ResultThumbnails.h"
#include "search/LibrarySearch.h"
#include "search/SearchHistory.h"
#include "search/SearchIndexer.h"
#include "search/SearchScope.h"
#include "ui/components/symbols/SFSymbol.h"

#include <QAction>
#include <QButtonGroup>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPixmap>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mainwindow {

namespace {

// Holds the row's number in the search that filled the list; `activate` gets it back when the item
// is chosen.
constexpr int kRowRole = Qt::UserRole + 7;
constexpr int kSlideMs = 300;
constexpr int kColumnWidth = 380;

// A result row: its texts, and at the left, when `withThumbnail`, the room of its thumbnail, which is
// returned (empty until a picture is set).
QLabel *addRichRow(QListWidget *list, const QString &html, int row, bool withThumbnail = false)
{
    auto *item = new QListWidgetItem;
    item->setData(kRowRole, row);
    auto *label = new QLabel(html);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setContentsMargins(8, 6, 8, 6);
    // Mouse events pass through the label to the list, so a click still selects and activates the
    // item beneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!withThumbnail) {
        // An item widget doesn't size its item, so the row's height has to be set here.
        item->setSizeHint(QSize(0, label->sizeHint().height() + 4));
        list->addItem(item);
        list->setItemWidget(item, label);
        return nullptr;
    }
    label->setObjectName(QStringLiteral("searchResultText"));
    auto *rowWidget = new QWidget;
    rowWidget->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(rowWidget);
    layout->setContentsMargins(8, 4, 0, 4);
    layout->setSpacing(0);
    auto *thumbnail = new QLabel;
    thumbnail->setObjectName(QStringLiteral("searchResultThumbnail"));
    thumbnail->setFixedSize(kSearchThumbnailSide, kSearchThumbnailSide);
    thumbnail->setAlignment(Qt::AlignCenter);
    layout->addWidget(thumbnail, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
    // The taller of text and picture decides, the 8 being the layout's margins of 4 above and
    // below. With a text 40 high and a thumbnail side of 60, the row is max(40, 68) + 4 = 72 high.
    item->setSizeHint(QSize(0, std::max(label->sizeHint().height(), kSearchThumbnailSide + 8) + 4));
    list->addItem(item);
    list->setItemWidget(item, rowWidget);
    return thumbnail;
}

void setThumbnail(QLabel *room, const std::optional<QImage> &image)
{
    // Without a picture the label is emptied but keeps its fixed size, so the text beside it
    // doesn't move.
    if (!image || image->isNull()) {
        room->clear();
        return;
    }
    // The picture is scaled to device pixels and then marked with the ratio: at a ratio of 2, a
    // side of 60 is scaled to 120 pixels and still drawn 60 wide, which keeps it sharp.
    const qreal ratio = room->devicePixelRatioF();
    QPixmap picture = QPixmap::fromImage(image->scaled(QSize(kSearchThumbnailSide, kSearchThumbnailSide) * ratio,
                                                       Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture.setDevicePixelRatio(ratio);
    room->setPixmap(picture);
}

// Shows the cached picture at once; a missing one is made off the main thread and shown when it comes,
// the row keeping its empty room until then.
void showThumbnail(search::ResultThumbnails &thumbnails, const QString &key, QLabel *room)
{
    if (!room)
        return;
    // The list may be cleared before the picture is made; the guarded pointer is null by then and
    // the late picture is dropped.
    QPointer<QLabel> target(room);
    if (auto image = thumbnails.thumbnail(key, [target](const std::optional<QImage> &made) {
            if (target)
                setThumbnail(target, made);
        }))
        setThumbnail(room, image);
}

// The tooltip carries the text in either case; the button itself shows it only when there is no
// icon for the symbol.
QToolButton *makeBarButton(const QString &name, const QString &text, const QString &symbol)
{
    auto *button = new QToolButton;
    button->setObjectName(name);
    button->setToolTip(text);
    if (auto icon = components::systemImageNamed(symbol, {}, QColor(0, 122, 255)))
        button->setIcon(*icon);
    else
        button->setText(text);
    button->setAutoRaise(true);
    return button;
}

// Keeps the search screen over its host whenever the host changes size.
class HostFollower : public QObject {
public:
    HostFollower(QWidget *host, std::function<void()> follow) : m_follow(std::move(follow)) { host->installEventFilter(this); }

protected:
    // The host already has its new size when the event arrives, so the callback can place by the
    // host's `rect()`. The base class answers false, which lets the event go on to the host.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            m_follow();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_follow;
};

}  // namespace

// Turns a text with highlighted ranges into rich text. The ranges are sorted by start and `at`
// marks how far the text has been written, so each character comes out once. The pieces are
// escaped one by one, so a "<" in a note is shown as a character and only the tags added here act
// as markup.
QString highlightedHtml(const search::HighlightedText &text)
{
    QString html;
    int at = 0;
    auto ranges = text.highlights;
    std::sort(ranges.begin(), ranges.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
    for (const auto &range : ranges) {
        // Clamping to `at` cuts overlaps and ranges beyond the text. For "abcdef" with ranges (1,
        // 3) and (2, 4), the first gives "bcd" and moves `at` to 4; the second then starts at 4
        // instead of 2 and gives "ef".
        const int start = std::clamp(range.start, at, int(text.text.size()));
        const int end = std::clamp(range.start + range.length, start, int(text.text.size()));
        html += text.text.mid(at, start - at).toHtmlEscaped();
        html += QStringLiteral("<b><u>") + text.text.mid(start, end - start).toHtmlEscaped() + QStringLiteral("</u></b>");
        at = end;
    }
    html += text.text.mid(at).toHtmlEscaped();
    return html;
}

DocumentListPaneSearch::DocumentListPaneSearch(MainWindowServices &services, QWidget *host, bool notesFlavour)
    : m_services(services)
    , m_host(host)
    , m_layoutCache(std::make_shared<NotebookSearchLayoutCache>())
    , m_notesFlavour(notesFlavour)
{
    auto &manager = services.persistenceManager();
    auto context = manager.mainThreadManagedObjectContext();
    // The index path is derived from the folder of the local store's file; without a local store
    // an empty folder name goes in.
    const QString storeFolder = manager.localPersistentStore()
                                    ? QFileInfo(manager.localPersistentStore()->filePath()).absolutePath()
                                    : QString();
    m_indexPath = search::SearchIndexer::indexPath(storeFolder);
    m_historyStore = std::make_unique<search::SearchHistory>(services.userDefaults());
    // Thumbnails are drawn on a queue of their own, never the search passes'.
    m_thumbnailQueue = std::make_shared<foundation::DispatchQueue>(QStringLiteral("search thumbnails"));
    // The manager is captured by pointer for drawings that are made later, so it has to outlive
    // them.
    m_rowThumbnails = std::make_unique<search::ResultThumbnails>(
        [manager = &manager](const QString &recordName) { return searchResultThumbnail(*manager, recordName); },
        m_thumbnailQueue);
    m_indexer = std::make_unique<search::SearchIndexer>(context, m_indexPath);
    m_indexer->watch(*context);
    m_indexer->watch(*manager.privateObjectContext());
    m_indexer->scheduleRefresh();

    // The screen lies over the host, out of sight below it until the search is asked for.
    m_screen = new QWidget(host);
    m_screen->setObjectName(QStringLiteral("searchScreen"));
    // A child widget paints no background of its own by default; without this the host's list
    // would show through the screen.
    m_screen->setAutoFillBackground(true);
    m_screen->setBackgroundRole(QPalette::Base);
    m_screen->hide();
    // The note pane may lie over the right part of the list: the screen's content keeps to a column at
    // the left, which stays in sight.
    auto *outer = new QHBoxLayout(m_screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget;
    column->setMaximumWidth(kColumnWidth);
    // The column takes the width first, up to its maximum, and the stretch gets the rest: a host
    // 300 wide gives the column all of it, one 700 wide leaves 320 free at the right.
    outer->addWidget(column, 1);
    outer->addStretch(0);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    auto *top = new QHBoxLayout;
    m_field = new SearchField;
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setPlaceholderText(QStringLiteral("Search"));
    m_field->setClearButtonEnabled(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("searchCancel"));
    // Leaves Return to the field should the host sit in a dialog, where an auto-default button
    // could take the key.
    cancel->setAutoDefault(false);
    top->addWidget(m_field, 1);
    top->addWidget(cancel);
    layout->addLayout(top);
    QObject::connect(m_field, &QLineEdit::returnPressed, m_screen, [this] { start(m_field->text()); });
    // An emptied field ends the search and shows the history. With the open note as scope, each
    // change searches at once; with all notes as scope, typed text waits for Return.
    QObject::connect(m_field, &QLineEdit::textChanged, m_screen, [this](const QString &text) {
        if (text.isEmpty())
            end();
        else if (!m_searchAll)
            liveSearch(text);
    });
    QObject::connect(cancel, &QPushButton::clicked, m_screen, [this] { closeSearch(); });
    // Escape anywhere in the screen is its Cancel, as in a dialog.
    auto *escape = new QAction(m_screen);
    escape->setShortcut(Qt::Key_Escape);
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    m_screen->addAction(escape);
    QObject::connect(escape, &QAction::triggered, cancel, &QPushButton::click);

    auto *scope = new QHBoxLayout;
    scope->setSpacing(0);
    // A button group is exclusive by default, so checking one segment unchecks the other. The ids
    // are the segment numbers `applyScopeSegment` takes.
    auto *scopeGroup = new QButtonGroup(m_screen);
    // The PDF flavour names its documents PDFs; the notes flavour keeps its own titles.
    const QString scopeTitles[] = {m_notesFlavour ? QStringLiteral("All Notes") : QStringLiteral("Search all PDFs"),
                                   m_notesFlavour ? QStringLiteral("This Note") : QStringLiteral("Search selected PDF")};
    for (int segment = 0; segment < 2; ++segment) {
        auto *button = new QToolButton;
        button->setObjectName(QStringLiteral("searchScope%1").arg(segment));
        button->setText(scopeTitles[segment]);
        button->setCheckable(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        scopeGroup->addButton(button, segment);
        scope->addWidget(button);
        m_scopeButtons[segment] = button;
    }
    m_scopeButtons[0]->setChecked(true);
    // `idClicked` comes from clicks and not from `setChecked`, so `applyScopeSegment` can check a
    // button without being called again.
    QObject::connect(scopeGroup, &QButtonGroup::idClicked, m_screen, [this](int segment) { applyScopeSegment(segment); });
    layout->addLayout(scope);

    m_historyPage = new QWidget;
    auto *historyLayout = new QVBoxLayout(m_historyPage);
    historyLayout->setContentsMargins(0, 0, 0, 0);
    auto *historyHeader = new QHBoxLayout;
    auto *recent = new QLabel(QStringLiteral("Recent Searches"));
    recent->setForegroundRole(QPalette::PlaceholderText);
    auto *clear = new QToolButton;
    clear->setObjectName(QStringLiteral("clearSearchHistory"));
    clear->setText(QStringLiteral("Clear"));
    clear->setAutoRaise(true);
    historyHeader->addWidget(recent, 1);
    historyHeader->addWidget(clear);
    historyLayout->addLayout(historyHeader);
    m_history = new QListWidget;
    m_history->setObjectName(QStringLiteral("searchHistory"));
    m_history->setFrameShape(QFrame::NoFrame);
    historyLayout->addWidget(m_history, 1);
    layout->addWidget(m_historyPage, 1);
    QObject::connect(clear, &QToolButton::clicked, m_screen, [this] {
        m_historyStore->clear();
        showHistory();
    });
    QObject::connect(m_history, &QListWidget::itemClicked, m_screen, [this](QListWidgetItem *item) {
        // An earlier search runs again without moving in the history.
        m_field->setText(item->text());
        // Setting a different text has already run the field's `textChanged` handler, which may
        // have begun a live search in the open note; `search` resets that and runs the full one.
        search(item->text());
    });

    m_hitBar = new QWidget;
    m_hitBar->setObjectName(QStringLiteral("searchHitBar"));
    auto *bar = new QHBoxLayout(m_hitBar);
    bar->setContentsMargins(0, 0, 0, 0);
    m_back = makeBarButton(QStringLiteral("searchBack"), QStringLiteral("Back"), QStringLiteral("chevron.left"));
    // `makeBarButton` leaves the text out when it finds an icon, but this button shows both.
    m_back->setText(QStringLiteral("Back"));
    m_back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_previous = makeBarButton(QStringLiteral("searchPrevious"), QStringLiteral("Previous Result"), QStringLiteral("chevron.up"));
    m_next = makeBarButton(QStringLiteral("searchNext"), QStringLiteral("Next Result"), QStringLiteral("chevron.down"));
    m_count = new QLabel(QStringLiteral("0"));
    m_count->setObjectName(QStringLiteral("searchCount"));
    m_count->setAlignment(Qt::AlignCenter);
    m_count->setMinimumWidth(28);
    bar->addWidget(m_back);
    bar->addStretch(1);
    bar->addWidget(m_previous);
    bar->addWidget(m_count);
    bar->addWidget(m_next);
    m_hitBar->hide();
    layout->addWidget(m_hitBar);
    // With a library search behind the hits, its document rows come back. Otherwise clearing the
    // field runs `end` through `textChanged`, which shows the history.
    QObject::connect(m_back, &QToolButton::clicked, m_screen, [this] {
        if (m_librarySearch)
            showDocumentRows();
        else
            m_field->clear();
    });
    QObject::connect(m_previous, &QToolButton::clicked, m_screen, [this] { selectPreviousResult(); });
    QObject::connect(m_next, &QToolButton::clicked, m_screen, [this] { selectNextResult(); });

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("searchStatus"));
    m_status->setForegroundRole(QPalette::PlaceholderText);
    m_status->setWordWrap(true);
    m_status->hide();
    layout->addWidget(m_status);
    m_results = new QListWidget;
    m_results->setObjectName(QStringLiteral("searchResults"));
    m_results->setFrameShape(QFrame::NoFrame);
    m_results->hide();
    layout->addWidget(m_results, 1);
    QObject::connect(m_results, &QListWidget::itemActivated, m_screen,
                     [this](QListWidgetItem *item) { activate(item->data(kRowRole).toInt()); });
    // The arrow keys step through the hits of a document (opening each), as the bar's buttons do.
    auto *up = new QAction(m_results);
    up->setShortcut(Qt::Key_Up);
    up->setShortcutContext(Qt::WidgetShortcut);
    // The shortcut takes the key before the list sees it, so moving through document rows has to
    // be done here as well, stopping at the first row.
    QObject::connect(up, &QAction::triggered, m_screen, [this] {
        if (m_showsHits)
            selectPreviousResult();
        else if (m_results->currentRow() > 0)
            m_results->setCurrentRow(m_results->currentRow() - 1);
    });
    auto *down = new QAction(m_results);
    down->setShortcut(Qt::Key_Down);
    down->setShortcutContext(Qt::WidgetShortcut);
    // With no current row, `currentRow()` is -1, so the first press goes to row 0 if there is one;
    // at the last row nothing happens.
    QObject::connect(down, &QAction::triggered, m_screen, [this] {
        if (m_showsHits)
            selectNextResult();
        else if (m_results->currentRow() + 1 < m_results->count())
            m_results->setCurrentRow(m_results->currentRow() + 1);
    });
    m_results->addAction(up);
    m_results->addAction(down);

    m_follower = std::make_unique<HostFollower>(host, [this] { placeScreen(); });
    showHistory();
}

// Defined here because a unique pointer can only be destroyed where the type it holds is complete.
DocumentListPaneSearch::~DocumentListPaneSearch() = default;

QAbstractButton *DocumentListPaneSearch::scopeButton(int segment) const
{
    // Segment 0 is all notes and 1 the open note; another number gives null, so the result has to
    // be checked.
    return segment >= 0 && segment < 2 ? m_scopeButtons[segment] : nullptr;
}

// Places the screen without animation: over the host while shown, otherwise one host height lower.
// In a host 600 high, the hidden screen lies at y = 600, just out of sight.
void DocumentListPaneSearch::placeScreen()
{
    if (!m_host || !m_screen)
        return;
    const QRect inside = m_host->rect();
    m_screen->setGeometry(inside.translated(0, m_shown ? 0 : inside.height()));
}

// Moves the screen between the host's own rectangle and the same one a host height lower. Callers
// set `m_shown` first, since `placeScreen` and the end of the downward slide go by it.
void DocumentListPaneSearch::slide(bool up)
{
    if (!m_host || !m_screen)
        return;
    const QRect inside = m_host->rect();
    const QRect shown = inside;
    const QRect below = inside.translated(0, inside.height());
    auto *animation = new QPropertyAnimation(m_screen, "geometry", m_screen);
    animation->setDuration(kSlideMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(up ? below : m_screen->geometry());
    animation->setEndValue(up ? shown : below);
    QPointer<QWidget> screen = m_screen;
    if (!up) {
        QObject::connect(animation, &QPropertyAnimation::finished, m_screen, [this, screen] {
            // A search asked for during the 300 ms of the downward slide sets `m_shown` again; the
            // check keeps this older slide from hiding the screen then.
            if (screen && !m_shown)
                screen->hide();
        });
    } else {
        // Moved below before it is shown, so it doesn't appear for a moment at its former place.
        // Raising it puts it above the host's other children.
        m_screen->setGeometry(below);
        m_screen->show();
        m_screen->raise();
    }
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void DocumentListPaneSearch::showSearch(bool fromOpenNote)
{
    // With a note open the scope is that note when asked from it; with none, every note.
    const bool noteIsOpen = m_services.openNoteRecordName().has_value();
    // With a note open but the search asked for from elsewhere, neither branch runs and the scope
    // stays as it was.
    if (fromOpenNote && noteIsOpen)
        applyScopeSegment(1);
    else if (!noteIsOpen)
        applyScopeSegment(0);
    // The screen is still up with the hits of one listed document, so the document rows come back.
    // Hits from a search of the open note have no library search behind them and stay.
    if (m_showsHits && m_librarySearch)
        showDocumentRows();
    if (!m_shown) {
        m_shown = true;
        slide(true);
    } else {
        m_screen->raise();
    }
    // The former text stays in the field but selected, so typing replaces it.
    m_field->setFocus();
    m_field->selectAll();
}

void DocumentListPaneSearch::closeSearch()
{
    if (!m_shown)
        return;
    // Clearing the field runs `end` through `textChanged`. The call after it covers a field that
    // was already empty; a second `end` returns at once.
    m_field->clear();
    end();
    m_shown = false;
    slide(false);
    // Called as the slide begins, so the screen is still visible at this point.
    if (didCloseSearch)
        didCloseSearch();
}

// The button is checked from the answer and not from the segment asked for, so buttons and
// `m_searchAll` agree even when the answer differs. No search starts here: the new scope counts
// from the next typing or Return.
void DocumentListPaneSearch::applyScopeSegment(int segment)
{
    const auto choice = search::applyScopeSegment(segment, m_services.openNoteRecordName().has_value());
    m_searchAll = choice.searchAll;
    if (auto *button = scopeButton(choice.segment))
        button->setChecked(true);
}

void DocumentListPaneSearch::start(const QString &text)
{
    const bool noteIsOpen = m_services.openNoteRecordName().has_value();
    // Returns before the history is touched, so a text that only closes the screen isn't recorded.
    if (search::submitAction(text, m_searchAll, noteIsOpen) == search::SubmitAction::CloseSearch) {
        closeSearch();
        return;
    }
    // The history list is refilled although `search` is about to hide it, so it is up to date when
    // `end` shows it again.
    m_historyStore->add(text);
    showHistory();
    search(text);
}

void DocumentListPaneSearch::search(const QString &text)
{
    // Also works with the screen down, which it then brings up itself.
    if (!m_shown) {
        m_shown = true;
        slide(true);
    }
    const auto openName = m_services.openNoteRecordName();
    const auto action = search::submitAction(text, m_searchAll, openName.has_value());
    resetResults();
    // Tells `end` that there is something to undo; without it the results would stay when the
    // field is emptied.
    m_searching = true;
    m_historyPage->hide();
    m_results->show();
    m_status->show();
    if (searchingChanged)
        searchingChanged(true);
    if (action == search::SubmitAction::SearchOpenNote && openName) {
        auto note = persistence::fetchObjectByRecordName<persistence::Note>(
            *openName, *m_services.persistenceManager().mainThreadManagedObjectContext());
        if (note) {
            // An unset notebook flag counts as a notebook, as in `liveSearch`. If the open note
            // couldn't be fetched, this is skipped and the text is searched in the whole library.
            searchNote(note->objectID(), note->name().value_or(QString()), note->isNotebook().value_or(true), text, true);
            return;
        }
    }
    m_librarySearch = std::make_unique<search::LibrarySearch>(
        m_services.persistenceManager().mainThreadManagedObjectContext(), m_indexPath, m_notesFlavour);
    // `addDocumentRow` reads the rows through `m_librarySearch`, so the member is set before the
    // callbacks, and the callbacks before the search starts; otherwise early rows could be missed.
    m_librarySearch->rowAdded = [this](int row) { addDocumentRow(row); };
    m_rowThumbnails->reset();
    m_librarySearch->finished = [this] { updateStatus(); };
    m_hitBar->hide();
    m_librarySearch->searchDocuments(text, true, std::nullopt);
    updateStatus();
}

// Returns the screen to having no search. `m_liveList` and `m_liveNote` are kept, as the next
// keystroke in the same note uses them again. The running searches are deleted here, so this must
// not be called from inside one of their callbacks.
void DocumentListPaneSearch::resetResults()
{
    m_live = false;
    m_showsHits = false;
    m_liveParagraphSearch.reset();
    m_liveParagraphsPending = false;
    m_liveHits.clear();
    m_librarySearch.reset();
    m_documentSearch.reset();
    m_results->clear();
}

// Searches the open note as the user types. A PDF is searched by `m_liveList` itself; for a
// notebook a separate paragraph search finds the hits, and the list only presents them. Without an
// open note, or when it can't be fetched, nothing changes.
void DocumentListPaneSearch::liveSearch(const QString &text)
{
    const auto openName = m_services.openNoteRecordName();
    if (!openName)
        return;
    auto note = persistence::fetchObjectByRecordName<persistence::Note>(
        *openName, *m_services.persistenceManager().mainThreadManagedObjectContext());
    if (!note)
        return;
    // A PDF document is found in its pages' text; a notebook in its paragraphs, whose hits the list
    // shows as prepared rows.
    const bool notebook = note->isNotebook().value_or(true);
    // The list is built once for a note and kept between keystrokes, so a PDF's slices are
    // gathered only at the first one. Another open note gets a new list.
    if (!m_liveList || m_liveNote != *openName) {
        m_liveList = std::make_unique<search::InDocumentSearchList>();
        if (notebook) {
            m_liveList->setTextResults({});
        } else {
            QList<search::InDocumentSearchList::Slice> slices;
            // While its import still stores the slices, the document is searched in the import's copy
            // the editor shows: the same pages.
            if (note->pdftoken() == QLatin1String(persistence::kPDFLoadingToken) && !note->preOpenedPDFBytes.isEmpty()) {
                slices.append({0, -1, note->preOpenedPDFBytes});
            } else {
                for (const auto &slice : search::notePages(*note).slices)
                    slices.append({slice.start, slice.count, slice.data});
            }
            m_liveList->setDocument(std::move(slices));
        }
        m_liveList->reloadData = [this] { showLiveRows(); };
        // Copied into the callbacks, so rows open the note the list was built for even if another
        // one is open by then.
        const store::ObjectID id = note->objectID();
        m_liveList->didSelectSelection = [this, id](const search::InDocumentSearchList::Match &match) {
            m_services.syncThenOpen(id, match.pageIndex, true);
        };
        // The range passed in isn't needed: the selected index finds the hit in `m_liveHits`,
        // which the rows were made from in the same order. An index outside it opens nothing, and
        // a hit without a page opens page index 0.
        m_liveList->didSelectTextRange = [this, id](int, int) {
            const qint64 row = m_liveList ? m_liveList->selIdx() : -1;
            if (row >= 0 && row < m_liveHits.size())
                m_services.syncThenOpen(id, m_liveHits.at(row)->firstPageIdx.value_or(0), true);
        };
        m_liveList->dismiss = [this] { closeSearch(); };
        m_liveNote = *openName;
    }
    resetResults();
    // Has to be true before the list starts searching, as `showLiveRows` ignores reloads
    // otherwise.
    m_live = true;
    m_searching = true;
    m_historyPage->hide();
    m_hitBar->hide();
    m_results->show();
    m_status->show();
    m_status->setText(QStringLiteral("Searching in ") + note->displayName());
    if (searchingChanged)
        searchingChanged(true);
    if (!notebook) {
        m_liveList->startSearch(text);
        return;
    }
    // The paragraphs are searched off the main thread; the rows follow the hits as they come.
    m_liveList->setTextResults({});
    // Run on the empty list first, so hits of the former text are gone before the first new one
    // comes.
    m_liveList->startSearch(text);
    m_liveParagraphSearch = makeDocumentSearch();
    // Each hit rebuilds the rows from everything found so far. `m_liveHits` is replaced in the
    // same step as the list's texts, so a row number means the same hit in both. The check drops
    // calls that come once the live search has been reset.
    const auto showHits = [this, text] {
        if (!m_live || !m_liveParagraphSearch || !m_liveList)
            return;
        m_liveHits = m_liveParagraphSearch->list().results();
        m_liveList->setTextResults(search::InDocumentSearchList::textResultsFromHits(m_liveHits));
        m_liveList->startSearch(text);
    };
    m_liveParagraphSearch->list().rowInserted = [showHits](int) { showHits(); };
    m_liveParagraphSearch->finished = [this, showHits] {
        // Cleared before the rows are shown, because `showLiveRows` says "No Results" only when no
        // paragraphs are pending. The direct call below makes sure this is decided even when there
        // was no hit.
        m_liveParagraphsPending = false;
        showHits();
        showLiveRows();
    };
    // Set before the start: if the search finished inside the call, setting it afterwards would
    // leave it true and "No Results" would never appear.
    m_liveParagraphsPending = true;
    m_liveParagraphSearch->startSearch(note->objectID(), note->displayName(), true, text, {}, [] { return false; });
}

// Each search gets an object of its own with the note width of that moment, while the layout cache
// is shared by them all.
std::unique_ptr<search::DocumentSearch> DocumentListPaneSearch::makeDocumentSearch() const
{
    return std::make_unique<search::DocumentSearch>(
        m_services.persistenceManager().mainThreadManagedObjectContext(), m_indexPath,
        notebookSearchLayouter(m_services.persistenceManager().factories(), m_services.noteContentWidth(),
                               m_layoutCache));
}

void DocumentListPaneSearch::showLiveRows()
{
    if (!m_live || !m_liveList)
        return;
    m_results->clear();
    for (int row = 0; row < m_liveList->resultCount(); ++row)
        addRichRow(m_results,
                   QStringLiteral("<small>") + m_liveList->destinationText(row).toHtmlEscaped()
                       + QStringLiteral("</small><br>") + highlightedHtml(m_liveList->resultText(row)),
                   row);
    // An empty list is final only when neither the list nor the paragraph search is still at work;
    // until then the status keeps saying where it searches.
    if (!m_liveList->isSearching() && !m_liveParagraphsPending && m_liveList->resultCount() == 0)
        m_status->setText(QStringLiteral("No Results"));
}

// Leaves the results for the history, but neither the field nor the screen's place changes.
// `searchingChanged` gets true at every new search, so possibly several times in a row, and false
// once here.
void DocumentListPaneSearch::end()
{
    if (!m_searching)
        return;
    m_searching = false;
    resetResults();
    m_results->hide();
    m_status->hide();
    m_hitBar->hide();
    m_historyPage->show();
    if (searchingChanged)
        searchingChanged(false);
}

void DocumentListPaneSearch::showHistory()
{
    m_history->clear();
    m_history->addItems(m_historyStore->entries());
}

// Goes back from one document's hits to the library search, which was kept meanwhile.
// `m_showsHits` has to be false before the loop, as `addDocumentRow` adds nothing while it is set.
void DocumentListPaneSearch::showDocumentRows()
{
    m_documentSearch.reset();
    m_showsHits = false;
    m_hitBar->hide();
    m_results->clear();
    if (m_librarySearch) {
        for (int row = 0; row < m_librarySearch->rows().size(); ++row)
            addDocumentRow(row);
    }
    updateStatus();
}

void DocumentListPaneSearch::addDocumentRow(int row)
{
    // A document found while another's hits are on screen isn't added now; `showDocumentRows`
    // picks it up from `rows()` later.
    if (m_showsHits || !m_librarySearch || row >= m_librarySearch->rows().size())
        return;
    const auto &result = m_librarySearch->rows().at(row);
    QString html = QStringLiteral("<b>") + highlightedHtml(result.title) + QStringLiteral("</b><br><small>")
                   + search::foundCountText(result.count);
    if (const QString date = search::lastUpdateText(result.lastUpdate, QLocale()); !date.isEmpty())
        html += QStringLiteral(" · ") + date.toHtmlEscaped();
    html += QStringLiteral("</small>");
    if (!result.snippet.text.isEmpty())
        html += QStringLiteral("<br>") + highlightedHtml(result.snippet);
    showThumbnail(*m_rowThumbnails, result.recordName, addRichRow(m_results, html, row, true));
    updateStatus();
}

// The same number means a live row, a hit or a document, depending on the flags. `m_live` and
// `m_showsHits` are asked before the library search, which may still exist while hits are shown.
void DocumentListPaneSearch::activate(int row)
{
    if (m_live) {
        if (m_liveList)
            m_liveList->selectResult(row);
        return;
    }
    if (m_showsHits) {
        if (m_documentSearch) {
            m_documentSearch->list().rowTapped(row);
            updateHitBar();
        }
        return;
    }
    if (!m_librarySearch || row < 0 || row >= m_librarySearch->rows().size())
        return;
    // A copy, so the values stay good should the search's rows change while the note is being
    // opened.
    const auto result = m_librarySearch->rows().at(row);
    // Without a match in its content there are no hits to list, so the note opens at its first
    // page straight away.
    if (!result.hasContentMatch) {
        m_services.syncThenOpen(result.objectID, 0, true);
        return;
    }
    // Uses the text the library search ran with, as the field may have been edited since.
    searchNote(result.objectID, result.title.text, result.isNotebook, m_librarySearch->searchText(), false);
}

// Lists the hits of one document. `m_librarySearch` is left alone, and whether it is set decides
// where Back leads. Setting `m_showsHits` first keeps documents that are still being found out of
// the hit list.
void DocumentListPaneSearch::searchNote(const store::ObjectID &note, const QString &name, bool isNotebook,
                                        const QString &text, bool isOpenNote)
{
    m_showsHits = true;
    m_results->clear();
    m_hitBar->show();
    // Back leads to the documents when they were listed, else to the history.
    m_back->setVisible(true);
    m_documentSearch = makeDocumentSearch();
    // Hits of the same page share one picture, made again for every search.
    auto *manager = &m_services.persistenceManager();
    // The key is the page index as text: two hits at index 4 both ask for "4", which `toInt` turns
    // back into the page to draw. The note is captured by value, so drawing doesn't depend on the
    // caller's reference.
    m_hitThumbnails = std::make_unique<search::ResultThumbnails>(
        [manager, note](const QString &page) { return searchResultThumbnail(*manager, note, page.toInt()); },
        m_thumbnailQueue);
    auto &list = m_documentSearch->list();
    list.rowInserted = [this](int hit) { addHitRow(hit); };
    // A hit is looked up at the list row of the same number; the check covers one whose row isn't
    // there. Making a row current doesn't activate it, so this alone opens nothing.
    list.selectRow = [this](int hit) {
        if (hit >= 0 && hit < m_results->count()) {
            m_results->setCurrentRow(hit);
            m_results->scrollToItem(m_results->item(hit), QAbstractItemView::PositionAtCenter);
        }
    };
    list.openHit = [this, note](const search::SearchResults &results, int index) {
        const auto &hit = results.at(index);
        m_services.syncThenOpen(note, hit->firstPageIdx.value_or(0), true);
    };
    // Copied from `openHit`, so it has to follow that assignment; both open the hit's page through
    // the window.
    list.showInEditor = list.openHit;
    m_documentSearch->finished = [this] {
        updateStatus();
        updateHitBar();
    };
    const QString searchedName = name;
    // Tells whether the searched note is the one in the editor. It looks at the moment of the
    // call, since the user may open another note after the search began. For a document chosen
    // from the library's rows the answer is always false.
    m_documentSearch->startSearch(note, name, isNotebook, text, {}, [this, searchedName, isOpenNote, note] {
        if (!isOpenNote)
            return false;
        const auto open = m_services.openNoteRecordName();
        auto shown = open ? persistence::fetchObjectByRecordName<persistence::Note>(
                                *open, *m_services.persistenceManager().mainThreadManagedObjectContext())
                          : nullptr;
        return shown && shown->objectID() == note;
    });
    updateStatus();
    updateHitBar();
}

void DocumentListPaneSearch::addHitRow(int row)
{
    if (!m_documentSearch || row >= m_documentSearch->list().results().size())
        return;
    const auto &hit = m_documentSearch->list().results().at(row);
    // Pages are counted from 0 inside and from 1 on screen: index 0 reads "Page 1", index 4 in a
    // text box "Text box, page 5". A hit without a page is shown as page 1.
    const QString where = hit->searchResultType == search::SEARCHRESULTTYPE::textbox
                              ? QStringLiteral("Text box, page %1")
                              : QStringLiteral("Page %1");
    QString html = QStringLiteral("<small>") + where.arg(hit->firstPageIdx.value_or(0) + 1) + QStringLiteral("</small>");
    if (hit->attrString)
        html += QStringLiteral("<br>") + highlightedHtml(*hit->attrString);
    QLabel *thumbnail = addRichRow(m_results, html, row, true);
    if (m_hitThumbnails)
        showThumbnail(*m_hitThumbnails, QString::number(hit->firstPageIdx.value_or(0)), thumbnail);
    updateStatus();
    updateHitBar();
}

void DocumentListPaneSearch::selectPreviousResult()
{
    if (!m_showsHits || !m_documentSearch)
        return;
    // A click or key may have made another row current; the search has to know it before it steps
    // on from there.
    syncSelection();
    m_documentSearch->list().selectPreviousResult();
    updateHitBar();
}

void DocumentListPaneSearch::selectNextResult()
{
    if (!m_showsHits || !m_documentSearch)
        return;
    syncSelection();
    m_documentSearch->list().selectNextResult();
    updateHitBar();
}

// Passes the list's current row to the document search. With no current row the search keeps its
// own selection. `m_documentSearch` must be set, which both callers check first.
void DocumentListPaneSearch::syncSelection()
{
    const int row = m_results->currentRow();
    if (row >= 0 && row < m_documentSearch->list().results().size())
        m_documentSearch->list().rowSelected(row);
}

// Copies the state of the arrows and the count from the hit list, so it has to run after each
// change of hits or selection. Without a document search the arrows are off and the count is 0.
void DocumentListPaneSearch::updateHitBar()
{
    if (!m_documentSearch) {
        m_previous->setEnabled(false);
        m_next->setEnabled(false);
        m_count->setText(QStringLiteral("0"));
        return;
    }
    const auto &list = m_documentSearch->list();
    m_previous->setEnabled(list.previousEnabled());
    m_next->setEnabled(list.nextEnabled());
    m_count->setText(list.countText());
}

void DocumentListPaneSearch::updateStatus()
{
    // A live search writes its own status, which this would overwrite.
    if (!m_status || m_live)
        return;
    // The hits come first because a library search behind them may still report rows or its end,
    // and its title would otherwise replace theirs.
    if (m_showsHits && m_documentSearch) {
        const auto &list = m_documentSearch->list();
        m_status->setText(list.title());
    } else if (m_librarySearch) {
        m_status->setText(m_librarySearch->title());
    }
}

}  // namespace mainwindow
