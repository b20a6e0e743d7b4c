/*
 * Builds three simple panes from stock Qt widgets: a thumbnail list of documents, a one-entry
 * folder list, and a page showing a note's title, picture and page count. The library pane fills
 * its list from the main-thread context in `reload` and keeps just a record name in each item, so
 * opening a row or reading the selection fetches the note again. Opening goes out through
 * MainWindowServices. The note pane is filled by `openNote`; its button asks the services to close
 * it, and `didClosed` empties it and reports back.
 */
#include "mainwindow/panes/PlaceholderPanes.h"

#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/LibraryQueries.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/predicate/Predicate.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mainwindow {

namespace {

// Holds the note's record name as a string, not a store::ObjectID.
constexpr int kNoteIdRole = Qt::UserRole + 1;
constexpr int kShownDocuments = 200;

// Returns a widget without a parent, which the caller owns, and hands its layout back through
// `layout`. The heading is the sole QLabel at that point, which PlaceholderNotePane relies on to
// find it.
QWidget *paneFrame(QVBoxLayout *&layout, const QString &title)
{
    auto *widget = new QWidget;
    widget->setAutoFillBackground(true);
    widget->setBackgroundRole(QPalette::Base);
    layout = new QVBoxLayout(widget);
    layout->setContentsMargins(16, 12, 16, 12);
    auto *heading = new QLabel(title);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);
    return widget;
}

// Null both when the lookup fails and when the ID belongs to an object that is not a Note.
std::shared_ptr<persistence::Note> mainNote(MainWindowServices &services, const store::ObjectID &id)
{
    auto found = services.persistenceManager().mainThreadManagedObjectContext()->existingObjectWithID(id);
    return found.ok() ? std::dynamic_pointer_cast<persistence::Note>(found.value()) : nullptr;
}

}  // namespace

PlaceholderLibraryPane::PlaceholderLibraryPane(MainWindowServices &services, PaneKind kind, const QString &title)
    : m_services(services), m_kind(kind)
{
    QVBoxLayout *layout = nullptr;
    m_widget = paneFrame(layout, title);
    m_widget->setObjectName(QStringLiteral("libraryPane"));
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("documents"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(120, 160));
    m_list->setGridSize(QSize(150, 200));
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMovement(QListView::Static);
    m_list->setWordWrap(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_empty = new QLabel(QStringLiteral("No documents yet. Choose File › Open PDF, or drop PDF files here."));
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    // The list and the label have the same stretch, and `reload` shows one of the two, so
    // whichever is visible fills the pane.
    layout->addWidget(m_list, 1);
    layout->addWidget(m_empty, 1);
    // The lambda uses `this`; with `m_widget` as its context the connection ends when the
    // destructor deletes the widget.
    QObject::connect(m_list, &QListWidget::itemActivated, m_widget, [this](QListWidgetItem *item) {
        auto &context = *m_services.persistenceManager().mainThreadManagedObjectContext();
        // A note that can no longer be fetched opens nothing. The 0 is the first page, counted
        // from zero.
        if (auto note = persistence::fetchObjectByRecordName<persistence::Note>(item->data(kNoteIdRole).toString(), context))
            m_services.syncThenOpen(note->objectID(), 0, m_kind != PaneKind::LibraryGrid);
    });
    // Comes last because it fills `m_list` and shows or hides `m_empty`.
    reload();
}

PlaceholderLibraryPane::~PlaceholderLibraryPane()
{
    // `m_widget` is a QPointer: if a Qt parent has already destroyed the widget it is null, and
    // the delete does nothing.
    delete m_widget;
}

QWidget *PlaceholderLibraryPane::paneWidget()
{
    return m_widget;
}

bool PlaceholderLibraryPane::canDraggableInStackScrollView(const PanInfo &pan)
{
    // Mostly sideways drags qualify: 12 across and -5 down does, 10 across and 10 down does not.
    return std::abs(pan.translationX) > std::abs(pan.translationY);
}

void PlaceholderLibraryPane::reload()
{
    auto &context = *m_services.persistenceManager().mainThreadManagedObjectContext();
    // A stand-in: the newest documents only, newest first.
    store::FetchRequest<persistence::Note> request;
    // The record name settles ties between equal `added` values, so such notes keep one order from
    // reload to reload.
    request.sortDescriptors = {{QStringLiteral("added"), false}, {QStringLiteral("recordName"), true}};
    request.fetchLimit = kShownDocuments;
    auto fetched = context.execute(request);
    // A failed fetch is treated like an empty library: the list is hidden and the label shows.
    QList<std::shared_ptr<persistence::Note>> notes = fetched.ok() ? fetched.value() : QList<std::shared_ptr<persistence::Note>>();
    // This runs after the fetch limit, so the list can be shorter than the limit: of 200 fetched
    // notes with 5 in the trash, 195 are shown.
    notes.removeIf([](const auto &note) {
        return note->isDeleted() || note->parenttag().value_or(QString()) == QLatin1String(persistence::kTrashRecordName);
    });
    // Clearing deletes the items and the selection with them, so `selectedNote` gives nothing
    // until a row is selected again.
    m_list->clear();
    for (const auto &note : notes) {
        auto *item = new QListWidgetItem(note->displayName());
        const QImage thumbnail = note->thumbnailImage();
        if (!thumbnail.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(thumbnail)));
        item->setData(kNoteIdRole, note->recordName().value_or(QString()));
        m_list->addItem(item);
    }
    m_list->setVisible(!notes.isEmpty());
    m_empty->setVisible(notes.isEmpty());
}

std::optional<store::ObjectID> PlaceholderLibraryPane::selectedNote() const
{
    const auto items = m_list->selectedItems();
    if (items.isEmpty())
        return std::nullopt;
    auto &context = *m_services.persistenceManager().mainThreadManagedObjectContext();
    // The item may be older than the store's present state, so a selected row whose note cannot be
    // fetched also counts as no selection.
    auto note = persistence::fetchObjectByRecordName<persistence::Note>(items.first()->data(kNoteIdRole).toString(), context);
    return note ? std::optional(note->objectID()) : std::nullopt;
}

PlaceholderFolderPane::PlaceholderFolderPane(MainWindowServices &)
{
    QVBoxLayout *layout = nullptr;
    m_widget = paneFrame(layout, QStringLiteral("Folders"));
    auto *list = new QListWidget;
    list->setFrameShape(QFrame::NoFrame);
    list->addItem(QStringLiteral("All Documents"));
    list->setCurrentRow(0);
    layout->addWidget(list, 1);
}

PlaceholderFolderPane::~PlaceholderFolderPane()
{
    delete m_widget;
}

PlaceholderNotePane::PlaceholderNotePane(MainWindowServices &services) : m_services(services)
{
    QVBoxLayout *layout = nullptr;
    m_widget = paneFrame(layout, QString());
    m_widget->setObjectName(QStringLiteral("notePane"));
    // Looked up before the picture and details labels join the frame, while the heading is the one
    // label to find.
    m_title = m_widget->findChild<QLabel *>();
    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("closeNote"));
    QObject::connect(close, &QPushButton::clicked, m_widget, [this] { m_services.closeNotePane(); });
    m_picture = new QLabel;
    m_picture->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_details = new QLabel;
    m_details->setAlignment(Qt::AlignHCenter);
    layout->addWidget(close, 0, Qt::AlignLeft);
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_details);
}

PlaceholderNotePane::~PlaceholderNotePane()
{
    delete m_widget;
}

bool PlaceholderNotePane::canDraggableInStackScrollView(const PanInfo &pan)
{
    return std::abs(pan.translationX) > std::abs(pan.translationY);
}

void PlaceholderNotePane::didClosed()
{
    // Emptied first, so `openNoteRecordName` already gives none when the services hear of the
    // close.
    closeNote();
    m_services.notePaneDidClose();
}

void PlaceholderNotePane::openNote(const store::ObjectID &id, int page)
{
    // An ID that gives no note leaves the pane as it was, with the earlier note still shown.
    auto note = mainNote(m_services, id);
    if (!note)
        return;
    m_recordName = note->recordName();
    m_title->setText(note->displayName());
    const QImage thumbnail = note->thumbnailImage();
    // A missing thumbnail clears the earlier note's picture. Others are fitted into 480 by 620,
    // enlarged if needed: 300 by 400 grows by 1.55 to 465 by 620.
    m_picture->setPixmap(thumbnail.isNull() ? QPixmap()
                                            : QPixmap::fromImage(thumbnail.scaled(QSize(480, 620), Qt::KeepAspectRatio,
                                                                                  Qt::SmoothTransformation)));
    persistence::NotePDFStorage storage(m_services.persistenceManager().factories());
    auto document = storage.pdfDocument(*note);
    const int pages = document.ok() ? document.value().pageCount() : 0;
    // `page` counts from zero: page 0 of 12 reads "12 pages, showing page 1".
    m_details->setText(pages == 1 ? QStringLiteral("1 page") : QStringLiteral("%1 pages, showing page %2").arg(pages).arg(page + 1));
}

void PlaceholderNotePane::closeNote()
{
    m_recordName.reset();
    m_title->clear();
    m_picture->clear();
    m_details->clear();
}

}  // namespace mainwindow
