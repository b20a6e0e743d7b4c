#pragma once

#include "persistence/pdfstorage/SliceFilling.h"

#include <QByteArray>
#include <QList>

#include <optional>
#include <vector>

namespace persistence {

// A copy of the document without annotations and form fields, so none reaches the stored pages; none
// when the document has neither (its pages are stored as they are). Damaged or WriteFailed when the
// copy cannot be made; the document itself is never changed.
pdf::Result<std::optional<pdf::Document>> withoutAnnotations(const pdf::Document &document);

// The page counts of the slices the size rule makes of pages of these single-page encoding sizes, in
// order: a slice takes pages while their running sum stays at or below kMaximumSliceBytes, and always
// its first page (so a page heavier than the limit stands alone). Empty for no pages.
QList<int> sliceLengths(const std::vector<qint64> &sizes);

// How many threads a split of a document of `pageCount` pages uses: one for short documents (a thread
// of its own reads the whole file again, which only pays off over many pages), at most 4.
int splitWorkers(int pageCount);

// Splits a document into slices as NotePDFStorage::splitIntoSlices does (its annotations and form
// fields left out, pages packed by the size rule, each slice with the labels and outline entries of its
// pages), on `workers` threads. With `document`, the calling thread works on it (it is left as it is)
// and any other thread reads its own document from `readFrom`, which must then be the bytes `document`
// was read from, unchanged since (qpdf documents are used by one thread at a time). Without `document`,
// every thread reads its own from `readFrom`, so the caller's copy of the file may be in use elsewhere
// meanwhile. Each thread measures a run of pages, then writes some of the slices. The first error of
// any thread is returned, nothing else (Damaged when `readFrom` is not a readable PDF).
pdf::Result<QList<FilledSlice>> splitIntoSlicesInParallel(const pdf::Document *document, const QByteArray &readFrom,
                                                          int workers);

}  // namespace persistence
