#pragma once

#include "pdfview/MarkupChanges.h"
#include "platform/pdf/NoteLayout.h"
#include "platform/store/FetchedResultsController.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace persistence {
class Annotation;
}

namespace pdfview {

// The `type` strings of the records shown with the PDF pages: highlights, underlines, strike-outs and
// links made from selections.
QStringList markupAnnotationTypes();

// Which markup each page shows, kept in step with the note's stored markup records: a full rebuild when
// a document is attached, then one record at a time as the note's context reports changes. The page
// view draws what it answers; the selection reads it (marks under a double click, the snapshot of a
// markup change, "Unhighlight"). A record is placed by its top edge: on the page whose band holds it, a
// record above the first page on the first page; the rebuild leaves out a record below the last page,
// a change report puts it on the first page. Notebooks show no markup. A fetch that fails is reported
// and the note is shown without markup; it never stops the application. Main thread only.
class MarkupMirror : private store::FetchedResultsControllerDelegate {
public:
    // Told the pages whose markup changed.
    using PagesChanged = std::function<void(const QList<int> &pages)>;
    // Told why the markup could not be read.
    using FailureReport = std::function<void(const QString &message)>;

    static inline const QString kControllerFetchFailed = QStringLiteral("fetchResultController: fetch failed ");
    static inline const QString kFetchFailed = QStringLiteral("Error fetching from CoreData: ");

    MarkupMirror();
    ~MarkupMirror() override;

    void setPagesChanged(PagesChanged callback) { m_pagesChanged = std::move(callback); }
    void setFailureReport(FailureReport callback) { m_failure = std::move(callback); }

    // Shows the note's markup on pages laid out by `layout`: fetches the records of the note with that
    // record name in `context` and follows their changes. False (reported) when the fetch failed.
    bool load(const std::shared_ptr<store::ManagedObjectContext> &context, const QString &noteRecordName,
              bool isNotebook, pdf::NoteLayout layout);
    // Places the records again on new pages (the document was rebuilt).
    void relayout(pdf::NoteLayout layout);
    void tearDown();

    // The page a stored top edge is shown on by the rebuild: the band that holds it, the first page for
    // one above it; none below the last page or without pages.
    static std::optional<int> rebuildPage(const pdf::NoteLayout &layout, double top);
    // The page a changed record is put on: the band that holds it, else the first page.
    static int changedRecordPage(const pdf::NoteLayout &layout, double top);

    // What is shown, by record name.
    const std::map<QString, ShownMarkup> &shown() const { return m_shown; }
    std::vector<ShownMarkup> snapshot() const;
    std::vector<ShownMarkup> shownOnPage(int page) const;
    // The bounds of the marks on a page in the layout's page space (the selection's markup source).
    std::vector<QRectF> boundsOnPage(int page) const;
    std::optional<ShownMarkup> shownFor(const QString &recordName) const;

private:
    void controllerDidChangeObject(store::FetchedResultsController &, const std::shared_ptr<store::ManagedObject> &object,
                                   std::optional<store::IndexPath>, store::FetchedResultsChangeType type,
                                   std::optional<store::IndexPath>, const QStringList &) override;
    void rebuild();
    std::optional<ShownMarkup> shownMarkup(const persistence::Annotation &record, int page) const;
    void notify(QList<int> pages);

    pdf::NoteLayout m_layout;
    std::shared_ptr<store::ManagedObjectContext> m_context;
    QString m_noteRecordName;
    bool m_isNotebook = false;
    std::unique_ptr<store::FetchedResultsController> m_controller;
    std::map<QString, ShownMarkup> m_shown;
    PagesChanged m_pagesChanged;
    FailureReport m_failure;
};

}  // namespace pdfview
