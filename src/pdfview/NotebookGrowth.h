#pragma once

#include <QPointF>

namespace pdfview {

// How many copies of page 0 a note's shown document gets when it is loaded: a notebook of one or two
// pages is filled up to three; anything else (a PDF document, a notebook without pages or with three or
// more) gets none. The copies are shown only, never stored.
int notebookFillCopies(int pageCount, bool isNotebook);

// How many copies of the last page make the content reach offsetY + 100: none when the content height
// (as the view reports it, zoomed) already reaches that far or the last page has no height, otherwise
// ceil((offsetY + 100 - contentHeight) / lastPageHeight) with the page's height unzoomed, as the
// notebook has always grown.
int pagesToReach(double contentHeight, double offsetY, double lastPageHeight);

// The offset a reload restores: the saved x, and the saved y kept inside the new content (no lower than
// contentHeight - viewHeight allows) and never above the top inset.
QPointF reloadedOffset(const QPointF &saved, double topInset, double contentHeight, double viewHeight);

}  // namespace pdfview
