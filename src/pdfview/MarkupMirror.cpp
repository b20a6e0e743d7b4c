/*
 * Keeps a map, by record name, of the markup each page shows, fed by a fetched results controller
 * on the note's records. load creates the controller, fetches and calls rebuild; after that
 * controllerDidChangeObject changes single entries, and relayout places the held records again
 * without fetching. shownMarkup converts each record from note space to its page's user space, so
 * entries are valid only for the layout they were made with. Changes to the map are reported
 * through notify, and the query methods return copies, apart from shown().
 */
#include "pdfview/MarkupMirror.h"

#include "annotations/AnnotationKinds.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "values/ColorStrings.h"

#include <QDebug>

#include <algorithm>

namespace pdfview {

using annotations::AnnotationKind;

namespace {

const QString kMarkupPredicate = QStringLiteral("parent.parent.recordName = %@ AND type IN %@");

store::FetchRequestBase markupRequest(const QString &noteRecordName, const QString &sortKey, bool ascending)
{
    store::FetchRequestBase request;
    request.entityName = persistence::Annotation::entityName();
    // The arguments fill the placeholders in order: the note's record name, then the list of
    // types.
    request.predicate = persistence::predicateFor(kMarkupPredicate, {noteRecordName, markupAnnotationTypes()});
    request.sortDescriptors = {store::SortDescriptor{sortKey, ascending}};
    return request;
}

}  // namespace

QStringList markupAnnotationTypes()
{
    return {annotations::kinds::Highlight, annotations::kinds::Underline, annotations::kinds::StrikeOut,
            annotations::kinds::Link};
}

MarkupMirror::MarkupMirror() = default;

MarkupMirror::~MarkupMirror()
{
    tearDown();
}

void MarkupMirror::tearDown()
{
    // The delegate is cleared before the controller goes, so no change report can reach this
    // object during the teardown. m_shown is left alone, because load still reads the old marks'
    // pages from it.
    if (m_controller)
        m_controller->setDelegate(nullptr);
    m_controller.reset();
    m_context.reset();
}

std::optional<int> MarkupMirror::rebuildPage(const pdf::NoteLayout &layout, double top)
{
    if (layout.pageCount() == 0)
        return std::nullopt;
    // Answered before asking the layout, since a height above the first page lies in no page's
    // band.
    if (top < 0)
        return 0;
    const int page = layout.pageAtHeight(top);
    return page >= 0 ? std::optional<int>(page) : std::nullopt;
}

int MarkupMirror::changedRecordPage(const pdf::NoteLayout &layout, double top)
{
    const int page = layout.pageAtHeight(top);
    return page >= 0 ? page : 0;
}

bool MarkupMirror::load(const std::shared_ptr<store::ManagedObjectContext> &context, const QString &noteRecordName,
                        bool isNotebook, pdf::NoteLayout layout)
{
    tearDown();
    m_context = context;
    m_noteRecordName = noteRecordName;
    m_isNotebook = isNotebook;
    m_layout = std::move(layout);
    QList<int> pages;
    for (const auto &[name, shown] : m_shown)
        pages.append(shown.page);
    m_shown.clear();
    // Nothing is followed in this case: no controller exists, so a later relayout only stores the
    // layout. The pages that lost their marks are reported, and the result counts as success.
    if (m_isNotebook || !m_context) {
        notify(pages);
        return true;
    }
    m_controller = std::make_unique<store::FetchedResultsController>(
        markupRequest(noteRecordName, QStringLiteral("order"), false), m_context);
    // Set before the fetch, so the delegate is in place for every change reported after it.
    m_controller->setDelegate(this);
    const store::Result<void> fetched = m_controller->performFetch();
    if (!fetched) {
        // Dropping the controller keeps a later relayout from rebuilding out of a fetch that never
        // succeeded.
        m_controller.reset();
        notify(pages);
        if (m_failure)
            m_failure(kControllerFetchFailed + fetched.error().message);
        return false;
    }
    rebuild();
    return true;
}

void MarkupMirror::relayout(pdf::NoteLayout layout)
{
    m_layout = std::move(layout);
    if (m_controller)
        rebuild();
}

void MarkupMirror::rebuild()
{
    // The pages of the old entries are gathered before clearing, so a page that loses its last
    // mark is told too. A mark that goes from page 2 to page 3 reports both.
    QList<int> pages;
    for (const auto &[name, shown] : m_shown)
        pages.append(shown.page);
    m_shown.clear();
    if (m_isNotebook || !m_context || !m_controller || m_layout.pageCount() == 0) {
        notify(pages);
        return;
    }
    // The controller holds the note's markup records as the context has them: placing them again needs
    // no second fetch (on a note of many strokes that fetch reads every annotation row once more).
    // Each record finds its own page: one that lies above the first page or below the last never
    // keeps the records after it off the pages.
    for (const auto &object : m_controller->fetchedObjects()) {
        const auto record = std::dynamic_pointer_cast<persistence::Annotation>(object);
        // A record pending deletion may still be held by the controller, and one without a name
        // has no key in the map.
        if (!record || record->isDeleted() || !record->recordName())
            continue;
        const std::optional<int> page = rebuildPage(m_layout, record->boundy1().value_or(0));
        if (!page)
            continue;
        if (std::optional<ShownMarkup> shown = shownMarkup(*record, *page)) {
            pages.append(*page);
            // If two records share a name, the later one in the results replaces the earlier. The
            // results are sorted by descending `order`, so that is the one with the lower value.
            m_shown[shown->recordName] = *shown;
        }
    }
    notify(pages);
}

// Needs a page that exists in m_layout, because the bounds are mapped with that page's transform.
// Gives nothing for a record that is not markup or has no name.
std::optional<ShownMarkup> MarkupMirror::shownMarkup(const persistence::Annotation &record, int page) const
{
    const AnnotationKind kind = annotations::annotationKind(record);
    if (!annotations::isMarkupKind(kind) || !record.recordName())
        return std::nullopt;
    ShownMarkup shown;
    shown.id = record.objectID();
    shown.recordName = *record.recordName();
    shown.kind = kind;
    shown.page = page;
    // Missing bounds count as 0, so a record without any becomes an empty rectangle at the note's
    // origin, mapped like the others.
    const QRectF noteRect(record.boundx1().value_or(0), record.boundy1().value_or(0), record.boundw().value_or(0),
                          record.boundh().value_or(0));
    shown.bounds = m_layout.noteToUserSpace(page).mapRect(noteRect);
    const std::optional<QString> colour = record.color();
    // A missing or unreadable colour becomes fully transparent, not black.
    shown.colour = colour ? values::colorFromString(*colour).value_or(QColor(0, 0, 0, 0)) : QColor(0, 0, 0, 0);
    // An absent address reads as an empty string, whereas the page and point below keep the
    // difference between absent and set.
    shown.linkURL = record.linkURL().value_or(QString());
    shown.linkPage = record.linkPage();
    shown.linkPoint = record.linkPoint();
    return shown;
}

void MarkupMirror::controllerDidChangeObject(store::FetchedResultsController &,
                                             const std::shared_ptr<store::ManagedObject> &object,
                                             std::optional<store::IndexPath>, store::FetchedResultsChangeType type,
                                             std::optional<store::IndexPath>, const QStringList &)
{
    const auto record = std::dynamic_pointer_cast<persistence::Annotation>(object);
    if (!record)
        return;
    const std::optional<QString> name = record->recordName();
    QList<int> pages;
    switch (type) {
    case store::FetchedResultsChangeType::Update:
    case store::FetchedResultsChangeType::Insert: {
        if (!name)
            return;
        // The old entry goes first, whatever the record has become: if it is no longer markup, it
        // is not added again. Its old page is noted as well, so a mark moved from page 1 to page 2
        // refreshes both.
        if (const auto it = m_shown.find(*name); it != m_shown.end()) {
            pages.append(it->second.page);
            m_shown.erase(it);
        }
        const int page = changedRecordPage(m_layout, record->boundy1().value_or(0));
        // changedRecordPage falls back to page 0 even when there are no pages, so the count is
        // checked before a transform for that page is used.
        if (m_layout.pageCount() > 0) {
            if (std::optional<ShownMarkup> shown = shownMarkup(*record, page)) {
                m_shown[*name] = *shown;
                pages.append(page);
            }
        }
        break;
    }
    case store::FetchedResultsChangeType::Delete:
        if (!name)
            return;
        if (const auto it = m_shown.find(*name); it != m_shown.end()) {
            pages.append(it->second.page);
            m_shown.erase(it);
        }
        break;
    // The map is keyed by name and not by position in the results, so a Move report leaves it as
    // it is and notifies nobody.
    case store::FetchedResultsChangeType::Move:
        return;
    }
    notify(pages);
}

void MarkupMirror::notify(QList<int> pages)
{
    // unique drops only neighbouring duplicates, hence the sort: 3, 1, 3 becomes 1, 3. With no
    // pages the callback is not called.
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    if (m_pagesChanged && !pages.isEmpty())
        m_pagesChanged(pages);
}

std::vector<ShownMarkup> MarkupMirror::snapshot() const
{
    // The copies come in record name order, not in the order of the fetch, and stay unchanged when
    // the mirror is updated later.
    std::vector<ShownMarkup> all;
    for (const auto &[name, shown] : m_shown)
        all.push_back(shown);
    return all;
}

std::vector<ShownMarkup> MarkupMirror::shownOnPage(int page) const
{
    std::vector<ShownMarkup> onPage;
    for (const auto &[name, shown] : m_shown) {
        if (shown.page == page)
            onPage.push_back(shown);
    }
    return onPage;
}

std::vector<QRectF> MarkupMirror::boundsOnPage(int page) const
{
    std::vector<QRectF> bounds;
    // Entries are stored in user space, so they are mapped back to page space for the caller.
    const QTransform toPage = m_layout.userSpaceToPage(page);
    for (const ShownMarkup &shown : shownOnPage(page))
        bounds.push_back(toPage.mapRect(shown.bounds));
    return bounds;
}

std::optional<ShownMarkup> MarkupMirror::shownFor(const QString &recordName) const
{
    const auto it = m_shown.find(recordName);
    return it == m_shown.end() ? std::nullopt : std::optional<ShownMarkup>(it->second);
}

}  // namespace pdfview
