#include "persistence/pdfstorage/SliceSplitting.h"

#include <QtGlobal>

#include <algorithm>
#include <future>
#include <thread>

namespace persistence {

namespace {

// Below this many pages a second thread costs more (reading the file again) than it saves.
constexpr int kPagesPerExtraWorker = 64;
constexpr int kMostWorkers = 4;

// One thread's part of a split: the pages it measures (from `from` to `end`) and then packs into some of
// the slices.
struct SplitWorker {
    std::optional<pdf::Document> own;       // read from the bytes by this worker's thread
    std::optional<pdf::Document> stripped;  // the copy without annotations and form, when needed
    const pdf::Document *pages = nullptr;   // `stripped`, `own` or the caller's document
    int from = 0;
    int end = 0;
};

// Reads the worker's own document from the bytes and, when it has annotations or a form, makes the
// stripped copy its pages come from: what every worker does with the same bytes, so all hold the same
// pages.
pdf::Result<void> openWorker(SplitWorker &worker, const QByteArray &bytes)
{
    pdf::Result<pdf::Document> read = pdf::Document::fromBytes(bytes);
    if (!read)
        return read.error();
    worker.own = std::move(read).value();
    worker.pages = &*worker.own;
    pdf::Result<std::optional<pdf::Document>> stripped = withoutAnnotations(*worker.own);
    if (!stripped)
        return stripped.error();
    if (stripped.value()) {
        worker.stripped = std::move(*stripped.value());
        worker.pages = &*worker.stripped;
    }
    return {};
}

pdf::Result<void> measure(const pdf::Document &pages, int from, int end, std::vector<qint64> &sizes)
{
    pdf::SinglePageSizer sizer(pages);
    for (int page = from; page < end; ++page) {
        pdf::Result<qint64> size = sizer.size(page);
        if (!size)
            return size.error();
        sizes[size_t(page)] = size.value();
    }
    return {};
}

}  // namespace

pdf::Result<std::optional<pdf::Document>> withoutAnnotations(const pdf::Document &document)
{
    if (!document.hasAnnotationsOrForm())
        return std::optional<pdf::Document>();
    pdf::Result<pdf::Document> copied = document.copy();
    if (!copied)
        return copied.error();
    if (pdf::Result<void> removed = copied.value().removeAnnotationsAndFormFields(); !removed)
        return removed.error();
    return std::optional<pdf::Document>(std::move(copied).value());
}

QList<int> sliceLengths(const std::vector<qint64> &sizes)
{
    QList<int> lengths;
    qint64 running = 0;
    int length = 0;
    for (const qint64 size : sizes) {
        if (length > 0 && running + size > kMaximumSliceBytes) {
            lengths.append(length);
            running = 0;
            length = 0;
        }
        running += size;
        ++length;
    }
    if (length > 0)
        lengths.append(length);
    return lengths;
}

int splitWorkers(int pageCount)
{
    const int cores = std::max(1, int(std::thread::hardware_concurrency()));
    return std::clamp(pageCount / kPagesPerExtraWorker, 1, std::min(kMostWorkers, cores));
}

pdf::Result<QList<FilledSlice>> splitIntoSlicesInParallel(const pdf::Document *document, const QByteArray &readFrom,
                                                          int workers)
{
    // The calling thread's part: the caller's document, else one of its own. Its documents stay where
    // they are made (the worker is not moved), so `pages` keeps pointing at them.
    SplitWorker lead;
    if (document) {
        pdf::Result<std::optional<pdf::Document>> stripped = withoutAnnotations(*document);
        if (!stripped)
            return stripped.error();
        if (stripped.value())
            lead.stripped = std::move(*stripped.value());
        lead.pages = lead.stripped ? &*lead.stripped : document;
    } else if (pdf::Result<void> opened = openWorker(lead, readFrom); !opened) {
        return opened.error();
    }
    const int count = lead.pages->pageCount();
    if (readFrom.isEmpty())
        workers = 1;
    workers = std::clamp(workers, 1, std::max(1, count));

    // Each worker measures one run of consecutive pages; the lead the first.
    std::vector<SplitWorker> others(size_t(workers - 1));
    auto worker = [&](int k) -> SplitWorker & { return k == 0 ? lead : others[size_t(k - 1)]; };
    for (int k = 0; k < workers; ++k) {
        worker(k).from = int(qint64(count) * k / workers);
        worker(k).end = int(qint64(count) * (k + 1) / workers);
    }
    std::vector<qint64> sizes(size_t(count), 0);
    std::vector<std::future<pdf::Result<void>>> measured;
    for (int k = 1; k < workers; ++k) {
        SplitWorker &other = worker(k);
        measured.push_back(std::async(std::launch::async, [&other, &readFrom, &sizes]() -> pdf::Result<void> {
            if (pdf::Result<void> opened = openWorker(other, readFrom); !opened)
                return opened;
            return measure(*other.pages, other.from, other.end, sizes);
        }));
    }
    pdf::Result<void> first = measure(*lead.pages, lead.from, lead.end, sizes);
    std::optional<pdf::Error> failure;
    if (!first)
        failure = first.error();
    for (auto &result : measured) {
        pdf::Result<void> done = result.get();
        if (!done && !failure)
            failure = done.error();
    }
    if (failure)
        return *failure;

    // Every worker's document holds the same pages: the slices are dealt round the workers, each
    // writing from its own document.
    const QList<int> lengths = sliceLengths(sizes);
    QList<FilledSlice> slices(lengths.size());
    std::vector<int> starts;
    for (int k = 0, start = 0; k < lengths.size(); start += lengths[k], ++k)
        starts.push_back(start);
    auto writeShare = [&](int k) -> pdf::Result<void> {
        for (qsizetype s = k; s < lengths.size(); s += workers) {
            pdf::Result<FilledSlice> packed = packPages(*worker(k).pages, starts[size_t(s)],
                                                        starts[size_t(s)] + lengths[s]);
            if (!packed)
                return packed.error();
            slices[s] = std::move(packed).value();
        }
        return {};
    };
    std::vector<std::future<pdf::Result<void>>> written;
    for (int k = 1; k < workers && k < lengths.size(); ++k)
        written.push_back(std::async(std::launch::async, writeShare, k));
    pdf::Result<void> own = writeShare(0);
    if (!own)
        failure = own.error();
    for (auto &result : written) {
        pdf::Result<void> done = result.get();
        if (!done && !failure)
            failure = done.error();
    }
    if (failure)
        return *failure;
    return slices;
}

}  // namespace persistence
