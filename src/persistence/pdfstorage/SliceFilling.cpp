#include "persistence/pdfstorage/SliceFilling.h"

namespace persistence {

namespace {

// The slice keeps the labels and outline entries of its pages, so a reader of the slices finds them; a
// source whose labels or outline cannot be read gives a slice without them, its pages intact.
void keepNavigation(pdf::Document &slice, const pdf::Document &document, int from)
{
    (void)slice.copyNavigation(document, from, slice.pageCount());
}

}  // namespace

pdf::Result<FilledSlice> fillSlice(const pdf::Document &document, int from, int end)
{
    pdf::Document slice = pdf::Document::createEmpty();
    qint64 running = 0;
    for (int page = from; page < end; ++page) {
        // Copied and measured at once: the one page that does not fit any more is taken out again.
        pdf::Result<qint64> single = slice.appendMeasuredPageCopy(document, page);
        if (!single)
            return single.error();
        const qint64 size = single.value();
        if (page > from && running + size > kMaximumSliceBytes) {
            if (pdf::Result<void> removed = slice.removePage(slice.pageCount() - 1); !removed)
                return removed.error();
            break;
        }
        running += size;
    }
    keepNavigation(slice, document, from);
    pdf::Result<QByteArray> bytes = slice.toBytes();
    if (!bytes)
        return bytes.error();
    return FilledSlice{bytes.value(), slice.pageCount()};
}

pdf::Result<FilledSlice> packPages(const pdf::Document &document, int from, int end)
{
    pdf::Document slice = pdf::Document::createEmpty();
    for (int page = from; page < end; ++page) {
        if (pdf::Result<void> added = slice.insertPageCopy(document, page, slice.pageCount()); !added)
            return added.error();
    }
    keepNavigation(slice, document, from);
    pdf::Result<QByteArray> bytes = slice.toBytes();
    if (!bytes)
        return bytes.error();
    return FilledSlice{bytes.value(), slice.pageCount()};
}

pdf::Result<QList<FilledSlice>> fillSlices(const pdf::Document &document)
{
    QList<FilledSlice> filled;
    const int count = document.pageCount();
    for (int start = 0; start < count;) {
        pdf::Result<FilledSlice> slice = fillSlice(document, start, count);
        if (!slice)
            return slice.error();
        start += slice.value().pagecount;
        filled.append(std::move(slice).value());
    }
    return filled;
}

}  // namespace persistence
