#include "mainwindow/panes/FolderTreePane.h"

#include "persistence/entities/LibraryEntities.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "search/TagManager.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mainwindow {

namespace {

constexpr int kIdentifierRole = Qt::UserRole + 1;

QTreeWidgetItem *makeRow(const librarytree::TreeItem &item)
{
    auto *row = new QTreeWidgetItem({item.name, item.detail});
    row->setData(0, kIdentifierRole, item.identifier);
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    row->setSizeHint(0, QSize(0, 44));
    for (const auto &child : item.items)
        row->addChild(makeRow(child));
    return row;
}

QTreeWidgetItem *findRow(QTreeWidgetItem *row, const QString &identifier)
{
    if (row->data(0, kIdentifierRole).toString() == identifier)
        return row;
    for (int i = 0; i < row->childCount(); ++i) {
        if (auto *found = findRow(row->child(i), identifier))
            return found;
    }
    return nullptr;
}

}  // namespace

FolderTreePane::FolderTreePane(MainWindowServices &services, LibraryPane &documentList)
    : m_services(services), m_documentList(documentList)
{
    m_widget = new QWidget;
    m_widget->setObjectName(QStringLiteral("folderPane"));
    m_widget->setAutoFillBackground(true);
    m_widget->setBackgroundRole(QPalette::AlternateBase);
    auto *layout = new QVBoxLayout(m_widget);
    layout->setContentsMargins(8, 12, 16, 12);
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("folderTree"));
    m_tree->setColumnCount(2);
    m_tree->setHeaderHidden(true);
    m_tree->setIndentation(14);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setAutoFillBackground(false);
    m_tree->viewport()->setAutoFillBackground(false);
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    layout->addWidget(m_tree, 1);
    QObject::connect(m_tree, &QTreeWidget::itemSelectionChanged, m_widget, [this] { openSelected(); });

    auto context = services.persistenceManager().mainThreadManagedObjectContext();
    m_watcher = std::make_unique<librarytree::FolderTreeWatcher>(context, [this] { reloadAll(); });
    reloadAll();
    selectItem(QString::fromLatin1(librarytree::kAllNotesIdentifier));
}

FolderTreePane::~FolderTreePane()
{
    m_watcher.reset();
    delete m_widget;
}

void FolderTreePane::reloadAll()
{
    m_source.rebuild(*m_services.persistenceManager().mainThreadManagedObjectContext());
    if (m_tags.empty())
        refreshTags();
    showTree();
}

void FolderTreePane::refreshTags()
{
    search::TagManager tags(m_services.userDefaults(), foundation::NotificationCenter::defaultCenter());
    m_tags.clear();
    for (const auto &entry : tags.loadTags())
        m_tags.emplace_back(entry.name, int(entry.pages.size()));
    m_source.setTags(m_tags);
}

void FolderTreePane::showTree()
{
    // The rebuilt rows keep the selection mark without opening the list again.
    m_preventSelect = true;
    const QSignalBlocker blocker(m_tree);
    m_tree->clear();
    for (const auto &section : m_source.sections()) {
        auto *top = new QTreeWidgetItem({section.name});
        top->setFlags(Qt::ItemIsEnabled);
        QFont font = top->font(0);
        font.setBold(true);
        top->setFont(0, font);
        top->setSizeHint(0, QSize(0, section.identifier == QLatin1String("tag") ? 66 : 44));
        for (const auto &item : section.items)
            top->addChild(makeRow(item));
        m_tree->addTopLevelItem(top);
    }
    m_tree->expandAll();
    if (const auto &selected = m_source.selection()) {
        for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
            if (auto *row = findRow(m_tree->topLevelItem(i), *selected))
                row->setSelected(true);
        }
    }
    m_preventSelect = false;
}

bool FolderTreePane::selectItem(const QString &identifier)
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        if (auto *row = findRow(m_tree->topLevelItem(i), identifier)) {
            m_tree->setCurrentItem(row);
            return true;
        }
    }
    return false;
}

void FolderTreePane::openSelected()
{
    if (m_preventSelect)
        return;
    const auto selected = m_tree->selectedItems();
    if (selected.isEmpty())
        return;
    const QString identifier = selected.first()->data(0, kIdentifierRole).toString();
    if (!m_source.select(identifier))
        return;
    const librarytree::TreeItem *item = m_source.find(identifier);
    if (!item)
        return;
    if (identifier.startsWith(QLatin1String("tag.")))
        m_documentList.openTag(item->name);
    else
        m_documentList.openFolder(item->folder ? identifier : QString());
}

}  // namespace mainwindow
