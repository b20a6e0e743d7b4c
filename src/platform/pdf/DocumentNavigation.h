#pragma once

#include "platform/pdf/Result.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace pdf {

// One entry of a document's outline (its bookmarks), flattened in reading order: each entry, then its
// children, one level deeper.
struct OutlineEntry {
    QString title;
    int pageIndex = -1;  // zero-based; -1 when the entry leads nowhere in this document
    int depth = 0;       // 0 for the top level
};

// What a reader moves by besides page numbers: the page labels (the document's /PageLabels, "iv" or
// "A-3") and the outline.
struct DocumentNavigation {
    // One per page; all empty when the document has no labels of its own, or labels that are just its
    // page numbers (poppler numbers unlabelled pages itself: a part of a document written alone would
    // otherwise read as labelled from 1).
    std::vector<QString> pageLabels;
    std::vector<OutlineEntry> outline;
};

// Reads the labels and the outline through poppler. Damaged when poppler cannot open the bytes,
// Encrypted when they need a password. Outline entries that point into another file or nowhere keep
// their place with page -1. Uses its own poppler document: call from any one thread.
Result<DocumentNavigation> readNavigation(const QByteArray &pdfBytes);

// The title of the outline entry a page lies under: of the entries leading to that page or an earlier
// one, the one leading furthest (the later in reading order among entries of the same page). Empty when
// no entry leads to the page or before it.
QString outlineTitleForPage(const std::vector<OutlineEntry> &outline, int pageIndex);

}  // namespace pdf
