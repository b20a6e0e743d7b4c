#include "mainwindow/panes/DocumentListPane.h"

#include "mainwindow/NewNotebook.h"

#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/library/LibraryQueries.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "search/TagManager.h"

#include <QLabel>
#include <QListWidget>
#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace mainwindow {

namespace {

constexpr int kRowHeight = 93;
constexpr QSize kCoverSize(60, kRowHeight - 16);

// The cover scaled into the row, framed so a white page stands out on a white list.
QIcon coverIcon(const QImage &thumbnail)
{
    if (thumbnail.isNull())
        return {};
    QPixmap cover = QPixmap::fromImage(thumbnail.scaled(kCoverSize - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    QPixmap framed(cover.size() + QSize(2, 2));
    framed.fill(QColor(128, 128, 128, 160));
    QPainter painter(&framed);
    painter.drawPixmap(1, 1, cover);
    return QIcon(framed);
}

}  // namespace

DocumentListPane::DocumentListPane(MainWindowServices &services)
    : m_services(services), m_model(services.persistenceManager().mainThreadManagedObjectContext())
{
    m_widget = new QWidget;
    m_widget->setObjectName(QStringLiteral("libraryPane"));
    m_widget->setAutoFillBackground(true);
    m_widget->setBackgroundRole(QPalette::Base);
    auto *layout = new QVBoxLayout(m_widget);
    layout->setContentsMargins(12, 12, 12, 12);
    m_title = new QLabel;
    QFont font = m_title->font();
    font.setPointSizeF(font.pointSizeF() * 1.4);
    font.setBold(true);
    m_title->setFont(font);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("documents"));
    m_list->setIconSize(kCoverSize);
    m_list->setSpacing(2);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    m_empty = new QLabel(QStringLiteral("No documents here yet."));
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    auto *header = new QHBoxLayout;
    header->addWidget(m_title, 1);
    auto *newNote = new QToolButton;
    newNote->setObjectName(QStringLiteral("newNote"));
    newNote->setText(QStringLiteral("New Note"));
    newNote->setToolTip(QStringLiteral("New Note"));
    QObject::connect(newNote, &QToolButton::clicked, m_widget,
                     [this] { createNotebook(m_services, m_model.folderRecordName()); });
    header->addWidget(newNote);
    layout->addLayout(header);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_empty, 1);
    QObject::connect(m_list, &QListWidget::itemActivated, m_widget,
                     [this](QListWidgetItem *item) { openRow(m_list->row(item)); });

    m_model.setObserver({[this] { reload(); }, [this](int row) { fillRow(row); },
                         [this](const QString &recordName) {
                             // The open note went away (another window or device): close it first.
                             if (m_services.openNoteRecordName() == recordName)
                                 m_services.closeNotePane();
                         }});
    openFolder(QString());
}

DocumentListPane::~DocumentListPane()
{
    delete m_widget;
}

bool DocumentListPane::canDraggableInStackScrollView(const PanInfo &pan)
{
    return std::abs(pan.translationX) > std::abs(pan.translationY);
}

void DocumentListPane::openFolder(const QString &folderRecordName)
{
    m_model.openFolder(folderRecordName);
    QString title = QStringLiteral("All Notes");
    if (m_model.isTrash()) {
        title = QStringLiteral("Trash");
    } else if (!folderRecordName.isEmpty()) {
        auto &context = *m_services.persistenceManager().mainThreadManagedObjectContext();
        if (auto folder = persistence::fetchObjectByRecordName<persistence::Folder>(folderRecordName, context))
            title = folder->name().value_or(QString());
    }
    m_title->setText(title);
    reload();
}

void DocumentListPane::openTag(const QString &tag)
{
    search::TagManager tags(m_services.userDefaults(), foundation::NotificationCenter::defaultCenter());
    m_model.openTag(tag, tags.loadTags());
    m_title->setText(tag);
    reload();
}

void DocumentListPane::reload()
{
    std::optional<librarytree::DocumentListModel::Selection> selected;
    if (const int row = m_list->currentRow(); row >= 0 && m_list->currentItem()->isSelected())
        selected = librarytree::DocumentListModel::Selection{m_list->currentItem()->data(Qt::UserRole).toString(),
                                                             m_model.pageAt(row)};
    const QSignalBlocker blocker(m_list);
    m_list->clear();
    for (int row = 0; row < m_model.rowCount(); ++row) {
        m_list->addItem(new QListWidgetItem);
        fillRow(row);
    }
    if (const auto row = m_model.rowToSelectAfterReload(selected, m_services.openNoteRecordName()))
        m_list->setCurrentRow(*row);
    m_list->setVisible(m_model.rowCount() > 0);
    m_empty->setVisible(m_model.rowCount() == 0);
}

void DocumentListPane::fillRow(int row)
{
    auto note = m_model.noteAt(row);
    QListWidgetItem *item = m_list->item(row);
    if (!note || !item)
        return;
    const int page = m_model.pageAt(row);
    item->setText(page < 0 ? note->displayName() : QStringLiteral("%1 — page %2").arg(note->displayName()).arg(page + 1));
    item->setData(Qt::UserRole, note->recordName().value_or(QString()));
    item->setSizeHint(QSize(0, kRowHeight));
    item->setIcon(coverIcon(note->thumbnailImage()));
}

void DocumentListPane::openRow(int row)
{
    if (auto note = m_model.noteAt(row))
        m_services.syncThenOpen(note->objectID(), std::max(m_model.pageAt(row), 0), true);
}

std::optional<store::ObjectID> DocumentListPane::selectedNote() const
{
    auto note = m_model.noteAt(m_list->currentRow());
    return note ? std::optional(note->objectID()) : std::nullopt;
}

}  // namespace mainwindow
