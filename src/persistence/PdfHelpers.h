#pragma once

#include "platform/pdf/Document.h"

#include <QList>

namespace persistence {

// A new document whose pages draw the document's pages upright, each at its shown media-box size
// with rotation 0: every page when drawAllPages is set or the document has no pages, else only the
// first. Annotations are not carried over. A page that cannot be redrawn (a damaged content stream,
// say) becomes a blank page of its size, so later pages keep their places, and its index is added to
// `failedPages` when given. Fails only when the new document cannot be written and read back.
pdf::Result<pdf::Document> redrawnPDFDocument(const pdf::Document &document, bool drawAllPages,
                                              QList<int> *failedPages = nullptr);

// The widest page as shown: the media-box width, or its height for pages turned by a quarter.
// 0 for a document without pages; a page that cannot be read counts as US Letter, as
// pdf::NoteLayout lays it out.
double maximumPageWidth(const pdf::Document &document);

}  // namespace persistence
