#include "search/NoteTexts.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/foundation/ClaimableWork.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/NoteLayout.h"
#include "platform/pdf/PageTextExtraction.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTransform>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <memory>

namespace search {

namespace {

struct SliceBytes {
    std::optional<QByteArray> data;
    int pagecount = 0;
};

// Read on the note's context queue; the bytes are then read by poppler on any thread.
QList<SliceBytes> sliceBytes(const persistence::Note &note)
{
    QList<SliceBytes> slices;
    if (note.isNotebook().value_or(false))
        return slices;
    for (const auto &slice : persistence::NotePDFStorage::sortedPDFSlices(note))
        slices.append({slice->data(), slice->pagecount().value_or(0)});
    return slices;
}

QStringList pageTextsOfSlices(const QList<SliceBytes> &slices, const std::atomic<bool> *cancel)
{
    QStringList pages;
    for (const SliceBytes &slice : slices) {
        if (cancel && cancel->load())
            break;
        if (!slice.data)
            continue;  // readers skip slices without data
        auto texts = pdf::extractPageTexts(*slice.data, pdf::CharacterBoxes::Omit, cancel);
        if (!texts) {
            for (int i = 0; i < slice.pagecount; ++i)
                pages.append(QString());
            continue;
        }
        for (const pdf::ExtractedPageText &page : texts.value())
            pages.append(page.text);
    }
    return pages;
}

}  // namespace

QStringList notePageTexts(const persistence::Note &note, const std::atomic<bool> *cancel)
{
    return pageTextsOfSlices(sliceBytes(note), cancel);
}

QList<IndexEntry> noteOtherTexts(const persistence::Note &note, store::ManagedObjectContext &context)
{
    QList<IndexEntry> texts;
    const auto boxes = persistence::fetchObjects<persistence::Annotation>(
        persistence::predicateFor(QStringLiteral("parent.parent.recordName = %@ AND type = %@"),
                                  {note.recordName().value_or(QString()), annotations::kinds::FreeText}),
        context);
    for (const auto &box : boxes)
        texts.append({EntryKind::TextBox, int(texts.size()), box->recordName().value_or(QString()),
                      annotations::attributedText(*box).string()});
    if (note.isNotebook().value_or(false)) {
        int position = 0;
        for (const auto &paragraph : note.allParagraphs())
            texts.append({EntryKind::Paragraph, position++, paragraph->recordName().value_or(QString()),
                          paragraph->attributedText().string()});
    }
    return texts;
}

QString pageStamp(const persistence::Note &note)
{
    return note.isNotebook().value_or(false) ? QString() : note.pdftoken().value_or(QString());
}

QString textStamp(const persistence::Note &note)
{
    const QDateTime changed = note.lastUpdate().value_or(QDateTime());
    return changed.isValid() ? QString::number(changed.toMSecsSinceEpoch()) : QString();
}

namespace {

// The pages' frames for the search: where the note's layout puts them, each moved to x 0 (hits are
// placed with x measured from their own page's left edge). An unreadable page keeps its default slot.
QList<QRectF> searchFrames(const std::vector<std::optional<pdf::PageGeometry>> &pages)
{
    const pdf::NoteLayout layout(pages);
    QList<QRectF> frames;
    frames.reserve(layout.pageCount());
    for (int i = 0; i < layout.pageCount(); ++i)
        frames.append(QRectF(QPointF(0, layout.pageRect(i).top()), layout.pageRect(i).size()));
    return frames;
}

std::optional<pdf::PageGeometry> geometryOf(const pdf::Document &document, int index)
{
    auto geometry = document.pageGeometry(index);
    return geometry ? std::optional<pdf::PageGeometry>(geometry.value()) : std::nullopt;
}

}  // namespace

NotePages notePages(const persistence::Note &note)
{
    NotePages pages;
    std::vector<std::optional<pdf::PageGeometry>> geometries;
    for (const auto &slice : persistence::NotePDFStorage::sortedPDFSlices(note)) {
        const std::optional<QByteArray> data = slice->data();
        if (!data)
            continue;
        auto document = pdf::Document::fromBytes(*data);
        if (!document)
            continue;
        const int count = document.value().pageCount();
        pages.slices.append({int(geometries.size()), count, *data});
        for (int i = 0; i < count; ++i)
            geometries.push_back(geometryOf(document.value(), i));
    }
    pages.frames = searchFrames(geometries);
    return pages;
}

namespace {

// A page's text and its boxes as poppler measures them (from the top-left of the crop box as shown,
// y down) moved into the page's own space: the page as shown, from its lower-left corner, y up.
PageTextBoxes inPageSpace(const pdf::ExtractedPageText &text, const pdf::PageGeometry &g)
{
    const QRectF cropShown = g.uprightTransform().mapRect(g.cropBox);
    PageTextBoxes result{text.text, {}};
    result.boxes.reserve(text.characterBoxes.size());
    for (const QRectF &box : text.characterBoxes)
        result.boxes.push_back(QRectF(box.left() + cropShown.left(), cropShown.bottom() - box.bottom(), box.width(),
                                      box.height()));
    return result;
}

}  // namespace

std::optional<PageTextBoxes> NotePages::textWithBoxes(int pageIndex) const
{
    for (const Slice &slice : slices) {
        if (pageIndex < slice.start || pageIndex >= slice.start + slice.count)
            continue;
        auto text = pdf::extractPageText(slice.data, pageIndex - slice.start);
        auto document = pdf::Document::fromBytes(slice.data);
        if (!text || !document)
            return std::nullopt;
        auto geometry = document.value().pageGeometry(pageIndex - slice.start);
        if (!geometry)
            return std::nullopt;
        return inPageSpace(text.value(), geometry.value());
    }
    return std::nullopt;
}

QList<QRectF> readDocumentPages(const QByteArray &bytes,
                                const std::function<bool(int pageIndex, const PageTextBoxes &text)> &page)
{
    QList<QRectF> frames;
    auto document = pdf::Document::fromBytes(bytes);
    if (!document)
        return frames;
    const int count = document.value().pageCount();
    std::vector<std::optional<pdf::PageGeometry>> geometries;
    geometries.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        geometries.push_back(geometryOf(document.value(), i));
    frames = searchFrames(geometries);
    (void)pdf::readPageTexts(bytes, pdf::CharacterBoxes::Include, [&](int index, pdf::ExtractedPageText text) {
        const std::optional<pdf::PageGeometry> &geometry =
            size_t(index) < geometries.size() ? geometries[size_t(index)] : std::nullopt;
        return page(index, geometry ? inPageSpace(text, *geometry) : PageTextBoxes{text.text, {}});
    });
    return frames;
}

namespace {

constexpr qint64 kBatchMilliseconds = 250;
// Notes whose pages poppler may be reading at once, each as work of the scheduler.
constexpr int kNotesInFlight = 3;

// The index writer of one refresh: work of the scheduler that writes, in the order they were handed
// over, the pages (once poppler has read them on a worker) and the other texts of each stale note, in
// batches of a quarter second that searches on other connections then see. The thread reading the
// store hands work over and waits only while the work of about kNotesInFlight notes (their pages and
// their other texts) is queued and a worker writes it; until a worker has taken the writer, that
// thread writes the oldest work itself, so a refresh never waits for a free worker.
class IndexWriter {
public:
    IndexWriter(PageTextIndex &index, const std::atomic<bool> *cancel, foundation::WorkPriority priority)
        : m_state(std::make_shared<State>(index, cancel)), m_priority(priority)
    {
        m_work = foundation::WorkScheduler::shared().run(priority, QStringLiteral("note texts"),
                                                         [state = m_state](const std::atomic<bool> &) { state->write(); });
    }
    // Writes every queued piece of work (a cancelled refresh skips them) or waits for the writer doing so.
    ~IndexWriter()
    {
        if (m_state->close())
            m_work->cancel();
    }
    IndexWriter(const IndexWriter &) = delete;
    IndexWriter &operator=(const IndexWriter &) = delete;

    void writePages(const QString &note, const QString &stamp, QList<SliceBytes> slices)
    {
        Task task{note, stamp, {}, {}, true};
        task.pages = std::make_unique<foundation::ClaimableWork<QStringList>>(
            m_priority, [slices = std::move(slices), cancel = m_state->cancel] { return pageTextsOfSlices(slices, cancel); });
        m_state->push(std::move(task));
    }
    void writeTexts(const QString &note, const QString &stamp, QList<IndexEntry> texts)
    {
        m_state->push({note, stamp, {}, std::move(texts), false});
    }

private:
    struct Task {
        QString note;
        QString stamp;
        std::unique_ptr<foundation::ClaimableWork<QStringList>> pages;
        QList<IndexEntry> texts;
        bool isPages = false;
    };

    // What the writer and the refresh share; the writer keeps it alive should a worker take it only
    // after the refresh ended without it.
    struct State {
        enum class Writer { Waiting, Running, Abandoned, Done };

        State(PageTextIndex &index, const std::atomic<bool> *cancel) : index(index), cancel(cancel) {}

        bool cancelled() const { return cancel && cancel->load(); }

        void push(Task task)
        {
            std::unique_lock lock(mutex);
            while (queued.size() >= size_t(kNotesInFlight) * 2) {
                if (writer == Writer::Running) {
                    changed.wait(lock);
                    continue;
                }
                lock.unlock();
                {
                    std::lock_guard indexLock(writing);
                    writeOldest();
                }
                lock.lock();
            }
            queued.push_back(std::move(task));
            changed.notify_all();
        }

        // The scheduled writer.
        void write()
        {
            {
                std::lock_guard lock(mutex);
                if (writer != Writer::Waiting)
                    return;
                writer = Writer::Running;
            }
            {
                std::lock_guard indexLock(writing);
                QElapsedTimer batch;
                batch.start();
                index.beginBatch();
                for (;;) {
                    {
                        std::unique_lock lock(mutex);
                        changed.wait(lock, [this] { return closed || !queued.empty(); });
                        if (queued.empty())
                            break;
                    }
                    writeOldest();
                    if (batch.elapsed() > kBatchMilliseconds) {
                        index.endBatch();
                        index.beginBatch();
                        batch.restart();
                    }
                }
                index.endBatch();
            }
            std::lock_guard lock(mutex);
            writer = Writer::Done;
            changed.notify_all();
        }

        // No more work comes: whether the writer was never taken (what is queued is then written here),
        // else once it is done.
        bool close()
        {
            bool abandoned = false;
            {
                std::lock_guard lock(mutex);
                closed = true;
                if (writer == Writer::Waiting)
                    writer = Writer::Abandoned;
                abandoned = writer == Writer::Abandoned;
            }
            changed.notify_all();
            if (abandoned) {
                std::lock_guard indexLock(writing);
                index.beginBatch();
                while (writeOldest()) {
                }
                index.endBatch();
            } else {
                std::unique_lock lock(mutex);
                changed.wait(lock, [this] { return writer == Writer::Done; });
            }
            return abandoned;
        }

        // Writes the oldest queued work; false when there is none. The caller holds `writing`.
        bool writeOldest()
        {
            Task task;
            {
                std::lock_guard lock(mutex);
                if (queued.empty())
                    return false;
                task = std::move(queued.front());
                queued.pop_front();
            }
            changed.notify_all();
            if (task.isPages) {
                const QStringList texts = task.pages->take();
                if (!cancelled())
                    index.replacePages(task.note, task.stamp, texts);
            } else if (!cancelled()) {
                index.replaceTexts(task.note, task.stamp, task.texts);
            }
            return true;
        }

        PageTextIndex &index;  // used under `writing`, one writer at a time
        const std::atomic<bool> *const cancel;
        std::mutex writing;
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<Task> queued;          // Guarded by `mutex`.
        bool closed = false;              // Guarded by `mutex`.
        Writer writer = Writer::Waiting;  // Guarded by `mutex`.
    };

    std::shared_ptr<State> m_state;
    const foundation::WorkPriority m_priority;
    std::shared_ptr<foundation::ScheduledWork> m_work;
};

}  // namespace

int refreshIndex(PageTextIndex &index, store::ManagedObjectContext &context,
                 const QList<std::shared_ptr<persistence::Note>> &notes, bool prune,
                 const std::atomic<bool> *cancel, foundation::WorkPriority priority)
{
    const QHash<QString, DocumentStamps> known = index.stamps();
    QSet<QString> present;
    int refreshed = 0;
    {
        // This thread reads the store; poppler reads each stale note's pages on a worker; the writer
        // writes the index. Leaving the block waits for the writer.
        IndexWriter writer(index, cancel, priority);
        for (const auto &note : notes) {
            if (cancel && cancel->load())
                return refreshed;
            const QString name = note->recordName().value_or(QString());
            if (name.isEmpty())
                continue;
            present.insert(name);
            const DocumentStamps stamps = known.value(name);
            bool changed = false;
            const QString pages = pageStamp(*note);
            if (!stamps.hasPages || stamps.pdftoken != pages) {
                // A note whose import is still writing its pages is read again once its token changes.
                QList<SliceBytes> slices;
                if (pages != QLatin1String(persistence::kPDFLoadingToken))
                    slices = sliceBytes(*note);
                writer.writePages(name, pages, std::move(slices));
                changed = true;
            }
            const QString other = textStamp(*note);
            if (!stamps.hasTexts || stamps.textStamp != other) {
                writer.writeTexts(name, other, noteOtherTexts(*note, context));
                changed = true;
            }
            refreshed += changed ? 1 : 0;
        }
    }
    if (cancel && cancel->load())
        return refreshed;
    if (prune)
        index.prune(present);
    return refreshed;
}

}  // namespace search
