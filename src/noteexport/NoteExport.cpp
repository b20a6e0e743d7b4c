#include "noteexport/NoteExport.h"

#include "noteexport/DrawOrder.h"
#include "noteexport/ExportItems.h"
#include "noteexport/Leftovers.h"
#include "noteexport/PagePacker.h"
#include "noteexport/RecordRanges.h"
#include "noteexport/WriteBehind.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/DrawInContext.h"
#include "annotations/DrawingAttributes.h"
#include "annotations/InkRecords.h"
#include "annotations/PageDecoration.h"
#include "annotations/pdf/PDFAnnotationClasses.h"
#include "annotations/pdf/PDFAnnotationExport.h"
#include "forms/WidgetLayout.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/foundation/ClaimableWork.h"
#include "platform/foundation/WorkScheduler.h"
#include "platform/pdf/OverlayUpdate.h"
#include "platform/store/FetchReadAhead.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QDebug>
#include <QDir>
#include <QPainter>
#include <QSaveFile>
#include <QStandardPaths>

#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>


namespace noteexport {

namespace {

using persistence::Annotation;

// The range of tops that holds every object of any note.
constexpr float kLowestTop = -999999;
constexpr float kHighestTop = 99000000;

// The item's drawing as it needs no record, read on the record's queue; null for a kind that reads its
// record while it draws.
const std::shared_ptr<const annotations::DetachedDrawing> &detachedDrawing(ExportItem &item)
{
    if (!item.detached) {
        annotations::DetachedDrawing drawing = annotations::detachedDrawing(*item.record, drawOptions(item));
        item.detached = drawing ? std::make_shared<const annotations::DetachedDrawing>(std::move(drawing)) : nullptr;
    }
    return *item.detached;
}

// When every record is drawn into the pages (all flattened, as vectors, no watermark), each page's
// drawing is made of the records' detached drawings: they are read off the records while a worker is
// still assembling the pages, which the exporting thread would otherwise wait for. Once the pages are
// assembled (`assembled`) the rest are read page by page as the pages are drawn, while workers pack the
// pages before and the pages are written: read here, they would hold back both.
void readDetachedDrawingsAhead(std::vector<ExportItem> &items, const std::atomic<bool> &assembled)
{
    for (ExportItem &item : items) {
        if (assembled.load(std::memory_order_relaxed))
            return;
        if (!item.markup && !item.keptAppearance)
            (void)detachedDrawing(item);
    }
}

// What the export reads of every record: what drawing reads, and what decides how a record goes in
// (flattened, kept as its file drew it, a form field, a link), and the pen's samples, from which the
// flattened strokes are written. A record that reads another value gets it from the store at that
// moment; the samples' times, which no export reads, stay there.
const QStringList &exportedAttributes()
{
    static const QStringList attributes = annotations::drawingAttributes() + QStringList{
        QStringLiteral("drawpoints"),
        QStringLiteral("shouldFlatten"),     QStringLiteral("pdfAnnotData"),      QStringLiteral("isListChoice"),
        QStringLiteral("linkURL"),           QStringLiteral("linkPage"),          QStringLiteral("linkPoint"),
        QStringLiteral("widgetFieldType"),   QStringLiteral("widgetControlType"), QStringLiteral("fieldName"),
        QStringLiteral("buttonWidgetState"), QStringLiteral("widgetStringValue"), QStringLiteral("locationOfText"),
    };
    return attributes;
}

// The height of a page of the usual size, for guessing where a note's pages lie before they are read.
constexpr double kUsualPageHeight = 842;
// The bands of the note read at once: as many as the store has reader connections to spare, about.
constexpr int kRecordRanges = 4;

// The note's records outside grouping groups, in drawing order. They are read in a few bands of tops
// at once through the store's reader connections (store::FetchReadAhead), the first on this thread and
// the others on workers, so most of what a long fetch costs in SQLite runs side by side; the bands are
// cut over `estimatedHeight`, which only balances them: every top falls in one band whatever it is. The
// first is read ahead too: a fetch of the context holds the store's lock while it reads, and every read
// ahead takes that lock for a moment as it starts, so it would wait for the whole first band.
pdf::Result<QList<std::shared_ptr<Annotation>>> ungroupedAnnotations(const persistence::Note &note,
                                                                     store::ManagedObjectContext &context,
                                                                     double estimatedHeight)
{
    const std::vector<float> tops = recordRangeTops(estimatedHeight, kRecordRanges, kLowestTop, kHighestTop);
    const size_t bands = tops.size() - 1;
    std::vector<store::FetchRequest<Annotation>> requests(bands);
    for (size_t i = 0; i < bands; ++i) {
        const bool last = i + 1 == bands;
        store::FetchRequest<Annotation> &request = requests[i];
        // A band ends before the next one's first top; the last takes its end too.
        request.predicate = persistence::predicateFor(
            QStringLiteral("parent.parent.recordName == %@ AND (parent.isGroup == %@ || parent.isGroup == nil) "
                           "AND boundy1 >= %@ AND boundy1 %1 %@")
                .arg(last ? QStringLiteral("<=") : QStringLiteral("<")),
            {note.recordName().value_or(QString()), false, tops[i], tops[i + 1]});
        request.sortDescriptors = {store::SortDescriptor{QStringLiteral("order"), true}};
        request.loadedAttributes = exportedAttributes();
        request.readsManyRowsOnce = true;
    }
    // The requests outlive the reads: a read a worker has started is waited for when its work goes.
    std::vector<std::unique_ptr<foundation::ClaimableWork<store::Result<store::FetchReadAhead>>>> ahead;
    store::PersistentStoreCoordinator &coordinator = context.coordinator();
    for (size_t i = 1; i < bands; ++i)
        ahead.push_back(std::make_unique<foundation::ClaimableWork<store::Result<store::FetchReadAhead>>>(
            foundation::WorkPriority::Visible,
            [&coordinator, request = &requests[i]] { return store::FetchReadAhead::read(coordinator, *request); }));
    // Exporting without them would look like success.
    const auto failed = [](const store::StoreError &error) {
        return pdf::Error{pdf::Error::Code::InvalidArgument, QStringLiteral("The note's objects could not be read."),
                          error.message};
    };
    QList<std::shared_ptr<Annotation>> list;
    store::Result<store::FetchReadAhead> firstRows = store::FetchReadAhead::read(coordinator, requests[0]);
    for (size_t i = 0; i < bands; ++i) {
        store::Result<store::FetchReadAhead> rows = i == 0 ? std::move(firstRows) : ahead[i - 1]->take();
        if (!rows)
            return failed(rows.error());
        auto band = context.executeFetch(requests[i], rows.value());
        if (!band)
            return failed(band.error());
        for (std::shared_ptr<store::ManagedObject> &object : band.value())
            list.append(std::static_pointer_cast<Annotation>(std::move(object)));
    }
    // Each band came in stacking order, ties in the order the records were saved in; so do they all.
    // The keys are read once: reading a value off a record costs more than comparing it.
    if (bands > 1) {
        struct Keyed {
            double order;
            qint64 saved;
            std::shared_ptr<Annotation> record;
        };
        std::vector<Keyed> keyed;
        keyed.reserve(size_t(list.size()));
        for (std::shared_ptr<Annotation> &record : list) {
            const double order = record->order();
            const qint64 saved = record->objectID().primaryKey();
            keyed.push_back({order, saved, std::move(record)});
        }
        std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
            return a.order != b.order ? a.order < b.order : a.saved < b.saved;
        });
        for (qsizetype i = 0; i < list.size(); ++i)
            list[i] = std::move(keyed[size_t(i)].record);
    }
    sortForDrawing(list);
    return list;
}

// How tall the note's pages are about to be: its pages counted off its slices, each of the usual size.
double estimatedNoteHeight(const persistence::Note &note)
{
    int pages = 0;
    for (const auto &slice : persistence::NotePDFStorage::sortedPDFSlices(note))
        pages += std::max(0, slice->pagecount().value_or(0));
    return pages * kUsualPageHeight;
}

// Where the live part of a captioned field sits, in note space: a button's box, a text field's value.
QRectF livePartOfCaptionedField(const Annotation &record, const QRectF &rect)
{
    const std::optional<double> fontSize = record.fontSize() ? std::optional<double>(*record.fontSize()) : std::nullopt;
    QRectF frame;
    if (annotations::widgetFieldKind(record) == annotations::WidgetFieldKind::Button)
        frame = forms::buttonWidgetLayout(record.caption().value_or(QString()), record.fontName(), fontSize,
                                          record.locationOfText().value_or(0), rect.size())
                    .box;
    else
        frame = forms::captionedFieldLayout(record.fontName(), fontSize.value_or(12), record.caption(), rect.size()).value;
    return frame.translated(rect.topLeft());
}

// A page whose geometry cannot be read becomes a blank page of its slot, at its place.
pdf::Result<void> blankPage(pdf::Document &document, int index, const QSizeF &size)
{
    pdf::Document blank = pdf::Document::createEmpty();
    if (pdf::Result<void> made = blank.appendBlankPage(size); !made)
        return made;
    if (pdf::Result<void> inserted = document.insertPageCopy(blank, 0, index); !inserted)
        return inserted;
    return document.removePage(index + 1);
}

// The user sees only that the export failed; what the PDF library said goes to the log.
void logFailure(const pdf::Error &error)
{
    qWarning().noquote() << "The export failed:" << error.message << error.detail;
}

pdf::Error cancelledExport()
{
    return pdf::Error{pdf::Error::Code::Cancelled, QStringLiteral("The export was cancelled.")};
}

// Tells the hook of each rise in pages done: `steps` counts two per page, its drawing and its annotations.
class PageProgress {
public:
    PageProgress(const ExportProgress &progress, int pages) : m_progress(progress), m_pages(pages) {}

    void reach(int steps)
    {
        const int done = std::min(steps, 2 * m_pages) / 2;
        if (done <= m_reported || !m_progress.pagesDone)
            return;
        m_reported = done;
        m_progress.pagesDone(done, m_pages);
    }

private:
    const ExportProgress &m_progress;
    int m_pages;
    int m_reported = 0;
};

std::optional<pdf::Annotation> extraLink(const Annotation &record, const pdf::Annotation &exported)
{
    if (annotations::annotationKind(record) == annotations::AnnotationKind::Link || !record.linkURL())
        return std::nullopt;
    const QUrl url(*record.linkURL(), QUrl::StrictMode);
    if (record.linkURL()->isEmpty() || !url.isValid())
        return std::nullopt;
    pdf::Annotation link;
    link.subtype = QStringLiteral("Link");
    link.rect = exported.rect;
    link.flags = exported.flags;
    link.action.kind = pdf::AnnotationAction::Kind::URI;
    link.action.uri = *record.linkURL();
    return link;
}

}  // namespace

// The note's pages written on a worker as they are (pdf::OverlayUpdate) while their drawings are made;
// each drawing goes into the update once the writing is done, and is kept until then. The document is
// not touched meanwhile: whoever would change it gives the update up first, which waits for the
// writing and lays every drawing into the document instead.
class WrittenAhead {
public:
    // `document` must outlive this and stay unchanged while it is active.
    explicit WrittenAhead(const pdf::Document &document)
        : m_written(std::make_shared<std::atomic<bool>>(false)),
          m_writing(foundation::WorkPriority::Visible, [&document, written = m_written] {
              std::optional<pdf::OverlayUpdate> update = pdf::OverlayUpdate::write(document);
              written->store(true, std::memory_order_release);
              return update;
          })
    {
    }

    bool active() const { return m_active; }

    // Keeps the drawing for the update, and lays in what is kept once the writing is done.
    pdf::Result<void> keep(PagePacker::Packed packed, pdf::Document &document, const pdf::NoteLayout &layout)
    {
        m_kept.push_back(std::move(packed));
        if (!m_taken && !m_written->load(std::memory_order_acquire))
            return {};
        return layKept(document, layout);
    }

    pdf::Result<void> giveUp(pdf::Document &document, const pdf::NoteLayout &layout)
    {
        if (!m_active)
            return {};
        takeWriting();
        m_update.reset();
        return layAllIntoDocument(document, layout);
    }

    // The update holding every drawing kept; nothing when the document could not be written that way
    // or a drawing could not go into it: they are then in the document.
    pdf::Result<std::optional<pdf::OverlayUpdate>> finish(pdf::Document &document, const pdf::NoteLayout &layout)
    {
        if (!m_active)
            return std::optional<pdf::OverlayUpdate>();
        if (pdf::Result<void> laid = layKept(document, layout); !laid)
            return laid.error();
        m_active = false;
        m_kept.clear();
        return std::move(m_update);
    }

private:
    void takeWriting()
    {
        if (!m_taken) {
            m_taken = true;
            m_update = m_writing.take();
        }
    }

    pdf::Result<void> layKept(pdf::Document &document, const pdf::NoteLayout &layout)
    {
        takeWriting();
        for (; m_update && m_laid < m_kept.size(); ++m_laid) {
            const PagePacker::Packed &packed = m_kept[m_laid];
            if (!m_update->overlayPage(packed.page, *packed.drawing->vectors(), layout.geometry(packed.page)))
                m_update.reset();
        }
        if (!m_update)
            return layAllIntoDocument(document, layout);
        return {};
    }

    pdf::Result<void> layAllIntoDocument(pdf::Document &document, const pdf::NoteLayout &layout)
    {
        m_active = false;
        for (const PagePacker::Packed &packed : m_kept) {
            if (pdf::Result<void> laid = packed.drawing->overlay(document, packed.page, layout.geometry(packed.page));
                !laid)
                return laid.error();
        }
        m_kept.clear();
        return {};
    }

    std::shared_ptr<std::atomic<bool>> m_written;
    foundation::ClaimableWork<std::optional<pdf::OverlayUpdate>> m_writing;
    bool m_active = true;
    bool m_taken = false;
    std::optional<pdf::OverlayUpdate> m_update;
    std::vector<PagePacker::Packed> m_kept;
    size_t m_laid = 0;  // of m_kept, into m_update
};

namespace {

// The note's pages and where they lie, and in a flattened export as vectors their writing, started
// as soon as they are assembled. Not moved once made: the writing reads the document where it is.
struct AssembledPages {
    AssembledPages(pdf::Document pages, const pdf::NoteLayout &placed) : document(std::move(pages)), layout(placed) {}
    AssembledPages(const AssembledPages &) = delete;
    AssembledPages &operator=(const AssembledPages &) = delete;

    pdf::Document document;
    pdf::NoteLayout layout;
    std::optional<WrittenAhead> ahead;  // ends (waiting for a writing a worker runs) before the document
};

// Whether the assembled pages can be written ahead of their drawings: every page placed and readable
// (an unreadable one becomes a blank page, which changes the document), the document not protected.
bool writesAhead(const pdf::Document &document, const pdf::NoteLayout &layout)
{
    if (layout.pageCount() != document.pageCount() || document.isProtected())
        return false;
    for (int i = 0; i < layout.pageCount(); ++i) {
        if (!layout.isReadable(i))
            return false;
    }
    return true;
}

}  // namespace

QString exportFileName(const std::optional<QString> &noteName)
{
    QString name = noteName && !noteName->isEmpty() ? *noteName : QStringLiteral("share");
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QLatin1Char(':'), QLatin1Char('-'));
    return name + QStringLiteral(".pdf");
}

NoteExporter::NoteExporter(std::shared_ptr<store::ManagedObjectContext> parentContext,
                           const persistence::NotePDFStorage &storage, annotations::PageDecoration *decoration)
    : m_parentContext(std::move(parentContext)), m_storage(storage), m_decoration(decoration)
{
}

pdf::Result<pdf::Document> NoteExporter::pdfDocumentWithAnnotations(const persistence::Note &note, bool flattenAll,
                                                                      bool asImages) const
{
    Leftovers leftovers;
    return documentWithAnnotations(note, flattenAll, asImages, leftovers, nullptr);
}

pdf::Result<pdf::Document> NoteExporter::documentWithAnnotations(const persistence::Note &note, bool flattenAll,
                                                                  bool asImages, Leftovers &leftovers,
                                                                  std::optional<pdf::OverlayUpdate> *update) const
{
    store::ObjectID id;
    if (store::ManagedObjectContext *own = note.managedObjectContext())
        own->performAndWait([&] { id = note.objectID(); });
    auto context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                       m_parentContext);
    pdf::Result<pdf::Document> result =
        pdf::Error{pdf::Error::Code::InvalidArgument, QStringLiteral("The note has not been saved.")};
    context->performAndWait([&] {
        const auto found = context->objectWithID(id);
        const auto copy = std::dynamic_pointer_cast<persistence::Note>(found);
        if (copy)
            result = build(*copy, flattenAll, asImages, leftovers, update);
    });
    leftovers.keep(std::move(context));
    return result;
}

pdf::Result<pdf::Document> NoteExporter::build(persistence::Note &note, bool flattenAll, bool asImages,
                                               Leftovers &leftovers, std::optional<pdf::OverlayUpdate> *update) const
{
    // In a flattened export as vectors, the assembled pages are written as they are on a worker while
    // the drawings are made, and the drawings follow as an update of those bytes (WrittenAhead): the
    // writing of the whole document no longer waits for the drawings, nor the drawings for it. Anything
    // else the export would change in the document (annotations, blank pages, a drawing of another
    // kind, a kept appearance) gives the update up and writes the document whole, as before.
    const bool writeAhead = update && flattenAll && !asImages;
    // Assembling the pages (reading the slices' PDFs and copying their pages) and placing them needs
    // nothing of the context once their bytes are read: a worker does it while the records are read here.
    auto pages = std::make_shared<persistence::NotePDFStorage::StoredPages>(m_storage.storedPages(note));
    // Set once the pages are assembled: the exporting thread reads the records' drawings ahead until then.
    const auto assembledYet = std::make_shared<std::atomic<bool>>(false);
    using Assembled = pdf::Result<std::unique_ptr<AssembledPages>>;
    foundation::ClaimableWork<Assembled> assembly(foundation::WorkPriority::Visible,
                                                  [storage = &m_storage, pages, writeAhead, assembledYet]() -> Assembled {
        // Whatever the outcome, nothing is gained by reading further drawings ahead.
        struct Done {
            std::atomic<bool> &flag;
            ~Done() { flag.store(true, std::memory_order_relaxed); }
        } done{*assembledYet};
        pdf::Result<pdf::Document> assembled = storage->pdfDocument(std::move(*pages));
        if (!assembled)
            return assembled.error();
        if (pdf::Result<void> removed = assembled.value().removeShownAnnotationsAndFormFields(); !removed)
            return removed.error();
        // The note's pages come from slices written apart, each with its own copy of the fonts and
        // pictures its pages use: the export writes one copy of each. A resource that cannot be read
        // leaves its copies as they are, to be met by the writing.
        (void)assembled.value().mergeDuplicateResources();
        const pdf::NoteLayout layout = pdf::NoteLayout::of(assembled.value());
        auto made = std::make_unique<AssembledPages>(std::move(assembled).value(), layout);
        // The writing starts here rather than once the exporting thread has the pages: that thread may
        // still be reading the records, which the writing does not need.
        if (writeAhead && writesAhead(made->document, made->layout))
            made->ahead.emplace(made->document);
        return made;
    });
    pdf::Result<QList<std::shared_ptr<Annotation>>> records =
        ungroupedAnnotations(note, *note.managedObjectContext(), estimatedNoteHeight(note));
    // How each record goes in is decided while the pages may still be being assembled.
    std::vector<ExportItem> items;
    if (records) {
        items = exportItems(records.value(), flattenAll, asImages);
        if (flattenAll && !asImages && !m_decoration)
            readDetachedDrawingsAhead(items, *assembledYet);
    }
    Assembled assembled = assembly.take();
    if (!assembled)
        return assembled.error();
    if (!records)
        return records.error();
    pdf::Document &document = assembled.value()->document;
    const pdf::NoteLayout &layout = assembled.value()->layout;
    std::optional<WrittenAhead> &ahead = assembled.value()->ahead;
    const pdf::Result<void> put = putAnnotations(note, document, layout, items, flattenAll, asImages, leftovers,
                                                 ahead ? &*ahead : nullptr);
    leftovers.keep(std::move(records).value());
    if (!put)
        return put.error();
    if (ahead) {
        pdf::Result<std::optional<pdf::OverlayUpdate>> finished = ahead->finish(document, layout);
        if (!finished)
            return finished.error();
        *update = std::move(finished).value();
    }
    return std::move(document);
}

pdf::Result<void> NoteExporter::putAnnotations(persistence::Note &note, pdf::Document &document,
                                               const pdf::NoteLayout &layout, bool flattenAll, bool asImages) const
{
    if (m_progress.isCancelled())
        return cancelledExport();
    const pdf::Result<QList<std::shared_ptr<Annotation>>> records =
        ungroupedAnnotations(note, *note.managedObjectContext(), layout.totalHeight());
    if (!records)
        return records.error();
    std::vector<ExportItem> items = exportItems(records.value(), flattenAll, asImages);
    Leftovers leftovers;
    return putAnnotations(note, document, layout, items, flattenAll, asImages, leftovers, nullptr);
}

pdf::Result<void> NoteExporter::putAnnotations(persistence::Note &note, pdf::Document &document,
                                               const pdf::NoteLayout &layout, std::vector<ExportItem> &items,
                                               bool flattenAll, bool asImages, Leftovers &leftovers,
                                               WrittenAhead *writtenAhead) const
{
    if (m_progress.isCancelled())
        return cancelledExport();
    // Anything that changes the document itself waits for the writing ahead and gives it up.
    const auto giveUpUpdate = [&]() -> pdf::Result<void> {
        return writtenAhead ? writtenAhead->giveUp(document, layout) : pdf::Result<void>();
    };
    for (int i = 0; i < layout.pageCount() && i < document.pageCount(); ++i) {
        if (layout.isReadable(i))
            continue;
        if (pdf::Result<void> given = giveUpUpdate(); !given)
            return given;
        if (pdf::Result<void> blank = blankPage(document, i, layout.pageRect(i).size()); !blank)
            return blank;
    }

    // Drawn into the pages: what reaches past its page, and what is to be flattened.
    const int pageCount = std::min(layout.pageCount(), document.pageCount());
    std::vector<std::vector<ExportItem *>> drawnOnPage(static_cast<size_t>(pageCount));
    for (ExportItem &item : items) {
        if (item.markup)
            continue;
        for (int i : layout.pagesMeeting(item.rect)) {
            const QRectF page = layout.pageRect(i);
            if (i < pageCount && (item.rect.top() < page.top() || item.rect.bottom() > page.bottom() ||
                                  item.captioned || item.flatten || flattenAll))
                drawnOnPage[size_t(i)].push_back(&item);
        }
    }
    // Each page's drawing is made here, in page order; packing it (writing out its paths and compressing
    // them, most of its cost) runs on workers meanwhile, some pages ahead of the page put into the
    // document: enough that a worker finishing a page finds the next one waiting instead of sleeping
    // until this thread adds one (a wake-up costs as much as adding several pages).
    const size_t ahead = size_t(std::max(2, QThread::idealThreadCount())) * 4;
    // Every worker but one: packing is most of an export's work and comes as one burst, which the
    // exporting thread feeds; the worker left is for the scheduler's other work (the page view's tiles),
    // since a loop waits for the next page on its worker.
    PagePacker packing{std::max(1, QThread::idealThreadCount() - 1)};
    PageProgress progress(m_progress, pageCount);
    // Pages before the first still being packed have their drawing in the document.
    const auto drawnUpTo = [&](int next) { progress.reach(packing.empty() ? next : packing.oldestPage()); };
    const auto putFront = [&]() -> pdf::Result<void> {
        if (m_progress.isCancelled())
            return cancelledExport();
        const PagePacker::Packed packed = packing.takeOldest();
        const int i = packed.page;
        const std::vector<ExportItem *> &drawn = drawnOnPage[size_t(i)];
        if (writtenAhead && writtenAhead->active()) {
            const bool keeps = std::any_of(drawn.begin(), drawn.end(), [](ExportItem *item) { return item->keptAppearance; });
            if (!keeps && packed.drawing->vectors())
                return writtenAhead->keep(packed, document, layout);
            if (pdf::Result<void> given = giveUpUpdate(); !given)
                return given;
        }
        if (pdf::Result<void> overlaid = packed.drawing->overlay(document, i, layout.geometry(i)); !overlaid)
            return overlaid.error();
        const auto placement = annotations::PDFPagePlacement::of(layout, i);
        for (ExportItem *item : drawn) {
            if (!item->keptAppearance)
                continue;
            const QRectF onPage = placement.toPage(item->keptRect);
            if (pdf::Result<void> overlaid = document.overlayPage(i, *item->keptAppearance, onPage); !overlaid)
                return overlaid.error();
        }
        return {};
    };
    for (int i = 0; i < pageCount; ++i) {
        if (m_progress.isCancelled())
            return cancelledExport();
        const std::vector<ExportItem *> &drawn = drawnOnPage[size_t(i)];
        // A page with nothing to draw over it keeps its content as it is.
        const bool decorated = m_decoration && m_decoration->decoratesPage(note, i);
        if (drawn.empty() && !decorated) {
            drawnUpTo(i + 1);
            continue;
        }
        const QSizeF shown = layout.pageRect(i).size();
        // A page whose every drawing detaches from its record is drawn by the packer, off this thread;
        // the others are drawn here, where their records may be read.
        std::vector<std::shared_ptr<const annotations::DetachedDrawing>> detached;
        if (!decorated && !asImages) {
            for (ExportItem *item : drawn) {
                if (item->keptAppearance)
                    continue;  // overlaid below, as the file drew it
                const std::shared_ptr<const annotations::DetachedDrawing> &drawing = detachedDrawing(*item);
                if (!drawing) {
                    detached.clear();
                    break;
                }
                detached.push_back(drawing);
            }
        }
        if (!detached.empty()) {
            packing.add(i, shown, [toPage = layout.noteToPage(i), detached = std::move(detached)](QPainter &painter) {
                for (const auto &drawing : detached) {
                    painter.save();
                    painter.setTransform(toPage, true);
                    (*drawing)(painter);
                    painter.restore();
                }
            });
        } else {
            auto pending = std::make_shared<annotations::PendingDrawing>(
                annotations::pendingOnePageDrawing(shown, [&](QPainter &painter) {
                    if (decorated) {
                        painter.save();
                        m_decoration->decoratePage(note, i, painter, shown);
                        painter.restore();
                    }
                    for (ExportItem *item : drawn) {
                        if (item->keptAppearance)
                            continue;  // overlaid below, as the file drew it
                        painter.save();
                        painter.setTransform(layout.noteToPage(i), true);
                        if (asImages) {
                            const annotations::RenderedImage rendered = annotations::renderedImage(*item->record);
                            if (!rendered.image.isNull())
                                painter.drawImage(rendered.rect, rendered.image);
                        } else {
                            annotations::drawInContext(*item->record, painter, drawOptions(*item));
                        }
                        painter.restore();
                    }
                }));
            packing.add(i, std::move(pending));
        }
        for (ExportItem *item : drawn) {
            if (!item->captioned)
                item->done = true;
        }
        // Drawings packed already go in; one still being packed is waited for (the taker packing
        // meanwhile) only once the packer holds enough pages to keep its workers busy: adding pages
        // is what feeds them.
        while (!packing.empty() && (packing.size() > ahead || packing.oldestPacked())) {
            if (pdf::Result<void> put = putFront(); !put)
                return put;
        }
        drawnUpTo(i + 1);
    }
    while (!packing.empty()) {
        if (pdf::Result<void> put = putFront(); !put)
            return put;
        drawnUpTo(pageCount);
    }

    // The others become PDF annotations of the page that holds their top.
    std::vector<std::vector<ExportItem *>> heldByPage(static_cast<size_t>(pageCount));
    for (ExportItem &item : items) {
        const int i = layout.pageAtHeight(item.rect.top());
        if (!item.done && i >= 0 && i < pageCount)
            heldByPage[size_t(i)].push_back(&item);
    }
    if (std::any_of(heldByPage.begin(), heldByPage.end(), [](const auto &held) { return !held.empty(); })) {
        if (pdf::Result<void> given = giveUpUpdate(); !given)
            return given;
    }
    for (int i = 0; i < pageCount; ++i) {
        if (m_progress.isCancelled())
            return cancelledExport();
        const auto placement = annotations::PDFPagePlacement::of(layout, i);
        for (ExportItem *item : heldByPage[size_t(i)]) {
            std::optional<pdf::Annotation> exported = annotations::makePDFAnnotation(*item->record, document, placement);
            if (!exported)
                continue;
            if (std::optional<pdf::Annotation> link = extraLink(*item->record, *exported))
                (void)document.addAnnotation(i, *link);
            if (item->captioned)
                exported->rect = placement.toPage(livePartOfCaptionedField(*item->record, item->rect));
            // A record whose values cannot be written (a rectangle that is not finite) is left out.
            (void)document.addAnnotation(i, *exported);
        }
        progress.reach(pageCount + i + 1);
    }
    leftovers.keep(std::move(items));
    return {};
}

std::optional<QUrl> NoteExporter::exportPDF(const persistence::Note &note, bool flattenAll, bool asImages,
                                            const QString &folder, ExportProtection protection) const
{
    // What the building leaves is freed once the file is written: freed meanwhile, it would slow the
    // writing, which allocates much.
    Leftovers leftovers;
    std::optional<pdf::OverlayUpdate> update;
    pdf::Result<pdf::Document> document = documentWithAnnotations(note, flattenAll, asImages, leftovers, &update);
    if (!document) {
        logFailure(document.error());
        return std::nullopt;
    }
    if (protection == ExportProtection::Remove)
        document.value().removeProtection();
    std::optional<QString> name;
    if (store::ManagedObjectContext *own = note.managedObjectContext())
        own->performAndWait([&] { name = note.name(); });
    const QString directory =
        folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) : folder;
    if (directory.isEmpty() || !QDir().mkpath(directory))
        return std::nullopt;
    const QString path = QDir(directory).filePath(exportFileName(name));
    // A new file of a unique name, renamed over the old one only once it is complete. Its bytes are
    // written in large pieces by a thread of their own (WriteBehind gathers them), so no copy into a
    // file buffer is needed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        qWarning().noquote() << "The export could not create its file:" << file.errorString();
        return std::nullopt;
    }
    {
        WriteBehind behind(file);
        const pdf::Result<void> written = update ? update->writeTo(behind) : document.value().writeTo(behind);
        const bool reached = behind.finish();
        if (!written) {
            logFailure(written.error());
            return std::nullopt;
        }
        if (!reached) {
            qWarning().noquote() << "The export could not write its file:" << behind.errorString();
            return std::nullopt;
        }
    }
    // Nothing more is read of the document: its memory goes back while the file is made durable, which
    // mostly waits for the disk.
    leftovers.keep(std::move(document).value());
    if (update)
        leftovers.keep(std::move(*update));
    leftovers.releaseOnWorker();
    if (!file.commit()) {
        qWarning().noquote() << "The export could not finish its file:" << file.errorString();
        return std::nullopt;
    }
    return QUrl::fromLocalFile(path);
}

}  // namespace noteexport
