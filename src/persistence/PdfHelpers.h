#pragma once

#include "platform/pdf/Document.h"

namespace persistence {

// A new document whose pages draw the document's pages upright, each at its shown media-box size
// with rotation 0: every page when drawAllPages is set or the document has no pages, else only the
// first. Annotations are not carried over. Fails when a page cannot be read or the new document
// cannot be written and read back.
pdf::Result<pdf::Document> redrawnPDFDocument(const pdf::Document &document, bool drawAllPages);

// The widest page as shown: the media-box width, or its height for pages turned by a quarter.
// 0 for a document without pages; pages that cannot be read do not count.
double maximumPageWidth(const pdf::Document &document);

}  // namespace persistence
