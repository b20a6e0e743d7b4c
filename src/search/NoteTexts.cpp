#include "search/NoteTexts.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/NoteLayout.h"
#include "platform/pdf/PageTextExtraction.h"

#include <QElapsedTimer>
#include <QSet>
#include <QTransform>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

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
// Notes whose pages poppler may be reading at once, each on a thread of its own.
constexpr int kNotesInFlight = 3;

// The index writer of one refresh: a thread of its own that writes, in the order they were handed
// over, the pages (once poppler has read them on their worker thread) and the other texts of each
// stale note, in batches of a quarter second that searches on other connections then see. The
// thread reading the store hands work over and waits only while the work of about kNotesInFlight
// notes (their pages and their other texts) is queued.
class IndexWriter {
public:
    IndexWriter(PageTextIndex &index, const std::atomic<bool> *cancel)
        : m_index(index)
        , m_cancel(cancel)
        , m_thread([this] { run(); })
    {
    }
    // Waits for every queued write (a cancelled refresh skips them), then for the thread.
    ~IndexWriter()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_closed = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    void writePages(const QString &note, const QString &stamp, std::future<QStringList> texts)
    {
        push({note, stamp, std::move(texts), {}, true});
    }
    void writeTexts(const QString &note, const QString &stamp, QList<IndexEntry> texts)
    {
        push({note, stamp, {}, std::move(texts), false});
    }

private:
    struct Task {
        QString note;
        QString stamp;
        std::future<QStringList> pages;
        QList<IndexEntry> texts;
        bool isPages = false;
    };

    bool cancelled() const { return m_cancel && m_cancel->load(); }

    void push(Task task)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queued.size() < size_t(kNotesInFlight) * 2; });
        m_queued.push_back(std::move(task));
        m_changed.notify_all();
    }

    void run()
    {
        QElapsedTimer batch;
        batch.start();
        m_index.beginBatch();
        for (;;) {
            Task task;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return m_closed || !m_queued.empty(); });
                if (m_queued.empty())
                    break;
                task = std::move(m_queued.front());
                m_queued.pop_front();
            }
            m_changed.notify_all();
            if (task.isPages) {
                const QStringList texts = task.pages.get();
                if (!cancelled())
                    m_index.replacePages(task.note, task.stamp, texts);
            } else if (!cancelled()) {
                m_index.replaceTexts(task.note, task.stamp, task.texts);
            }
            if (batch.elapsed() > kBatchMilliseconds) {
                m_index.endBatch();
                m_index.beginBatch();
                batch.restart();
            }
        }
        m_index.endBatch();
    }

    PageTextIndex &m_index;
    const std::atomic<bool> *m_cancel;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Task> m_queued;  // Guarded by `m_mutex`.
    bool m_closed = false;      // Guarded by `m_mutex`.
    std::thread m_thread;       // last: starts once the members above exist
};

}  // namespace

int refreshIndex(PageTextIndex &index, store::ManagedObjectContext &context,
                 const QList<std::shared_ptr<persistence::Note>> &notes, bool prune,
                 const std::atomic<bool> *cancel)
{
    const QHash<QString, DocumentStamps> known = index.stamps();
    QSet<QString> present;
    int refreshed = 0;
    {
        // This thread reads the store; poppler reads each stale note's pages on a worker thread; the
        // writer writes the index. Leaving the block waits for the writer.
        IndexWriter writer(index, cancel);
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
                writer.writePages(name, pages, std::async(std::launch::async, [slices = std::move(slices), cancel] {
                                      return pageTextsOfSlices(slices, cancel);
                                  }));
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
