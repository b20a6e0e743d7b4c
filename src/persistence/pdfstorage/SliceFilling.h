#pragma once

#include "platform/pdf/Document.h"

#include <QList>

namespace persistence {

// A slice holds consecutive pages while the sum of their single-page encodings stays at or below this.
inline constexpr qint64 kMaximumSliceBytes = 0xFFFFF;

// One slice's worth of pages written as a PDF file.
struct FilledSlice {
    QByteArray data;
    int pagecount = 0;
};

// Packs pages from, from + 1, ... (before `end`) of the document into one new file: a page is taken while
// the running sum of single-page encoding sizes, the page included, stays at or below
// kMaximumSliceBytes; the first page is always taken. pagecount says how many were taken (at least one
// when from < end). Fails when a page cannot be copied or the file cannot be written.
pdf::Result<FilledSlice> fillSlice(const pdf::Document &document, int from, int end);

// All pages from `from` to `end` in one file, without the size rule.
pdf::Result<FilledSlice> packPages(const pdf::Document &document, int from, int end);

// Every page of the document packed into slices by the size rule, one fillSlice after the other.
pdf::Result<QList<FilledSlice>> fillSlices(const pdf::Document &document);

}  // namespace persistence
