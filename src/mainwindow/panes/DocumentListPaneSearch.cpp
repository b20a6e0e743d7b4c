#include "mainwindow/panes/DocumentListPaneSearch.h"

#include "mainwindow/PaneSlots.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStore.h"
#include "search/DocumentSearch.h"
#include "search/LibrarySearch.h"
#include "search/SearchHistory.h"
#include "search/SearchIndexer.h"

#include <QCompleter>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QStringListModel>

#include <algorithm>

namespace mainwindow {

namespace {

constexpr int kRowRole = Qt::UserRole + 7;

void addRichRow(QListWidget *list, const QString &html, int row)
{
    auto *item = new QListWidgetItem;
    item->setData(kRowRole, row);
    auto *label = new QLabel(html);
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setContentsMargins(8, 6, 8, 6);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    item->setSizeHint(QSize(0, label->sizeHint().height() + 4));
    list->addItem(item);
    list->setItemWidget(item, label);
}

}  // namespace

QString highlightedHtml(const search::HighlightedText &text)
{
    QString html;
    int at = 0;
    auto ranges = text.highlights;
    std::sort(ranges.begin(), ranges.end(), [](const auto &a, const auto &b) { return a.start < b.start; });
    for (const auto &range : ranges) {
        const int start = std::clamp(range.start, at, int(text.text.size()));
        const int end = std::clamp(range.start + range.length, start, int(text.text.size()));
        html += text.text.mid(at, start - at).toHtmlEscaped();
        html += QStringLiteral("<b><u>") + text.text.mid(start, end - start).toHtmlEscaped() + QStringLiteral("</u></b>");
        at = end;
    }
    html += text.text.mid(at).toHtmlEscaped();
    return html;
}

DocumentListPaneSearch::DocumentListPaneSearch(MainWindowServices &services, QWidget *parent) : m_services(services)
{
    auto &manager = services.persistenceManager();
    auto context = manager.mainThreadManagedObjectContext();
    const QString storeFolder = manager.localPersistentStore()
                                    ? QFileInfo(manager.localPersistentStore()->filePath()).absolutePath()
                                    : QString();
    m_indexPath = search::SearchIndexer::indexPath(storeFolder);
    m_history = std::make_unique<search::SearchHistory>(services.userDefaults());
    m_indexer = std::make_unique<search::SearchIndexer>(context, m_indexPath);
    m_indexer->watch(*context);
    m_indexer->watch(*manager.privateObjectContext());
    m_indexer->scheduleRefresh();

    m_field = new QLineEdit(parent);
    m_field->setObjectName(QStringLiteral("searchField"));
    m_field->setPlaceholderText(QStringLiteral("Search"));
    m_field->setClearButtonEnabled(true);
    auto *completer = new QCompleter(new QStringListModel(m_history->entries(), m_field), m_field);
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_field->setCompleter(completer);
    QObject::connect(m_field, &QLineEdit::returnPressed, m_field, [this] { start(m_field->text()); });
    QObject::connect(m_field, &QLineEdit::textChanged, m_field, [this](const QString &text) {
        if (text.isEmpty())
            end();
    });

    m_status = new QLabel(parent);
    m_status->setObjectName(QStringLiteral("searchStatus"));
    m_status->setForegroundRole(QPalette::PlaceholderText);
    m_status->hide();
    m_results = new QListWidget(parent);
    m_results->setObjectName(QStringLiteral("searchResults"));
    m_results->setFrameShape(QFrame::NoFrame);
    m_results->hide();
    QObject::connect(m_results, &QListWidget::itemActivated, m_results,
                     [this](QListWidgetItem *item) { activate(item->data(kRowRole).toInt()); });
}

DocumentListPaneSearch::~DocumentListPaneSearch() = default;

void DocumentListPaneSearch::start(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        end();
        return;
    }
    m_history->add(text);
    if (auto *model = qobject_cast<QStringListModel *>(m_field->completer()->model()))
        model->setStringList(m_history->entries());
    if (!m_librarySearch) {
        m_librarySearch = std::make_unique<search::LibrarySearch>(
            m_services.persistenceManager().mainThreadManagedObjectContext(), m_indexPath, true);
        m_librarySearch->rowAdded = [this](int row) { addDocumentRow(row); };
        m_librarySearch->finished = [this] { updateStatus(); };
    }
    m_documentSearch.reset();
    m_showsHits = false;
    m_results->clear();
    m_searching = true;
    m_results->show();
    m_status->show();
    if (searchingChanged)
        searchingChanged(true);
    m_librarySearch->searchDocuments(text, true, std::nullopt);
    updateStatus();
}

void DocumentListPaneSearch::end()
{
    if (!m_searching)
        return;
    m_searching = false;
    m_showsHits = false;
    m_librarySearch.reset();
    m_documentSearch.reset();
    m_results->clear();
    m_results->hide();
    m_status->hide();
    if (searchingChanged)
        searchingChanged(false);
}

void DocumentListPaneSearch::addDocumentRow(int row)
{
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
    addRichRow(m_results, html, row);
    updateStatus();
}

void DocumentListPaneSearch::activate(int row)
{
    if (m_showsHits) {
        if (m_documentSearch)
            m_documentSearch->list().rowTapped(row);
        return;
    }
    if (!m_librarySearch || row < 0 || row >= m_librarySearch->rows().size())
        return;
    const auto result = m_librarySearch->rows().at(row);
    if (!result.hasContentMatch) {
        m_services.syncThenOpen(result.objectID, 0, true);
        return;
    }
    showHits(result);
}

void DocumentListPaneSearch::showHits(const search::SearchResultRow &row)
{
    m_hitsOf = row;
    m_showsHits = true;
    m_results->clear();
    m_documentSearch = std::make_unique<search::DocumentSearch>(
        m_services.persistenceManager().mainThreadManagedObjectContext(), m_indexPath);
    auto &list = m_documentSearch->list();
    list.rowInserted = [this](int hit) { addHitRow(hit); };
    list.selectRow = [this](int hit) {
        if (hit >= 0 && hit < m_results->count())
            m_results->setCurrentRow(hit);
    };
    const store::ObjectID note = row.objectID;
    list.openHit = [this, note](const search::SearchResults &results, int index) {
        const auto &hit = results.at(index);
        m_services.syncThenOpen(note, hit->firstPageIdx.value_or(0), true);
    };
    m_documentSearch->finished = [this] { updateStatus(); };
    const QString text = m_librarySearch ? m_librarySearch->searchText() : m_field->text();
    m_documentSearch->startSearch(note, row.title.text, row.isNotebook, text, {}, [] { return false; });
    updateStatus();
}

void DocumentListPaneSearch::addHitRow(int row)
{
    if (!m_documentSearch || row >= m_documentSearch->list().results().size())
        return;
    const auto &hit = m_documentSearch->list().results().at(row);
    const QString where = hit->searchResultType == search::SEARCHRESULTTYPE::textbox
                              ? QStringLiteral("Text box, page %1")
                              : QStringLiteral("Page %1");
    QString html = QStringLiteral("<small>") + where.arg(hit->firstPageIdx.value_or(0) + 1) + QStringLiteral("</small>");
    if (hit->attrString)
        html += QStringLiteral("<br>") + highlightedHtml(*hit->attrString);
    addRichRow(m_results, html, row);
    updateStatus();
}

void DocumentListPaneSearch::updateStatus()
{
    if (!m_status)
        return;
    if (m_showsHits && m_documentSearch) {
        const auto &list = m_documentSearch->list();
        m_status->setText(list.title() + QStringLiteral(" · ") + list.countText());
    } else if (m_librarySearch) {
        m_status->setText(m_librarySearch->title());
    }
}

}  // namespace mainwindow
