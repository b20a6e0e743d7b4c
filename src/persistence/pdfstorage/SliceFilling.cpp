#include "persistence/pdfstorage/SliceFilling.h"

namespace persistence {

pdf::Result<FilledSlice> fillSlice(const pdf::Document &document, int from, int end)
{
    pdf::Document slice = pdf::Document::createEmpty();
    qint64 running = 0;
    for (int page = from; page < end; ++page) {
        pdf::Result<QByteArray> single = document.singlePageBytes(page);
        if (!single)
            return single.error();
        const qint64 size = single.value().size();
        if (page > from && running + size > kMaximumSliceBytes)
            break;
        if (pdf::Result<void> added = slice.insertPageCopy(document, page, slice.pageCount()); !added)
            return added.error();
        running += size;
    }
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
    pdf::Result<QByteArray> bytes = slice.toBytes();
    if (!bytes)
        return bytes.error();
    return FilledSlice{bytes.value(), slice.pageCount()};
}

}  // namespace persistence
